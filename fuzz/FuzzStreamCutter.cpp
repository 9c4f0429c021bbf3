// The stream cutter on chunks built from the input: records with headers
// of every kind and random lengths, garbage between them, forward and
// backward, exported or queued, into small queues that wrap often. The
// queues are emptied after every chunk, as a consumer would.

#include <cstring>
#include <vector>

#include "engine/controller/NlpCtrl.h"
#include "engine/source/ChannelDemux.h"
#include "engine/storage/CardLayout.h"
#include "fuzz/FuzzInput.h"

namespace {

constexpr std::size_t kStream = card::kChunkStreamBytes;
constexpr std::size_t kMaxChunks = 24;

class NullWriter : public CRecordCtx {
 public:
  using CRecordCtx::CRecordCtx;
  void WriteFrame(const RecordFrameHeader&, const std::uint8_t* nal, std::uint32_t size, std::uint8_t,
                  bool) override {
    Touch(nal, size);
  }
  void WriteAudio(const RecordFrameHeader&, const std::uint8_t* pcm, std::uint32_t size) override { Touch(pcm, size); }
  void WriteTelemetry(const MediaPacket& p) override {
    ObdRecord o;
    DecodeObdRecord(p.data, p.size, p.time.Count(), &o);
  }
  void Close() override {}
  // Reads one byte in every 64 and the last one, so a packet with a bad pointer or size shows up
  // as a bad read; for n = 130 that is 0, 64, 128 and 129. The volatile sink keeps the reads from
  // being optimised away.
  static void Touch(const std::uint8_t* p, std::uint32_t n) {
    volatile std::uint8_t sink = 0;
    for (std::uint32_t i = 0; i < n; i += 64) sink = sink + p[i];
    if (n) sink = sink + p[n - 1];
  }
};

// Turns the input into records until it runs out or the size limit is reached. The limit is tested
// before each record, so the last one may pass it.
std::vector<std::uint8_t> BuildStream(FuzzInput& in) {
  std::vector<std::uint8_t> s;
  while (in.n && s.size() < kMaxChunks * kStream) {
    const std::uint8_t op = in.Byte();
    // At most 255 * 4 = 1020 bytes, or 255 * 256 = 65280 with the high bit set.
    const std::size_t len = std::size_t(in.Byte()) * ((op & 0x80) ? 256 : 4);
    // Values 5 to 7 add no header, which leaves garbage between the records.
    if ((op & 7) <= 4) s.insert(s.end(), {0, 0, 0, std::uint8_t(op & 7)});
    const std::size_t at = s.size();
    s.resize(at + len);
    in.Take(s.data() + at, len);
    if (op & 0x40)
      while (s.size() % 4) s.push_back(0);
  }
  // Zeros fill up the last chunk, because the feeding loop hands out whole chunks; an empty stream
  // gives none.
  s.resize(((s.size() + kStream - 1) / kStream) * kStream, 0);
  return s;
}

void Drain(CNlpCtrl& ctrl) {
  MediaPacket p;
  while (ctrl.VideoQueue(0)->Pop(&p)) NullWriter::Touch(p.data, p.size);
  while (ctrl.AudioQueue(0)->Pop(&p)) NullWriter::Touch(p.data, p.size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{data, size};
  const std::uint8_t mode = in.Byte();
  const bool backward = mode & 1, exporting = mode & 2, switchDirection = mode & 4;
  const std::uint32_t maxPacket = (mode & 8) ? 8192 : 65536;
  static CNlpCtrl ctrl;
  static bool made = [] {
    ctrl.CreateChannels();
    ctrl.SetRecordCtx(0, std::make_unique<NullWriter>(&ctrl, 0));
    return true;
  }();
  (void)made;
  // The controller is kept from input to input, so its queues are set up anew here.
  ctrl.VideoQueue(0)->Init(256u << 10, maxPacket, false);
  ctrl.AudioQueue(0)->Init(64u << 10, kAudioMaxPacket, false);
  ctrl.m_playing.store(true);
  std::atomic<int> gate{int(mode >> 4)};
  CChannelDemux demux;
  demux.Setup(0, &ctrl, ctrl.VideoQueue(0), ctrl.AudioQueue(0), nullptr, &gate);

  const std::vector<std::uint8_t> stream = BuildStream(in);
  const std::size_t chunks = stream.size() / kStream;
  for (std::size_t k = 0; k < chunks; ++k) {
    // With six chunks and a switch, a backward start reads 5, 4, 3, then turns and reads 3, 4, 5.
    const bool back = backward != (switchDirection && k >= chunks / 2);
    const std::size_t n = back ? chunks - 1 - k : k;
    DemuxChunk c;
    c.stream = stream.data() + n * kStream;
    c.time = std::int64_t(n);
    c.seq = std::uint32_t(n + 1);
    c.frameRate = 25;
    c.speed = back ? -1.0 : (k % 5 == 4 ? 2.0 : 1.0);
    c.pastRangeEnd = (mode & 8) && k + 1 == chunks;  // an export's chunk after its range
    demux.Feed(c, exporting && !back);
    Drain(ctrl);
  }
  // Ends a backward run after the last chunk; the drain that follows takes whatever this call
  // still queues.
  demux.FinishBackward();
  Drain(ctrl);
  return 0;
}
