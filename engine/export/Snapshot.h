#pragma once
// Saving one channel's current picture as a snapshot file, optionally with
// three caption texts drawn into its lower part.

#include <cstdint>
#include <string>

class QImage;

struct SnapshotRequest {
  bool jpeg = false;            // ".jpg" instead of ".bmp"
  std::uint32_t colour = 255;   // caption colour, 0x00BBGGRR
  std::string prefix;           // folder and name start; the channel number follows
  bool captions = false;
  std::string texts[3];         // UTF-8
};

// prefix + (channel + 1) + ".bmp" (or ".jpg").
std::string SnapshotPath(const SnapshotRequest& request, int channel);

// Writes the picture (a copy; the caller's image is not changed) under a
// temporary name and renames it into place. Needs a QGuiApplication for the
// caption font. False with a reason when the file cannot be written.
bool SaveSnapshotImage(const QImage& picture, const SnapshotRequest& request, int channel, std::string* error);
