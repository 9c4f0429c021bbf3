#pragma once
// What a stage of the engine (the source, a channel's video, sound or
// export writer) may ask of the engine, over the run's shared fields. The
// controller implements it; stage tests use a small host of their own. A
// stage never sees the controller itself.
//
// Every call may come from any worker thread of a run; the objects handed
// out (queues, writers, pacers) live as long as the host.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/TimeUnits.h"

#include "engine/present/SurfaceRenderCtx.h"
#include "engine/run/RunFields.h"
#include "engine/run/RunResult.h"
#include "engine/storage/CardRecords.h"

class CABuffer2;
class CChannelPacing;
class CExportJob;
class CFpsCtrl;
class COsdSettings;
class CRecordCtx;
class CVBuffer2;
struct MediaPacket;

// A channel's crop, as the presenter takes it (all 0: the whole picture).
using CropRect = CropOffsets;

class CEngineHost : public RunFields {
 public:
  virtual ~CEngineHost() = default;

  // --- News for the user interface (dropped while no one listens).
  virtual void PostToUi(unsigned code, std::int64_t lParam) = 0;
  virtual void PostPathToUi(unsigned code, std::string path) = 0;

  // --- The run's objects; null queues before the channels are made.
  virtual CVBuffer2* VideoQueue(int channel) const = 0;
  virtual CABuffer2* AudioQueue(int channel) const = 0;
  virtual CRecordCtx& RecordCtx(int channel) = 0;
  virtual CExportJob& ExportJob() = 0;
  virtual COsdSettings& Osd() = 0;
  virtual CropRect Crop(int channel) const = 0;

  // --- Pacing: one pacer per channel and the pacing across channels.
  virtual CFpsCtrl& Pacer(int channel) = 0;
  virtual CChannelPacing& Pacing() = 0;
  virtual void SetAllRates(double speed) = 0;
  virtual void PaceChannels(int channel, StreamMicros streamTime, double frameRate) = 0;

  // --- Calls that reach another stage.
  // A sound packet the channel plays, into its open export part.
  virtual void WriteExportAudio(int channel, const MediaPacket& sound) = 0;
  // A paused video thread holds its channel's sound.
  virtual void HoldAudio(int channel, bool hold) = 0;
  // A video thread showed the picture of a step that answers the resumes
  // up to `answered`: the engine stands paused, unless a later resume came.
  virtual void PauseAfterStep(unsigned answered) = 0;
  // The channel's audio thread empties its sound buffer.
  virtual void EmptySoundBuffer(int channel) = 0;
  // The channel's video thread lets its current picture go.
  virtual void DropPicture(int channel) = 0;
  // Shows or hides the channel's window.
  virtual void ShowChannel(int channel, bool shown) = 0;
  // The trailer of a picture shown, its G-sensor samples filled from the
  // source's list at `firstSample` (none when out of the list); the newest
  // is what the user interface reads.
  virtual void SetLastTrailer(ChunkTrailer trailer, std::int64_t firstSample, int sampleCount) = 0;
  // Sound bytes the source cut this second.
  virtual void CountAudioBytes(std::int64_t bytes) = 0;

  // --- The source thread's bookkeeping of a run.
  // Closes every export writer; `completed`: the range was read to its end.
  virtual void CloseExportWriters(bool completed) = 0;
  // How a run ended; the first result of a run stays.
  virtual void SettleRun(const RunResult& result) = 0;
  virtual SourceDescription Description() const = 0;
  virtual void SetDescription(SourceDescription description) = 0;
  // Backup files played or copied one after another.
  virtual std::vector<std::string> Paths() const = 0;
  // Moves past `current` and any further copies of it; the next path, if any.
  virtual std::optional<std::string> AdvancePath(const std::string& current) = 0;
  // Where a backup or export writes: a ".sd" file, or the ".avi" name prefix.
  virtual std::string ExportTarget() const = 0;
};
