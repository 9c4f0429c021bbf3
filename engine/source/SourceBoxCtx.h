#pragma once
// The engine's one source: reads a card or a raw backup file chunk by chunk
// along its list of blocks and, by run, cuts each chunk's stream into the
// eight channels' queues (play), hands each channel's chunks to its export
// cutter, which cuts them into the channel's writer (AVI export, one thread
// a channel: CExportCutters), or copies whole chunks into a ".sd" file (raw
// backup). Only chunks of the listed blocks are used (their trailers carry
// the block's sequence numbers); a seek walks to the chunk of the target
// time; backward play queues whole groups of pictures, latest first.
// During play the walk does not end with the data (or a failed read): it
// waits for a seek and walks on from there.
//
// Embedded in the controller, which starts and stops it from the controlling
// thread. The walk runs on the source thread; the user interface reads the
// last trailer and the G-sensor samples under the source lock.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/run/RunResult.h"
#include "engine/export/BackupWriter.h"
#include "engine/source/ChannelDemux.h"
#include "engine/source/ExportCutters.h"
#include "engine/source/GsensorLists.h"
#include "engine/source/KeyPictureWalk.h"
#include "engine/storage/CardIndex.h"
#include "engine/storage/CardRecords.h"
#include "engine/storage/ChunkWindow.h"
#include "engine/storage/StoReader.h"
#include "engine/thread/SourceCtx.h"

class CSourceBoxCtx : public CSourceCtx {
 public:
  // The gate's value at construction: open, so sound flows until the first seek.
  static constexpr int kAudioGateOpen = 9999;

  explicit CSourceBoxCtx(CEngineHost* host);
  ~CSourceBoxCtx() override;

  // --- Index (controlling thread, while the thread does not run).
  // Reads the index of the controller's source; the first entry, or null
  // (IndexError() says why). A second read of an open source only returns
  // the first entry again.
  // The index calls may also come while the thread runs: the thread reads
  // the next file's index when it moves along the path list.
  const LoadedEntry* ReadCardIndex();
  const LoadedEntry* NextEntry(const LoadedEntry* entry);
  int EntryCount() const;
  void ResetEntryCount();
  std::string IndexError() const;
  // What the last read left out or could not find (empty when whole).
  std::string IndexNote() const;

  // --- Runs (controlling thread).
  // Where the next play or export starts: an entry and the 1-based slot of
  // its event (0: its first chunk). Refused while the thread exists; always
  // empties the G-sensor lists.
  bool SetStart(const LoadedEntry* entry, int eventIndex);
  // Any thread: the source clears it when its run ends.
  const LoadedEntry* StartEntry() const { return m_startEntry.load(); }
  // Blocks for a raw backup into the controller's export target (".sd").
  bool SetBackupList(const LoadedEntry* const* entries, int count);
  // An AVI export of the times [start, end] from the entry and event.
  bool SetRange(const LoadedEntry* entry, int eventIndex, TimeSeconds start, TimeSeconds end);
  bool Start() override;
  // The base stop; then the backup is finished and the start and range cleared.
  void Stop(int timeoutMs) override;
  // Stop (10 s), close the reader, forget the backup and play lists.
  void Close();
  // The next run's first trailer fills the last trailer.
  void ResetTrailerCount() { m_trailerCount.store(0); }

  // --- Shared with the user interface and the video threads (any thread).
  // Copies the last trailer (host order) while the thread exists; true when
  // it is a trailer.
  bool GetLastTrailer(ChunkTrailer* out) const;
  void SetLastTrailer(const ChunkTrailer& trailer);
  // Samples [first, first + count) of the run's G-sensor lists.
  bool CopyGsensorSamples(std::int64_t first, int count, GsensorRawSample* out) const;
  std::int64_t GsensorSampleCount() const;
  // Opens (1) or closes (0) the audio gate; every channel's sound buffer is emptied.
  void ResetAudio(bool open);
  int AudioGate() const { return m_audioGate.load(); }
  std::int64_t AudioBytes() const { return m_audioBytes.load(); }
  void CountAudioBytes(std::int64_t n) { m_audioBytes.fetch_add(n); }
  bool IsBackupOrExport() const { return m_backupOrExport.load(); }
  bool IsFileSwitching() const { return m_fileSwitch.load(); }

  // --- Raw backup writing (SourceBackup.cpp).
  bool OpenBackupFile();
  // Ends the backup file (its index, the card header for a card, the rename;
  // `completed`: the list was copied to its end) and hands its result to the
  // controller, closes the export writers, clears the start and the range.
  void FinishBackup(bool completed);

 protected:
  int Run() override;

 private:
  enum class WalkEnd { Stopped, ListDone, ReadFailed, WriteFailed };
  struct Cursor {
    std::size_t pos = 0;  // in the walk list
    int chunk = 0;        // chunk index in the entry's block
  };

