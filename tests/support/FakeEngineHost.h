#pragma once
// A small engine for one stage under test: the run's fields and every
// channel's queues, export writers and pacers, and the pacing across the
// channels. No controller, no other stage's threads: calls that would reach
// another stage do nothing; news for the user interface goes to the message
// target, if one is set.

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/controller/EngineMessages.h"
#include "engine/export/ExportJob.h"
#include "engine/export/RecordCtx.h"
#include "engine/present/ChannelPacing.h"
#include "engine/present/FpsCtrl.h"
#include "engine/present/Osd.h"
#include "engine/queues/ABuffer2.h"
#include "engine/queues/VBuffer2.h"
#include "engine/run/EngineHost.h"

class FakeEngineHost : public CEngineHost {
 public:
  FakeEngineHost();
  ~FakeEngineHost() override;

  // Gives every channel's queues rings of these sizes.
  [[nodiscard]] bool InitQueues(std::size_t videoRing, std::uint32_t videoMaxPacket, std::size_t audioRing,
                                std::uint32_t audioMaxPacket, bool blocking);
  void ReleaseQueues();
  // Set before the stage's threads start; it outlives them.
  void SetMessageTarget(EngineMessageTarget* target) { m_target.store(target); }

  // Posted without a controller.
  void PostToUi(unsigned code, std::int64_t lParam) override;
  void PostPathToUi(unsigned code, std::string path) override;
  CVBuffer2* VideoQueue(int channel) const override { return m_video[std::size_t(channel)].get(); }
  CABuffer2* AudioQueue(int channel) const override { return m_audio[std::size_t(channel)].get(); }
  CRecordCtx& RecordCtx(int channel) override { return *m_record[std::size_t(channel)]; }
  // In place of the channel's export writer, while no stage runs.
  void SetRecordCtx(int channel, std::unique_ptr<CRecordCtx> writer) { m_record[std::size_t(channel)] = std::move(writer); }
  CExportJob& ExportJob() override { return m_exportJob; }
  COsdSettings& Osd() override { return m_osd; }
  CropRect Crop(int) const override { return {}; }
  CFpsCtrl& Pacer(int channel) override { return *m_pacers[std::size_t(channel)]; }
  // New pacers that read `tick`, while no stage runs.
  void SetPacerClock(TickSource tick);
  CChannelPacing& Pacing() override { return m_pacing; }
  void SetAllRates(double speed) override;
  void PaceChannels(int channel, StreamMicros streamTime, double frameRate) override;
  void WriteExportAudio(int, const MediaPacket&) override {}
  void HoldAudio(int, bool) override {}
  void PauseAfterStep(unsigned answered) override;
  void EmptySoundBuffer(int) override {}
  void DropPicture(int) override {}
  void ShowChannel(int, bool) override {}
  void SetLastTrailer(ChunkTrailer, std::int64_t, int) override {}
  void CountAudioBytes(std::int64_t) override {}
  // Closes every channel's export writer; no export result is kept.
  void CloseExportWriters(bool completed) override;
  void SettleRun(const RunResult&) override {}
  SourceDescription Description() const override;
  void SetDescription(SourceDescription description) override;
  std::vector<std::string> Paths() const override { return {}; }
  std::optional<std::string> AdvancePath(const std::string&) override { return std::nullopt; }
  std::string ExportTarget() const override { return {}; }

 private:
  std::array<CFpsCtrl*, kChannelCount> PacerList() const;

  std::array<std::unique_ptr<CVBuffer2>, kChannelCount> m_video;
  std::array<std::unique_ptr<CABuffer2>, kChannelCount> m_audio;
  std::array<std::unique_ptr<CRecordCtx>, kChannelCount> m_record;
  std::array<std::unique_ptr<CFpsCtrl>, kChannelCount> m_pacers;
  CChannelPacing m_pacing;
  std::atomic<EngineMessageTarget*> m_target{nullptr};
  CExportJob m_exportJob;
  COsdSettings m_osd;

  mutable std::mutex m_lock;
  SourceDescription m_description;  // guarded by m_lock
};
