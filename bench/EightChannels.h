#pragma once
// What the engine-level benchmarks share: an eight-channel 1280 x 720
// recording made by the fixture writer, and the engine playing a file onto
// headless surfaces with the sound going nowhere.

#include <memory>
#include <string>
#include <vector>

#include "engine/controller/EngineApi.h"
#include "engine/controller/EngineMessages.h"
#include "engine/present/HeadlessSurface.h"
#include "tests/support/RecordingMessageTarget.h"
#include "tools/fixture/StreamFixture.h"

// When the recordings start: 14 May 2026, 9:00.
WallSeconds EightChannelStart();

// `blocks` blocks of `chunksPerBlock` from slot 0 that eight channels take
// in turn, `chunksPerSecond` over all of them, each at about `kbits`.
StreamFixture EightChannelRecording(int blocks, int chunksPerBlock, int chunksPerSecond, int kbits, bool texture = false);

struct EnginePlayer {
  RecordingMessageTarget messages;
  CNlpCtrl* ctrl = nullptr;
  std::vector<std::unique_ptr<CHeadlessSurface>> surfaces;

  // The engine with eight surfaces, the source opened.
  explicit EnginePlayer(const std::string& path);
  ~EnginePlayer();
  EnginePlayer(const EnginePlayer&) = delete;
  EnginePlayer& operator=(const EnginePlayer&) = delete;
};
