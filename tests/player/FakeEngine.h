#pragma once
// A stand-in for the engine behind the flat interface, for the window tests
// that need no pictures: it records what the window asks and answers with
// what a test sets. Its functions are weak, so the real engine wins
// wherever both are linked.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/CardRecords.h"

struct FakeEngineState {
  bool failCreate = false;
  int creates = 0, destroys = 0, stops = 0, ticks = 0;
  std::array<int, 8> width{}, height{};
  std::array<bool, 8> blank{};
  std::array<int, 8> volume{};
  std::array<bool, 8> audio{}, video{};
  std::vector<std::string> opened;
  std::optional<ChunkTrailer> trailer;  // what EngGetLastTrailer copies
  std::vector<TimeSeconds> seeks;
  int speedUnit = -1;  // the overlay's unit, -1 until set
};

FakeEngineState& FakeEngine();
void ResetFakeEngine();
