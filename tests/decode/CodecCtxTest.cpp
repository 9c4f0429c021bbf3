/*
 * Decodes small H.264 streams through CCodecCtx and knows the pictures by the frame number drawn
 * into them, so a lost, repeated or misplaced picture shows up. All tests but the last share one
 * encoded stream of 30 pictures in groups of 10. Control follows one cycle: send a NAL unit,
 * receive until nothing more comes, then convert or copy each picture before the next send. An
 * empty packet ends the stream and drains what the decoder still holds. The last test has ffmpeg
 * make streams in other pixel formats and odd sizes.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "engine/decode/CodecCtx.h"
#include "tests/support/H264Stream.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {
// Encoded on the first call and kept for the whole run. Callers get the same vector each time,
// which the seek test needs because it compares element addresses.
const std::vector<NalUnit>& Stream() {
  static const std::vector<NalUnit> nals = [] {
    std::string error;
    auto n = EncodeH264({.width = 320, .height = 240, .frames = 30, .gop = 10}, &error);
    EXPECT_FALSE(n.empty()) << error;
    return n;
  }();
  return nals;
}

// Feeds NAL units one at a time and reads the frame number of each picture.
std::vector<int> DecodeAll(CCodecCtx& codec, const std::vector<NalUnit>& nals, bool drain) {
  std::vector<int> frames;
  QImage image(320, 240, QImage::Format_RGB32);
  auto collect = [&] {
    while (codec.Receive()) {
      // The tests open with size 0 because the picture size is known only after decoding; the
      // output is set here, before converting. This repeats for each picture, so Open must not
      // disturb the decoding under way. The image is fixed at 320 x 240, so only streams of that
      // size may be passed in.
      EXPECT_TRUE(codec.Open(codec.FrameWidth(), codec.FrameHeight(), 32));
      EXPECT_TRUE(codec.ConvertFrame(image.bits(), int(image.bytesPerLine())));
      frames.push_back(ReadFrameNumber(image));
    }
  };
  for (std::size_t i = 0; i < nals.size(); ++i) {
    codec.Send(nals[i].bytes.data(), nals[i].bytes.size(), std::int64_t(i));
    collect();
  }
  if (drain) {
    // The null packet marks the end, so pictures held back for reordering come out too.
    codec.Send(nullptr, 0, 0);
    collect();
  }
  return frames;
}

// The end is exclusive: Range(10, 30) gives 10 to 29.
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i < to; ++i) v.push_back(i);
  return v;
}
}  // namespace

TEST(CodecCtx, DecodesSingleNalPacketsInOrderAndDrainsAtTheEnd) {
  CCodecCtx codec;
  ASSERT_TRUE(codec.Open(0, 0, 0));
  EXPECT_EQ(DecodeAll(codec, Stream(), /*drain=*/true), Range(0, 30));
}

TEST(CodecCtx, DecodesAgainAfterADrainAndAfterASeek) {
  CCodecCtx codec;
  ASSERT_TRUE(codec.Open(0, 0, 0));
  DecodeAll(codec, Stream(), true);
  // A seek lands on the second group: its parameter sets and key picture first.
  std::vector<NalUnit> tail;
  bool started = false;
  for (const NalUnit& n : Stream()) {
    // 0x67 is the header of a sequence parameter set, which starts a group. The stream's very
    // first unit is excluded by address, so the tail begins at the second group, with picture 10.
    started = started || (n.Header() == 0x67 && &n != &Stream().front());
    if (started) tail.push_back(n);
  }
  // No Flush comes between the drain and this run: sending again must be enough to restart the
  // decoder. The run after it checks the same with an explicit Flush.
  EXPECT_EQ(DecodeAll(codec, tail, true), Range(10, 30));
  codec.Flush();
  EXPECT_EQ(DecodeAll(codec, tail, true), Range(10, 30));
}

TEST(CodecCtx, KeepsTagsAndKeyFlagsWithTheirPictures) {
  CCodecCtx codec;
  ASSERT_TRUE(codec.Open(0, 0, 0));
  const auto& nals = Stream();
  int keys = 0;
  for (std::size_t i = 0; i < nals.size(); ++i) {
    codec.Send(nals[i].bytes.data(), nals[i].bytes.size(), std::int64_t(i));
    while (codec.Receive()) {
      // The tag is the packet's index, so it leads back to the unit the picture came from.
      // Comparing it with unit i also demands that a picture comes out as soon as its own packet
      // is sent.
      EXPECT_EQ(nals[std::size_t(codec.FrameTag())].frame, nals[i].frame);
      keys += codec.FrameIsKey();
      // 0x65 is the header of an IDR slice, the key picture's.
      EXPECT_EQ(codec.FrameIsKey(), nals[i].Header() == 0x65);
    }
  }
  // 30 pictures in groups of 10 make three keys; the count also fails if the loop above received
  // nothing.
  EXPECT_EQ(keys, 3);
}

