#pragma once
// The engine's controller: owns the source, the channels' queues and export
// writers, and holds the state the worker threads read and write.
//
// The controller's operations run on the controlling (user-interface)
// thread. It is the stages' host (CEngineHost): worker threads share the
// run's fields (RunFields) and reach the other stages only through it;
// values of several fields are copied under the lock named beside them.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/controller/EngineMessages.h"
#include "engine/run/EngineHost.h"
#include "engine/run/RunResult.h"
#include "engine/export/ExportJob.h"
#include "engine/export/RecordCtx.h"
#include "engine/export/Snapshot.h"
#include "engine/present/ChannelPacing.h"
#include "engine/present/FpsCtrl.h"
#include "engine/present/Osd.h"
#include "engine/present/SurfaceRenderCtx.h"
#include "engine/queues/ABuffer2.h"
#include "engine/queues/VBuffer2.h"
#include "engine/source/SourceBoxCtx.h"
#include "engine/storage/SourceType.h"

class CAudioCtx;
class CPictureSurface;
class CVideoCtx;

class CNlpCtrl : public CEngineHost {
 public:
  CNlpCtrl();
  ~CNlpCtrl() override;
  CNlpCtrl(const CNlpCtrl&) = delete;
  CNlpCtrl& operator=(const CNlpCtrl&) = delete;

  // --- Messages. The target is set before any run and outlives the controller's runs.
  void SetMessageTarget(EngineMessageTarget* target) { m_target.store(target); }
  // Posts to the target with this controller; any thread; dropped without a target.
  void PostToUi(unsigned code, std::int64_t lParam) override;
  void PostPathToUi(unsigned code, std::string path) override;

  // --- Channel objects. Created before a run by the controlling thread and
  // kept until destruction; null before.
  bool CreateChannels();
  CVBuffer2* VideoQueue(int channel) const override;
  CABuffer2* AudioQueue(int channel) const override;
  // Releases every queue so that no thread stays blocked on one.
  void ReleaseQueues();

  // The channel's export writer. Replacing it is for tests and tools, while no run is active.
  CRecordCtx& RecordCtx(int channel) override { return *m_record[std::size_t(channel)]; }
  void SetRecordCtx(int channel, std::unique_ptr<CRecordCtx> writer);

  CSourceBoxCtx& Source() { return m_source; }

  // --- Operations of the flat interface (controlling thread). A start
  // while a run is active returns true at once; a start that fails stops
  // everything first and returns false, LastError() saying why.
  // Stops everything, closes the source, stores and classifies the path.
  SourceType OpenSource(const std::string& path);
  const LoadedEntry* ReadIndex();
  bool StartPlay(const LoadedEntry* entry, int eventIndex);
  // A raw backup of the entries (at most CBackupWriter::kMaxBlocks) into a ".sd" file.
  bool StartBackup(const std::string& target, const LoadedEntry* const* entries, int count);
  // An AVI export of [start, end] into target ("...avi": one file per channel).
  bool StartExport(const std::string& target, const LoadedEntry* entry, int eventIndex, TimeSeconds start,
                   TimeSeconds end);
  // Releases the queues, stops the source and the channel threads, closes
  // the export writers, and resets speed, pause, seek and clocks.
  void Stop();
  void SetSpeed(double speed);
  // A resume at a step speed asks every channel for one more picture.
  void Pause(bool paused);
  void Seek(TimeSeconds time);
  void SetVolume(int channel, int volume);
  // Once a second: moves the counters into the last-second values and the
  // media clock on by `seconds` in the play direction.
  void TickStatistics(int seconds);
  // True when disk `drive` is in the older recorder's layout.
  bool ProbeCard(int drive);
  // Arms the export writers for `path` (".avi": the name prefix), or closes
  // them (off). False when the path is empty or its folders cannot be made.
  bool StartRecording(bool on, const std::string& path);
  // A sound packet the channel's audio thread plays, into that channel's open export part.
  void WriteExportAudio(int channel, const MediaPacket& sound) override;
  // Saves every channel's current picture as prefix + (1..8) + ".bmp";
  // channels that have shown no picture are skipped. 0 for an empty prefix,
  // folders that cannot be made or a file that cannot be written (LastError
  // names the first; the other channels are saved all the same), else 1.
  int RequestSnapshots(const SnapshotRequest& request);
  // The channels' pictures (NlpCtrlChannels.cpp). The surface must outlive
  // the runs; null shows nothing.
  void SetChannelSurface(int channel, CPictureSurface* surface);
  // The channel's newest presented picture (null before the first).
  QImage ChannelPicture(int channel) const;
  QSize ChannelPictureSize(int channel) const;
  // No picture presented since the channel's thread started.
  bool IsChannelBlank(int channel) const;
  // Every channel presents its last picture again.
  void RedrawAll();
  std::string LastError() const;
  RunResult LastRunResult() const;

  // --- Called by the source thread (or the controlling thread after a stop).
  // Closes every export writer; when an export was armed its result is
  // settled: `completed` means the range was read to its end.
  void CloseExportWriters(bool completed) override;
  // How a run ended; the first result of a run stays.
  void SettleRun(const RunResult& result) override;
  CExportJob& ExportJob() override { return m_exportJob; }
  COsdSettings& Osd() override { return m_osd; }

