#pragma once
// Maps the one-digit disk numbers of "tov2://N" sources to device nodes.
// The drive lists fill it; tests map numbers to image files. Any thread.

#include <optional>
#include <string>

constexpr int kMaxDiskNumber = 9;

void MapDisk(int number, const std::string& devicePath);
void UnmapDisk(int number);
void ClearDisks();
// The node mapped to the number; nothing for an unmapped or out-of-range one.
std::optional<std::string> DiskPath(int number);