TEST(CodecCtx, RefusesUnknownOutputFormatsAndConvertsStoredPictures) {
  CCodecCtx codec;
  EXPECT_FALSE(codec.Open(320, 240, 24));
  ASSERT_TRUE(codec.Open(320, 240, 32));
  const auto& nals = Stream();
  std::vector<std::uint8_t> stored(I420Bytes(320, 240));
  // The buffer starts as zeros, so a first luma byte other than 0 means picture 0 has been copied
  // and ends the loop.
  for (std::size_t i = 0; i < nals.size() && stored[0] == 0; ++i) {
    codec.Send(nals[i].bytes.data(), nals[i].bytes.size(), 0);
    if (codec.Receive()) codec.CopyFrameToI420(stored.data());
  }
  // Picture 0 kept as I420, then converted after later pictures were decoded.
  for (std::size_t i = 0; i < 12; ++i) {
    codec.Send(nals[i].bytes.data(), nals[i].bytes.size(), 0);
    while (codec.Receive()) {}
  }
  QImage image(320, 240, QImage::Format_RGB32);
  // ConvertI420 must work from the stored bytes alone, not from the picture the decoder holds now.
  ASSERT_TRUE(codec.ConvertI420(stored.data(), image.bits(), int(image.bytesPerLine())));
  EXPECT_EQ(ReadFrameNumber(image), 0);
}

TEST(CodecCtx, SkipsDamagedPacketsWithoutFailingLaterOnes) {
  CCodecCtx codec;
  ASSERT_TRUE(codec.Open(0, 0, 0));
  // A start code and a key picture's header followed by garbage; the second packet is a start code
  // with nothing behind it. The same codec must then decode the whole stream without being
  // reopened.
  std::vector<std::uint8_t> junk = {0, 0, 0, 1, 0x65, 0xFF, 0x00, 0x13, 0x37};
  codec.Send(junk.data(), junk.size(), 0);
  while (codec.Receive()) {}
  std::vector<std::uint8_t> tiny = {0, 0, 0, 1};
  codec.Send(tiny.data(), tiny.size(), 0);
  while (codec.Receive()) {}
  EXPECT_EQ(DecodeAll(codec, Stream(), true), Range(0, 30));
}

TEST(CodecCtx, StoredCopiesOfOddSizedPicturesStayInsideTheirBuffers) {
  // A damaged or foreign card may carry 4:2:2, 4:4:4 or grey streams,
  // whose pictures can be an odd number of pixels wide or high.
  if (!ProgramExists("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  struct Case { const char* format; int width, height; };
  // Chroma subsampling limits which sides can be odd: 4:4:4 and grey allow both, 4:2:2 only the
  // height, 4:2:0 neither.
  const Case cases[] = {{"yuv444p", 321, 241}, {"yuv422p", 320, 241}, {"gray", 321, 241}, {"yuv420p", 320, 240}};
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.File(std::string(c.format) + ".h264");
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const ProgramResult r = RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=25",
                                        "-frames:v", "2", "-pix_fmt", c.format, "-c:v", "libx264", "-f", "h264", path});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<std::uint8_t> stream(1 << 20);
    stream.resize(std::fread(stream.data(), 1, stream.size(), f));
    std::fclose(f);

    CCodecCtx codec;
    ASSERT_TRUE(codec.Open(0, 0, 0));
    int pictures = 0;
    std::vector<NalUnit> nals = SplitAnnexB(stream);
    nals.push_back({});  // the end: drains the decoder
    for (const NalUnit& n : nals) {
      codec.Send(n.bytes.data(), n.bytes.size(), 0);
      while (codec.Receive()) {
        // The buffer below is sized from the case, so a picture of another size must stop the test
        // before it is copied.
        ASSERT_EQ(codec.FrameWidth(), c.width);
        ASSERT_EQ(codec.FrameHeight(), c.height);
        constexpr std::uint8_t kGuard = 0xA5;
        // 64 guard bytes follow the picture; any that no longer holds 0xA5 after the copy shows a
        // write past the end.
        std::vector<std::uint8_t> stored(I420Bytes(c.width, c.height) + 64, kGuard);
        codec.CopyFrameToI420(stored.data());
        for (std::size_t i = stored.size() - 64; i < stored.size(); ++i)
          ASSERT_EQ(stored[i], kGuard) << c.format << ": written past the picture at " << i;
        ASSERT_TRUE(codec.Open(c.width, c.height, 32));
        QImage image(c.width, c.height, QImage::Format_RGB32);
        EXPECT_TRUE(codec.ConvertI420(stored.data(), image.bits(), int(image.bytesPerLine())));
        ++pictures;
      }
    }
    // Without this, a stream that yields no picture would pass, as the checks above would never
    // run.
    EXPECT_GT(pictures, 0) << c.format;
  }
}