  SourceLocation Location() const;
  std::vector<const LoadedEntry*> PlayListCopy();
  void SetPlayListToValid();
  void SetupChannels();
  Cursor StartCursor(const std::vector<const LoadedEntry*>& list);
  // The walk along the list and the files after it, parked at failed reads during play.
  WalkEnd WalkList(std::vector<const LoadedEntry*>* list, Cursor* at);
  WalkEnd Walk(const std::vector<const LoadedEntry*>& list, Cursor* at);
  bool KeepWalking() const;
  // Handles a chunk that passed the sequence rule; false when the walk ends (`end` says how).
  bool UseChunk(const ChunkTrailer& trailer, WalkEnd* end);
  // Chunk `chunk` (of 0..last) of the entry's block into m_chunk.
  [[nodiscard]] bool ReadChunk(const LoadedEntry& entry, int chunk, int last);
  // Fast forward play, where only key pictures are shown.
  bool KeyPicturesOnly() const;
  // Moves `chunk` over the chunks of the block no key picture needs (past
  // `last`: the rest of the block); false when it is to be read.
  bool PassOverUnshown(const LoadedEntry& entry, int* chunk, int last);
  bool SeekToEntry(const std::vector<const LoadedEntry*>& list, Cursor* at);
  // A pending seek: true when the chunk at `time` is to be passed over.
  bool SeekInBlock(TimeSeconds time, Cursor* at);
  void EndSeek();
  // A failed read during play: every channel is told that its data ends, then WaitForSeek.
  bool Park();
  // True when a seek is set; false when the play ends first.
  bool WaitForSeek();
  bool SwitchToNextFile(std::vector<const LoadedEntry*>* list);
  // The blocks of a raw backup that lie in the file at `path`.
  std::vector<const LoadedEntry*> BackupBlocksOf(const std::string& path) const;
  // An export's chunk after its range: each channel's next one still
  // completes the picture the range ended in; false when the walk ends.
  bool UseChunkPastRangeEnd(const ChunkTrailer& trailer, TimeSeconds time, WalkEnd* end);
  void UseTrailer(ChunkTrailer* trailer, TimeSeconds time, int* sampleIndex);
  bool FeedChunk(const ChunkTrailer& trailer, TimeSeconds time, int sampleIndex, bool pastRangeEnd = false);
  void ResetChannels(bool dropWaiting);
  void ResetChannel(int channel, double speed, bool dropWaiting);
  // An export's end: waits for the cutters to cut what they hold and close
  // their writers (a stop during the wait makes it Stopped), then stops them.
  WalkEnd FinishCutting(WalkEnd end);
  void ClearRun();
  bool IsPlayRun() const { return !m_backupOrExport.load(); }
  bool IsRawBackup() const { return !m_backupList.empty(); }
  bool Backward() const;

  CStoReader m_reader;
  // The index lock: the index and its lists (the play list included).
  mutable std::mutex m_indexLock;
  CCardIndex m_index;

  // Set on the controlling thread while no thread runs; read by the walk,
  // cleared when a run ends (by the walk or a stop).
  std::atomic<const LoadedEntry*> m_startEntry{nullptr};
  int m_startEvent = 0;
  std::vector<const LoadedEntry*> m_backupList;
  TimeSeconds m_rangeStart = 0, m_rangeEnd = 0;
  CBackupWriter m_backup;  // source thread while it runs

  // Source thread only while it runs.
  const LoadedEntry* m_entry = nullptr;  // the entry being walked
  std::vector<std::uint8_t> m_chunk;
  CChunkWindow m_window;  // source thread: the chunks around m_chunk
  ChunkTrailer m_currentTrailer{};
  char m_carriedText[kTrailerTextSize] = {};
  std::array<CChannelDemux, 8> m_demux;  // each channel's cutter's while an export runs
  CExportCutters m_cutters;
  std::array<bool, 8> m_hidden{};
  std::int64_t m_lastSeq = -1;
  unsigned m_fedChannels = 0;   // bit c: channel c was fed in this run
  bool m_pastRangeEnd = false;  // an export walks past its range's end
  unsigned m_tailChannels = 0;  // ... and these channels' next chunks are still to come
  int m_tailChunks = 0;         // chunks walked past it
  bool m_afterSeek = false;     // the next jump in the stream follows a seek
  TimeSeconds m_seekT = 0;      // the seek target being walked to
  bool m_seekJumped = false;    // the walk jumped near it in the block
  bool m_seekForward = false;   // it stepped forward in this seek
  CKeyPictureWalk m_keyWalk;    // where the next key pictures lie
  bool m_passedOver = false;    // the next jump in the stream is the walk's own
  bool m_landed = false;        // ... to chunks read and found in time: read them

  std::atomic<int> m_trailerCount{0};
  std::atomic<int> m_audioGate{kAudioGateOpen};
  std::atomic<std::int64_t> m_audioBytes{0};
  std::atomic<bool> m_backupOrExport{false};
  std::atomic<bool> m_fileSwitch{false};

  // The source lock: the last trailer and the G-sensor lists.
  mutable std::mutex m_lock;
  ChunkTrailer m_lastTrailer{};
  CGsensorLists m_gsensor;
};
