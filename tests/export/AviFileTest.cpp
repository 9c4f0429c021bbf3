/*
 * Writes small AVI files through CAviFile and reads them back by three routes: libavformat, the
 * raw header bytes and the ffprobe program. Pictures encodes H.264 samples and Tone makes the
 * sound; WriteStream interleaves them and marks the key pictures, and the tests compare what comes
 * back with what went in. The target name must not exist before a successful Close, and Abandon
 * must end a file without leaving one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/export/AviFile.h"
#include "tests/export/AviProbe.h"
#include "tests/support/H264Stream.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// Two bytes a sample, low byte first, as pcm_s16le has them. The value climbs by 800 from -16000
// to 15200 and starts again after 40 samples, so a byte swap or a small shift shows in the
// comparison.
std::vector<std::uint8_t> Tone(std::size_t samples) {
  std::vector<std::uint8_t> pcm(samples * 2);
  for (std::size_t i = 0; i < samples; ++i) {
    const auto v = std::int16_t((i % 40) * 800 - 16000);
    pcm[2 * i] = std::uint8_t(v), pcm[2 * i + 1] = std::uint8_t(v >> 8);
  }
  return pcm;
}

std::vector<std::vector<std::uint8_t>> Pictures(int w, int h, int fps, int frames, int gop) {
  std::string error;
  const auto nals = EncodeH264({w, h, frames, gop, fps}, &error);
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not compile in
  // a function that returns one.
  EXPECT_FALSE(nals.empty()) << error;
  return PictureSamples(nals);
}

// Pictures at `fps` with a 0.1 s sound packet after every fps / 10 pictures.
void WriteStream(CAviFile& avi, const std::vector<std::vector<std::uint8_t>>& pictures, int fps,
                 const std::vector<std::uint8_t>& pcm) {
  std::size_t audioAt = 0;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // A sample that starts with a sequence parameter set (0x67 after the four-byte start code) is
    // taken as a key picture.
    const bool key = pictures[i].size() > 4 && pictures[i][4] == 0x67;
    ASSERT_TRUE(avi.WriteVideo(pictures[i].data(), pictures[i].size(), key));
    // The division is an integer one, so fps must be at least 10. At 25 it gives 2: the 32000
    // bytes of a 2 s tone go out as 20 packets, after pictures 2, 4 and so on up to 40. The length
    // of pcm must be a multiple of 1600.
    if ((i + 1) % std::size_t(fps / 10) == 0 && audioAt < pcm.size()) {
      ASSERT_TRUE(avi.WriteAudio(pcm.data() + audioAt, 1600));
      audioAt += 1600;
    }
  }
}
}  // namespace

TEST(AviFile, PlayersReadTheCopiedStreamAndSoundAsWritten) {
  TempDir dir;
  const auto pictures = Pictures(352, 288, 25, 50, 25);
  const std::vector<std::uint8_t> pcm = Tone(16000);  // 2 s
  const std::string path = dir.File("trip1.avi");
  CAviFile avi;
  ASSERT_TRUE(avi.CreateForWrite(path, 352, 288, 25));
  WriteStream(avi, pictures, 25, pcm);
  EXPECT_FALSE(fs::exists(path)) << "the file keeps a temporary name until it is complete";
  ASSERT_TRUE(avi.Close()) << avi.LastError();
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"trip1.avi"}) << "no temporary file is left";

  const ProbedAvi p = ProbeAvi(path);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.videoStreams, 1);
  EXPECT_EQ(p.videoCodec, "h264");
  EXPECT_EQ(p.width, 352);
  EXPECT_EQ(p.height, 288);
  EXPECT_DOUBLE_EQ(p.frameRate, 25.0);
  EXPECT_NEAR(p.durationSeconds, 2.0, 0.05);
  EXPECT_EQ(p.audioStreams, 1);
  EXPECT_EQ(p.audioCodec, "pcm_s16le");
  EXPECT_EQ(p.sampleRate, 8000);
  EXPECT_EQ(p.audioChannels, 1);
  const auto video = p.Video();
  ASSERT_EQ(video.size(), pictures.size());
  for (std::size_t i = 0; i < video.size(); ++i) {
    EXPECT_EQ(video[i]->data, pictures[i]) << "picture " << i << " is copied bit for bit";
    EXPECT_EQ(video[i]->key, i % 25 == 0) << "picture " << i;
  }
  EXPECT_EQ(p.AudioBytes(), pcm);

  const AviVideoTags tags = ReadAviVideoTags(path);
  // The codec name above does not tell which code was stored, so the codes themselves are checked
  // from the bytes.
  EXPECT_EQ(tags.handler, "AVC1");
  EXPECT_EQ(tags.compression, "X264");

  const ProgramResult probe = RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                          "-show_entries", "stream=codec_name,width,height,nb_read_frames",
                                          "-of", "csv=p=0", path});
  ASSERT_EQ(probe.exitCode, 0) << probe.output;
  EXPECT_EQ(probe.output, "h264,352,288,50\n") << "ffprobe decodes every picture";
}

TEST(AviFile, WithoutSoundHasOnlyTheVideoStream) {
  TempDir dir;
  const auto pictures = Pictures(176, 144, 10, 10, 5);
  const std::string path = dir.File("quiet.avi");
  CAviFile avi;
  ASSERT_TRUE(avi.CreateForWrite(path, 176, 144, 10));
  // CreateForWrite is not told about sound; without a WriteAudio call the file must carry no audio
  // stream.
  WriteStream(avi, pictures, 10, {});
  ASSERT_TRUE(avi.Close());
  const ProbedAvi p = ProbeAvi(path);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.audioStreams, 0);
  EXPECT_EQ(p.Video().size(), 10u);
  EXPECT_NEAR(p.durationSeconds, 1.0, 0.05);
}

TEST(AviFile, RefusesWhatCannotMakeAValidFileAndAbandonsWithoutTrace) {
  TempDir dir;
  CAviFile avi;
  EXPECT_FALSE(avi.CreateForWrite(dir.File("a.avi"), 352, 288, 0)) << "frame rate 0";
  EXPECT_FALSE(avi.CreateForWrite(dir.File("a.avi"), 0, 288, 25));
  EXPECT_FALSE(avi.CreateForWrite(dir.File("missing/a.avi"), 352, 288, 25));
  EXPECT_FALSE(avi.LastError().empty());
  EXPECT_FALSE(avi.WriteVideo("x", 1, true)) << "nothing is open";

  // The same object goes on after three refused creates, so a refusal must leave it fit for a new
  // file.
  ASSERT_TRUE(avi.CreateForWrite(dir.File("b.avi"), 352, 288, 25));
  // The length has to be given because the data begins with zero bytes.
  ASSERT_TRUE(avi.WriteVideo("\0\0\0\1\x67", 5, true));
  avi.Abandon();
  EXPECT_TRUE(fs::is_empty(dir.path())) << "an abandoned file leaves nothing behind";
}
