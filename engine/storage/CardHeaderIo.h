#pragma once
// Building, reading and writing the card header. Results are booleans only;
// nothing is shown to the user here.

#include <cstdint>

#include "engine/storage/CardRecords.h"
#include "engine/storage/StoReader.h"

// Block count for a disk of the given size (0 = unknown): 127 when unknown or
// at most the data start; otherwise the whole blocks after the data start less
// eight spare ones, never below 0 and never above what the field holds.
int BlockCountForSize(std::int64_t diskBytes);

// A fresh header for the open disk (host order, check word computed).
void FillCardHeader(CStoReader& disk, CardHeader* out, std::uint32_t cardId);
[[nodiscard]] bool BuildCardHeader(int drive, CardHeader* out, std::uint32_t cardId);
// One copy. Invalid: false, and the output holds a fresh header with card id 10000.
[[nodiscard]] bool ReadCardHeaderCopy(CStoReader& disk, CardHeader* out, std::int64_t offset);
// Both copies: true only when both are valid (copy 2 wins when the ids differ).
[[nodiscard]] bool ReadCardHeader(int drive, CardHeader* out);
[[nodiscard]] bool ReadCardHeader(CStoReader& disk, CardHeader* out);
// One copy at the offset, card order with a fresh check word.
[[nodiscard]] bool WriteCardHeader(int drive, const CardHeader& header, std::int64_t offset);
[[nodiscard]] bool WriteCardHeader(CStoReader& disk, const CardHeader& header, std::int64_t offset);

constexpr std::uint32_t kFallbackCardId = 10000;
