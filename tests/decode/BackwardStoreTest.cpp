#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include <QImage>

#include "engine/decode/BackwardDecoder.h"
#include "engine/decode/BackwardStore.h"
#include "engine/decode/CodecCtx.h"
#include "engine/decode/TimeRecord.h"
#include "engine/queues/MediaPacket.h"
#include "tests/support/H264Stream.h"

namespace {
struct Shown {
  int frame;          // read back from the picture
  std::int64_t time;  // the stream time it was stored with
};

// Backward play by the decoder and the store alone, as a video thread does
// it without a presenter: each decoded picture first shows the latest
// waiting one, then is kept. A packet's time is its picture's number.
class BackwardRun final : public CBackwardDecoder::Client {
 public:
  explicit BackwardRun(std::size_t limit) : m_store(limit), m_decoder(m_codec, m_store, *this) {
    EXPECT_TRUE(m_codec.Open(0, 0, 0));
  }

  // The source's order: whole groups, latest first, each in stream order.
  void Play(const std::vector<NalUnit>& nals) {
    std::vector<std::vector<const NalUnit*>> groups;
    for (const NalUnit& n : nals) {
      if (n.Header() == 0x67 || groups.empty()) groups.emplace_back();
      groups.back().push_back(&n);
    }
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
      int owner = -1;
      for (const NalUnit* n : *g) {
        if (owner < 0 || n->frame >= 0) owner = n->frame;
        const PacketInfo info{n->IsKey() ? kPacketKey : kPacketNonKey, 25, -1.0, owner, 0};
        m_decoder.Feed(n->bytes.data(), n->bytes.size(), info);
      }
    }
    m_decoder.EndGroup();  // the start of the data
    while (ShowOne()) {
    }
  }

  void OnPicture(const PacketInfo& info) override {
    const int w = m_codec.FrameWidth(), h = m_codec.FrameHeight();
    if (w != m_image.width() || h != m_image.height()) {
      EXPECT_TRUE(m_codec.Open(w, h, 32));
      m_store.SetPictureSize(w, h);
      m_image = QImage(w, h, QImage::Format_RGB32);
    }
    ShowOne();
    if (std::uint8_t* buffer = m_store.TakeBuffer()) {
      m_codec.CopyFrameToI420(buffer);
      m_store.Keep(info.time);
    }
    m_peakBytes = std::max(m_peakBytes, m_store.Bytes());
  }
  bool PlaysBackward() const override { return true; }

  std::vector<Shown> m_shown;
  std::size_t m_peakBytes = 0;
  CBackwardStore m_store;
  CCodecCtx m_codec;
  CBackwardDecoder m_decoder;

 private:
  bool ShowOne() {
    const std::uint8_t* picture = nullptr;
    std::int64_t time = 0;
    if (!m_store.Next(&picture, &time)) return false;
    EXPECT_TRUE(m_codec.ConvertI420(picture, m_image.bits(), int(m_image.bytesPerLine())));
    m_shown.push_back({ReadFrameNumber(m_image), time});
    return true;
  }

  QImage m_image;
};

// Every picture once, latest first, each with its own stream time.
void ExpectEveryPictureLatestFirst(const std::vector<Shown>& shown, int pictures, const std::string& what) {
  std::vector<int> frames, times;
  for (const Shown& s : shown) {
    frames.push_back(s.frame);
    times.push_back(int(s.time));
  }
  std::vector<int> expected;
  for (int i = pictures - 1; i >= 0; --i) expected.push_back(i);
  EXPECT_EQ(frames, expected) << what;
  EXPECT_EQ(times, expected) << what << ": stream times";
}

const std::vector<NalUnit>& Encoded(const H264StreamSpec& spec) {
  static std::map<std::tuple<int, int, int, int>, std::vector<NalUnit>> cache;
  auto& nals = cache[{spec.width, spec.height, spec.frames, spec.gop}];
  if (nals.empty()) {
    std::string error;
    nals = EncodeH264(spec, &error);
    EXPECT_FALSE(nals.empty()) << error;
  }
  return nals;
}
}  // namespace

