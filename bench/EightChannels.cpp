/*
 * Builds an eight-channel recording in memory and an engine player that shows such a recording on
 * headless surfaces with null audio sinks.
 */
#include "bench/EightChannels.h"

#include "engine/audio/AudioCtx.h"
#include "engine/controller/NlpCtrl.h"

namespace {
constexpr int kChannels = 8;
}  // namespace

WallSeconds EightChannelStart() { return MakeWall(2026, 5, 14, 9, 0, 0); }

StreamFixture EightChannelRecording(int blocks, int chunksPerBlock, int chunksPerSecond, int kbits, bool texture) {
  StreamFixture f;
  f.card.blockCount = blocks + 4;
  f.card.prepared = MakeWall(2026, 5, 1, 9, 30, 0);
  StreamRunSpec spec;
  spec.blocks = BlockRun{0, 1, 1, EightChannelStart(), blocks, chunksPerBlock, kChannels, chunksPerSecond};
  for (int c = 0; c < kChannels; ++c) spec.channels.push_back({c, 9, kbits, texture});
  AddStreamRun(spec, &f);
  return f;
}

EnginePlayer::EnginePlayer(const std::string& path) : ctrl(EngCreate()) {
  EngSetNotifyWindow(ctrl, &messages, 0);
  for (int c = 0; c < kChannels; ++c) {
    // The engine is given a raw pointer; holding each surface by unique_ptr keeps that address
    // valid while the vector grows.
    surfaces.push_back(std::make_unique<CHeadlessSurface>());
    EngSetChannelWindow(ctrl, surfaces.back().get(), c);
  }
  ctrl->CreateChannels();
  for (int c = 0; c < kChannels; ++c) ctrl->AudioThread(c)->SetSinkKind(AudioSinkKind::Null);
  EngOpenSource(ctrl, path);
}

// The body runs before the members are destroyed, so the engine is gone before the surfaces and
// message receiver it points to.
EnginePlayer::~EnginePlayer() { EngDestroy(ctrl); }