  // --- The channels' video and audio threads (NlpCtrlChannels.cpp).
  // Starts every channel's video thread, and the audio thread of each
  // channel whose sound is on; the queues must have been Init'ed. False
  // when a thread cannot start (the caller then stops everything).
  bool StartChannelThreads();
  // Stops them, `timeoutMs` each; the queues must have been released.
  void StopChannelThreads(int timeoutMs);
  // Null before CreateChannels.
  CVideoCtx* VideoThread(int channel) const;
  CAudioCtx* AudioThread(int channel) const;
  // A paused video thread holds its channel's sound (any thread).
  void HoldAudio(int channel, bool hold) override;
  // A video thread showed the picture of a step that answers the resumes up
  // to `answered`: the engine stands paused, unless a later resume has come.
  void PauseAfterStep(unsigned answered) override;
  // Frame pacing: one pacer per channel, and the pacing across channels
  // (video threads).
  CFpsCtrl& Pacer(int channel) override { return *m_pacers[std::size_t(channel)]; }
  CChannelPacing& Pacing() override { return m_pacing; }
  void SetAllRates(double speed) override;
  void PaceChannels(int channel, StreamMicros streamTime, double frameRate) override;
  // Ends every channel's pacing wait at once (a seek or a new speed).
  void WakePacers();

  // --- Hooks the source thread calls on the channels' threads (any thread).
  // The channel's audio thread empties its sound buffer.
  void EmptySoundBuffer(int channel) override;
  // The channel's video thread lets its current picture go (a chunk without picture).
  void DropPicture(int channel) override;
  // Shows or hides the channel's window, by message to the user interface.
  void ShowChannel(int channel, bool shown) override;
  void SetLastTrailer(ChunkTrailer trailer, std::int64_t firstSample, int sampleCount) override;
  void CountAudioBytes(std::int64_t bytes) override;

  // --- Source description. Guarded by m_sourceLock; copied out whole.
  SourceDescription Description() const override;
  void SetDescription(SourceDescription description) override;

  // --- Path list: backup files played or copied one after another. Guarded
  // by m_pathLock; the controlling thread fills it, the source thread advances it.
  void ClearPaths();
  void AddPath(const std::string& path);
  // Moves past `current` and any further copies of it; the next path, if any.
  std::optional<std::string> AdvancePath(const std::string& current) override;
  std::vector<std::string> Paths() const override;

  // Where a backup or export writes: a ".sd" file, or the ".avi" name prefix.
  // Guarded by m_sourceLock.
  std::string ExportTarget() const override;
  void SetExportTarget(std::string path);

  CropRect Crop(int channel) const override;
  void SetCrop(int channel, const CropRect& crop);

 private:
  std::atomic<EngineMessageTarget*> m_target{nullptr};

  // Controlling thread only (created before runs, read by workers while they run).
  std::array<std::unique_ptr<CVBuffer2>, kChannelCount> m_videoQueue;
  std::array<std::unique_ptr<CABuffer2>, kChannelCount> m_audioQueue;
  std::array<std::unique_ptr<CRecordCtx>, kChannelCount> m_record;

  mutable std::mutex m_sourceLock;
  SourceDescription m_description;  // guarded by m_sourceLock
  std::string m_exportTarget;       // guarded by m_sourceLock

  mutable std::mutex m_pathLock;
  std::vector<std::string> m_paths;  // guarded by m_pathLock
  std::size_t m_pathPos = 0;         // guarded by m_pathLock

  bool FailStart(const std::string& why);
  // False when a queue's ring memory cannot be had.
  [[nodiscard]] bool PrepareQueues(bool blocking);
  void StopThreads();
  // Sets the channel's sound volume on its audio thread, if one runs.
  void ApplyVolume(int channel, int volume);
  // The channel threads' objects, made with the queues by CreateChannels.
  bool CreateChannelThreads();
  void DestroyChannelThreads();
  // The pacers as the cross-channel pacing takes them.
  std::array<CFpsCtrl*, kChannelCount> PacerList() const;

  CExportJob m_exportJob;
  std::atomic<bool> m_exportArmed{false};
  COsdSettings m_osd;

  // Controlling thread only; the threads' objects live until destruction.
  std::array<std::unique_ptr<CVideoCtx>, kChannelCount> m_video;
  std::array<std::unique_ptr<CAudioCtx>, kChannelCount> m_audio;
  std::array<CPictureSurface*, kChannelCount> m_surfaces{};
  // Made with the controller; the video threads reach them from any thread.
  std::array<std::unique_ptr<CFpsCtrl>, kChannelCount> m_pacers;
  CChannelPacing m_pacing;
  CStoReader m_probeReader;  // controlling thread only

  mutable std::mutex m_resultLock;
  RunResult m_result;        // guarded by m_resultLock
  std::string m_lastError;   // guarded by m_resultLock

  std::mutex m_pauseLock;  // see m_pause

  // Where a walk turning round starts (0: no channel has shown a picture).
  TimeSeconds TurnTarget(bool backward) const;

  mutable std::mutex m_settingsLock;
  std::array<CropRect, kChannelCount> m_crop;  // guarded by m_settingsLock

  // Declared last, so destroyed first: its thread calls back into the members above.
  CSourceBoxCtx m_source;
};