// Groups that do not fit the store are decoded again from their key
// picture for the pictures let go: none is lost or shown twice, the store
// stays within its limit, and while half a group fits the group costs less
// than two decodes.
TEST(BackwardStore, ShowsEveryPictureOfEachGroupLatestFirstWithinItsLimit) {
  const std::size_t picture = I420Bytes(320, 240);
  const std::size_t packets = 64u << 10;  // the groups' packets, with room to spare
  struct Case {
    const char* what;
    int frames, gop;
    std::size_t limit;
    double mostDecodes;  // a picture's decodes on average, at most
  };
  const Case cases[] = {
      {"every group fits", 30, 10, CBackwardStore::kDefaultLimit, 1.0},
      {"half a group fits", 60, 30, 18 * picture + packets, 1.99},
      {"groups of unequal lengths", 47, 20, 14 * picture + packets, 1.99},
      {"a third of a group fits", 30, 30, 10 * picture + packets, 3.0},
      {"two pictures fit", 12, 12, 2 * picture + packets, 12.0},
  };
  for (const Case& c : cases) {
    const auto& nals = Encoded({.width = 320, .height = 240, .frames = c.frames, .gop = c.gop});
    BackwardRun run(c.limit);
    run.Play(nals);
    ExpectEveryPictureLatestFirst(run.m_shown, c.frames, c.what);
    const double decodes = double(run.m_decoder.DecodedPictures()) / c.frames;
    EXPECT_LE(decodes, c.mostDecodes) << c.what;
    EXPECT_LE(run.m_peakBytes, c.limit) << c.what;
  }
}

// A recorder-sized group of 1080p pictures is larger than a channel's store
// (25 pictures take 74 MiB): all of it is shown, within the store's limit,
// for less than two decodes.
TEST(BackwardStore, ShowsEveryPictureOfA1080pGroup) {
  const int frames = 50;
  const auto& nals = Encoded({.width = 1920, .height = 1080, .frames = frames, .gop = 25});
  BackwardRun run(CBackwardStore::kDefaultLimit);
  run.Play(nals);
  ExpectEveryPictureLatestFirst(run.m_shown, frames, "1080p");
  EXPECT_LE(run.m_peakBytes, CBackwardStore::kDefaultLimit);
  EXPECT_LT(run.m_decoder.DecodedPictures(), 2u * frames);
}

TEST(BackwardStore, RecycleStartsOverWithoutFreeing) {
  BackwardRun run(CBackwardStore::kDefaultLimit);
  const auto& nals = Encoded({.width = 320, .height = 240, .frames = 30, .gop = 10});
  for (std::size_t i = 0; i < 12; ++i)
    run.m_decoder.Feed(nals[i].bytes.data(), nals[i].bytes.size(), {kPacketNonKey, 25, -1.0, 0, 0});
  const std::size_t buffers = run.m_store.BufferCount();
  ASSERT_GT(buffers, 0u);
  run.m_store.Recycle();
  EXPECT_EQ(run.m_store.Waiting(), 0u);
  EXPECT_FALSE(run.m_store.InGroup()) << "a seek forgets the group being decoded";
  const std::uint8_t* picture = nullptr;
  std::int64_t time = 0;
  EXPECT_FALSE(run.m_store.Next(&picture, &time)) << "a seek shows nothing of the old groups";
  EXPECT_EQ(run.m_store.BufferCount(), buffers);
  run.m_store.SetPictureSize(32, 32);
  EXPECT_EQ(run.m_store.BufferCount(), 0u);
}

TEST(TimeRecord, ReadsSixteenHexDigits) {
  struct Case { const char* digits; std::int64_t value; bool ok; };
  const Case cases[] = {
      {"0000000000000010", 16, true},
      {"00000000000000FF", 255, true},
      {"000000000000abcd", 0xABCD, true},
      {"0000017F2A3B4C5D", 0x17F2A3B4C5D, true},
      {"000000000000001G", 0, false},
      {"00000000 0000010", 0, false},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> record = {0, 0, 0, 3};
    record.insert(record.end(), c.digits, c.digits + 16);
    const auto t = ParseTimeRecord(record.data(), record.size());
    EXPECT_EQ(t.has_value(), c.ok) << c.digits;
    if (t) {
      EXPECT_EQ(*t, c.value) << c.digits;
    }
  }
  const std::uint8_t shortRecord[] = {0, 0, 0, 3, '1', '2'};
  EXPECT_FALSE(ParseTimeRecord(shortRecord, sizeof shortRecord)) << "shorter than its digits";
  EXPECT_FALSE(ParseTimeRecord(nullptr, 0));
}
