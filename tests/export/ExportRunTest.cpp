// AVI exports through the flat interface, from recordings whose chunks carry
// real H.264, sound and vehicle data; the files are read back with
// libavformat and compared with what the fixture wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/export/RecordCtx.h"
#include "engine/export/TelemetryText.h"
#include "engine/storage/CardLayout.h"
#include "platform/DiskRegistry.h"
#include "tests/export/AviProbe.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/PollUntil.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/Scenarios.h"
#include "tools/fixture/StreamFixture.h"

namespace fs = std::filesystem;

namespace {
// What a whole export of a channel's blocks [firstBlock, lastBlock] holds:
// everything from its first key picture on, and every vehicle-data record
// (those before that picture belong to it), each cued at the picture that
// follows it.
struct Expected {
  // One entry per picture, made of all its NAL units with their start codes, the way the AVI
  // stores a sample.
  std::vector<std::vector<std::uint8_t>> pictures;
  std::vector<bool> keys;
  std::vector<std::uint8_t> pcm;
  // Counted from the start of the blocks, unlike pictures and sound, which wait for the first key
  // picture.
  int vehicleRecords = 0;
  std::vector<long long> cueStartsMs;
};

Expected ExpectedExport(const FixtureChannel& ch, int firstBlock, int lastBlock) {
  Expected e;
  bool started = false;
  int picture = -1;
  for (const FixtureRecord& r : ch.records) {
    // Offsets count stream bytes without the chunk trailers, so dividing by the stream bytes per
    // chunk gives the chunk. A record belongs to the block in which it starts, even if it runs on
    // into the next.
    const int block = ch.chunks[std::size_t(r.offset / card::kChunkStreamBytes)].block;
    if (block < firstBlock || block > lastBlock) continue;
    if (r.kind == kFixtureNal) {
      started = started || r.IsKey();
      if (!started) continue;
      // Several NAL units in a row can share a picture number; only a change of number begins a
      // new sample, and the others are added to the last one.
      if (r.picture != picture) {
        picture = r.picture;
        e.pictures.emplace_back();
        e.keys.push_back(false);
      }
      // The four bytes in front of the payload are the start code, which stays in the file.
      e.pictures.back().insert(e.pictures.back().end(), ch.Bytes(r), ch.Bytes(r) + 4 + r.payloadSize);
      // 0x65 is the header of an IDR slice. One such unit marks the whole picture as key, even
      // when other units come before it.
      if (r.nalHeader == 0x65) e.keys.back() = true;
    } else if (started && r.kind == kFixturePcm) {
      const auto payload = ch.Payload(r);
      e.pcm.insert(e.pcm.end(), payload.begin(), payload.end());
    } else if (r.kind == kFixtureObd) {
      ++e.vehicleRecords;
      // The number of pictures so far is also the index of the next one, so the cue falls on the
      // picture that follows. 250 pictures at 25 a second give 250 * 1000 / 25 = 10000 ms;
      // multiplying first keeps the milliseconds.
      e.cueStartsMs.push_back(static_cast<long long>(e.pictures.size()) * 1000 / ch.frameRate);
    }
  }
  return e;
}

// The start of every cue of a ".srt", in ms.
std::vector<long long> CueStarts(const std::string& srt) {
  std::vector<long long> starts;
  for (std::size_t at = srt.find(" --> "); at != std::string::npos; at = srt.find(" --> ", at + 1)) {
    // The start time is the 12 characters before the arrow. 00:01:02,500 gives ((0 * 60 + 1) * 60
    // + 2) * 1000 + 500 = 62500.
    const std::string t = srt.substr(at - 12, 12);  // HH:MM:SS,mmm
    starts.push_back(((std::stoll(t.substr(0, 2)) * 60 + std::stoll(t.substr(3, 2))) * 60 + std::stoll(t.substr(6, 2))) *
                         1000 +
                     std::stoll(t.substr(9, 3)));
  }
  return starts;
}

// Counts the lines that begin with `start`: rfind with position 0 can match only at the front of
// the line. A file that cannot be opened counts as 0.
int CountLines(const std::string& path, const std::string& start) {
  std::ifstream f(path, std::ios::binary);
  std::string line;
  int n = 0;
  while (std::getline(f, line)) n += line.rfind(start, 0) == 0;
  return n;
}

std::string FileText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Names only, without going into subfolders. The folder itself must exist, because
// directory_iterator throws otherwise.
std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Exports the one block of `f` (written into `dir`) to `target`, channel 0
// in parts of about `partBytes`, and waits for the end.
// Exports from `from` over [start, end] and waits for the run to end as
// completed; otherwise says how it ended.
testing::AssertionResult ExportCompletes(Engine& engine, const std::string& target, const LoadedEntry* from,
                                         TimeSeconds start, TimeSeconds end) {
  // Each way of not completing returns its own message, which ASSERT_TRUE prints, so a failed test
  // tells a refused start from a run that hung or ended badly.
  if (!EngExport(engine.ctrl, target, from, 0, start, end)) return testing::AssertionFailure() << "the export did not start";
  if (!engine.WaitForEnd()) return testing::AssertionFailure() << "the export did not end";
  const auto result = EngGetRunResult(engine.ctrl);
  if (result.state != RunState::Completed) return testing::AssertionFailure() << result.message;
  return testing::AssertionSuccess();
}

// The source goes into `dir` and the parts to `target`, so the target may lie on a file system too
// small for both. The run's state is left to the caller, because one test wants the export to
// complete and another wants it to fail.
void ExportInParts(Engine& engine, const StreamFixture& f, const TempDir& dir, const std::string& target,
                   std::int64_t partBytes) {
  const auto blocks = engine.Open(WriteBackupFile(f.card, dir, "small.sd"));
  ASSERT_EQ(blocks.size(), 1u);
  // The channels have to exist before a part size can be set on one of them, and the size has to
  // be set before the export opens its first part.
  ASSERT_TRUE(engine.ctrl->CreateChannels());
  engine.ctrl->RecordCtx(0).SetPartBytes(partBytes);
  ASSERT_TRUE(EngExport(engine.ctrl, target, blocks[0], 0, blocks[0]->Start(), blocks[0]->End()));
  ASSERT_TRUE(engine.WaitForEnd());
}

// Exports the first drive of the demo (its first two blocks) into `prefix` + ".avi".
bool ExportFirstDrive(Engine& engine, const std::string& prefix) {
  // Returns whether the export has started, not whether it has ended; the caller waits. The names
  // on disk get the channel number after the prefix, such as prefix + "3.avi".
  const auto blocks = engine.Open(DemoBackupFile());
  EXPECT_GE(blocks.size(), 2u);
  if (blocks.size() < 2) return false;
  return EngExport(engine.ctrl, prefix + ".avi", blocks[0], 0, blocks[0]->Start(), blocks[1]->End());
}

// Two blocks of one channel, 20 s each, the second recorded ten minutes
// after the first with its pictures numbered on from `secondFirstPicture`.
StreamFixture TwoRecordingsTenMinutesApart(int secondFirstPicture) {
  StreamFixture f;
  f.card.blockCount = 8;
  StreamRunSpec spec;
  const WallSeconds start = MakeWall(2026, 5, 14, 9, 0, 0);
  spec.blocks = BlockRun{0, 1, 1, start, 1, 20, 1, 2};
  spec.channels = {{0, 8, 48}};
  AddStreamRun(spec, &f);
  // The chunk numbers go on at 21 after the first recording's 20 chunks, so the numbering alone
  // shows no break; only the time jumps by 600 s.
  spec.blocks = BlockRun{1, 2, 21, start + 600, 1, 20, 1, 2};
  spec.firstPicture = secondFirstPicture;
  AddStreamRun(spec, &f);
  return f;
}
}  // namespace

TEST(ExportRun, EachChannelsFileHoldsItsPicturesAndSoundAsTheRecorderWroteThem) {
  // The dates expected in the tables must not depend on the time zone of the machine that runs the
  // test.
  ScopedTimeZone tz("UTC0");
  TempDir dir;
  // Nothing has made the "exports" folder, so the export has to create it.
  const std::string prefix = dir.File("exports/2026-05-14-08-12-00-Cam");
  Engine engine;
  ASSERT_TRUE(ExportFirstDrive(engine, prefix)) << EngGetLastError(engine.ctrl);
  ASSERT_TRUE(engine.WaitForEnd());
  const RunResult r = EngGetRunResult(engine.ctrl);
  EXPECT_EQ(r.kind, RunKind::Export);
  ASSERT_EQ(r.state, RunState::Completed) << r.message;
  const auto& blocks = DemoStream().card.blocks;
  EXPECT_EQ(engine.messages.Count(WM_TRAILER_READY), int(blocks[0].chunks.size() + blocks[1].chunks.size()))
      << "one progress message per chunk";

  // Eight channels with three files each make 24 names. Comparing the whole set also catches a
  // leftover temporary file.
  std::set<std::string> expectedFiles;
  for (int c = 1; c <= 8; ++c)
    for (const char* ending : {".avi", ".srt", ".csv"})
      expectedFiles.insert("2026-05-14-08-12-00-Cam" + std::to_string(c) + ending);
  EXPECT_EQ(FilesIn(dir.File("exports")), expectedFiles) << "one AVI, subtitles and table per channel, nothing else";

  // Multisets, so that a file announced twice would not be hidden, and so that each opening is
  // matched by one closing of the same path.
  std::multiset<std::string> opened, closed;
  for (const EngineMessage& m : engine.messages.Messages()) {
    if (m.code == WM_EXPORT_FILE_OPENED) opened.insert(m.path);
    if (m.code == WM_EXPORT_FILE_CLOSED) closed.insert(m.path);
  }
  EXPECT_EQ(opened.size(), 8u);
  EXPECT_EQ(opened, closed);
  EXPECT_EQ(opened.count(prefix + "3"), 1u) << "the path without its \".avi\"";

  for (const FixtureChannel& ch : DemoStream().channels) {
    SCOPED_TRACE("channel " + std::to_string(ch.channel + 1));
    // Channels count from 0 in the fixture and from 1 in the file names.
    const std::string base = prefix + std::to_string(ch.channel + 1);
    const Expected want = ExpectedExport(ch, 0, 1);
    const ProbedAvi avi = ProbeAvi(base + ".avi");
    ASSERT_TRUE(avi.ok) << avi.error;
    EXPECT_EQ(avi.videoCodec, "h264");
    EXPECT_EQ(avi.width, ch.width);
    EXPECT_EQ(avi.height, ch.height);
    EXPECT_DOUBLE_EQ(avi.frameRate, ch.frameRate);
    EXPECT_NEAR(avi.durationSeconds, double(want.pictures.size()) / ch.frameRate, 0.1);
    const auto video = avi.Video();
    ASSERT_EQ(video.size(), want.pictures.size());
    for (std::size_t i = 0; i < video.size(); ++i) {
      // ASSERT stops at the first picture that differs, since one lost picture would make all the
      // later ones differ as well.
      ASSERT_EQ(video[i]->data, want.pictures[i]) << "picture " << i << " is the recorder's, bit for bit";
      ASSERT_EQ(video[i]->key, want.keys[i]) << "picture " << i;
    }
    ASSERT_EQ(avi.audioStreams, 1);
    EXPECT_EQ(avi.sampleRate, 8000);
    EXPECT_EQ(avi.AudioBytes(), want.pcm);
    // Rows begin with the quoted date, so the heading line is not counted.
    EXPECT_EQ(CountLines(base + ".csv", "\"2026-05-14\""), want.vehicleRecords);
    // Each cue has one line that begins this way, so this counts cues.
    EXPECT_EQ(CountLines(base + ".srt", "Speed: "), want.vehicleRecords);
    EXPECT_EQ(ReadBytes(base + ".srt", 0, 32).substr(0, 3), "1\r\n") << "cues are numbered from 1";
    EXPECT_EQ(CueStarts(FileText(base + ".srt")), want.cueStartsMs) << "each cue at its picture";
  }
  const std::size_t pictures = ExpectedExport(*DemoStream().Channel(0), 0, 1).pictures.size();
  // No stream is selected, so ffprobe prints a line for each: the video with its decoded pictures
  // first, then the sound.
  const ProgramResult probe =
      RunProgram({"ffprobe", "-v", "error", "-count_frames", "-show_entries", "stream=codec_name,nb_read_frames",
                  "-of", "csv=p=0", prefix + "1.avi"});
  EXPECT_EQ(probe.exitCode, 0) << probe.output;
  EXPECT_EQ(probe.output.substr(0, probe.output.find('\n')), "h264," + std::to_string(pictures))
      << "ffprobe decodes every picture";
  EXPECT_NE(probe.output.find("\npcm_s16le,"), std::string::npos) << probe.output;
}

TEST(ExportRun, ATimeRangeGivesTheConsecutivePicturesFromAKeyPicture) {
  TempDir dir;
  Engine engine;
  const auto blocks = engine.Open(DemoBackupFile());
  ASSERT_GE(blocks.size(), 2u);
  const TimeSeconds start = blocks[0]->Start() + 30, end = start + 20;
  ASSERT_TRUE(ExportCompletes(engine, dir.File("range.avi"), blocks[0], start, end));

  const FixtureChannel& ch = *DemoStream().Channel(0);
  const Expected all = ExpectedExport(ch, 0, 1);
  // Finds a picture's place in the recording by its bytes. This needs pictures that all differ; of
  // two equal ones the later place would win and the check for consecutive numbers would fail.
  std::map<std::vector<std::uint8_t>, int> number;
  for (std::size_t i = 0; i < all.pictures.size(); ++i) number[all.pictures[i]] = int(i);
  const ProbedAvi avi = ProbeAvi(dir.File("range1.avi"));
  ASSERT_TRUE(avi.ok) << avi.error;
  const auto video = avi.Video();
  ASSERT_FALSE(video.empty());
  EXPECT_TRUE(video[0]->key);
  // Stays -1 until the first sample, which has no predecessor to follow.
  int previous = -1;
  for (const ProbedPacket* p : video) {
    const auto it = number.find(p->data);
    ASSERT_NE(it, number.end()) << "every sample is one of the recorder's pictures";
    if (previous >= 0) {
      EXPECT_EQ(it->second, previous + 1);
    }
    previous = it->second;
  }
  const int first = number[video.front()->data];
  // 30 s at 25 pictures a second is picture 750. The start is only as fine as the recorded times
  // and then moves on to a key picture, so about a second of slack is allowed.
  EXPECT_NEAR(first, 30 * 25, 25 + 1) << "the first key picture at or after the start";
  // 500 pictures for 20 s, with room for a late start and for an end that is not cut to the
  // picture.
  EXPECT_NEAR(double(video.size()), 20 * 25, 25 + 2 * 25) << "about the range's pictures";
}

TEST(ExportRun, PartsSplitAtAKeyPictureAndTogetherHoldEverything) {
  TempDir dir;
  const StreamFixture f = SmallStreamFixture(30);
  Engine engine;
  // Parts of about 120 KiB, small enough for a 30 s recording to be split several times.
  ExportInParts(engine, f, dir, dir.File("trip.avi"), 120 << 10);
  ASSERT_EQ(EngGetRunResult(engine.ctrl).state, RunState::Completed) << EngGetRunResult(engine.ctrl).message;

  const Expected want = ExpectedExport(f.channels[0], 0, 0);
  std::vector<std::vector<std::uint8_t>> pictures;
  std::vector<std::uint8_t> pcm;
  int parts = 0;
  // The first part is "trip1.avi", the next "trip1 (2).avi" and so on; the loop ends at the first
  // name that is missing.
  for (int n = 1; fs::exists(dir.File(n == 1 ? "trip1.avi" : "trip1 (" + std::to_string(n) + ").avi")); ++n) {
    const std::string base = dir.File(n == 1 ? "trip1" : "trip1 (" + std::to_string(n) + ")");
    const ProbedAvi avi = ProbeAvi(base + ".avi");
    ASSERT_TRUE(avi.ok) << avi.error;
    const auto video = avi.Video();
    ASSERT_FALSE(video.empty());
    EXPECT_TRUE(video[0]->key) << "part " << n << " begins with a key picture";
    for (const ProbedPacket* p : video) pictures.push_back(p->data);
    const auto sound = avi.AudioBytes();
    pcm.insert(pcm.end(), sound.begin(), sound.end());
    EXPECT_TRUE(fs::exists(base + ".srt") && fs::exists(base + ".csv")) << "part " << n;
    ++parts;
  }
  EXPECT_GE(parts, 3);
  // Each opened part must have been found by the loop, so a gap in the numbering of the names
  // would show here.
  EXPECT_EQ(engine.messages.Count(WM_EXPORT_FILE_OPENED), parts);
  // The parts are joined in order before comparing, so a picture that is dropped, repeated or
  // moved at a split makes the lists differ.
  EXPECT_EQ(pictures, want.pictures) << "no picture lost or doubled at a split";
  EXPECT_EQ(pcm, want.pcm) << "no sound lost at a split";
}

TEST(ExportRun, AFrameRateOfZeroStillGivesAPlayableFile) {
  TempDir dir;
  StreamFixture f = SmallStreamFixture(4);
  // Only the chunks lose their rate. The channel keeps its own, which ExpectedExport divides by.
  for (FixtureBlock& b : f.card.blocks)
    for (FixtureChunk& c : b.chunks) c.frameRate = 0;
  Engine engine;
  const auto blocks = engine.Open(WriteBackupFile(f.card, dir, "zero.sd"));
  ASSERT_TRUE(EngExport(engine.ctrl, dir.File("zero.avi"), blocks[0], 0, blocks[0]->Start(), blocks[0]->End()));
  ASSERT_TRUE(engine.WaitForEnd());
  const ProbedAvi avi = ProbeAvi(dir.File("zero1.avi"));
  ASSERT_TRUE(avi.ok) << avi.error;
  // The picture count is checked as well, so the default rate changes the timing and not the
  // content.
  EXPECT_DOUBLE_EQ(avi.frameRate, 30.0) << "the default frame rate";
  EXPECT_EQ(avi.Video().size(), ExpectedExport(f.channels[0], 0, 0).pictures.size());
}

TEST(ExportRun, RefusesWhatCannotBeExported) {
  TempDir dir;
  Engine engine;
  const auto blocks = engine.Open(DemoBackupFile());
  ASSERT_FALSE(blocks.empty());
  const TimeSeconds t = blocks[0]->Start();
  EXPECT_FALSE(EngExport(engine.ctrl, dir.File("a.avi"), blocks[0], 0, t + 10, t)) << "end before start";
  EXPECT_FALSE(EngExport(engine.ctrl, "", blocks[0], 0, t, t + 10));
  EXPECT_FALSE(EngExport(engine.ctrl, dir.File("a.sd"), blocks[0], 0, t, t + 10)) << "exports are AVI files";
  // A refused call must not leave a run going, or the next one would find the engine busy.
  EXPECT_FALSE(engine.ctrl->m_playing.load());
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(ExportRun, AFullFileSystemEndsWithAReportedErrorAndNoFileThatLooksWhole) {
  SmallFileSystem small;
  const std::string why = small.Mount(4 << 20);
  if (!why.empty()) GTEST_SKIP() << why;
  Engine engine;
  ASSERT_TRUE(ExportFirstDrive(engine, small.File("full")));
  ASSERT_TRUE(engine.WaitForEnd());
  const RunResult r = EngGetRunResult(engine.ctrl);
  EXPECT_EQ(r.state, RunState::Failed);
  EXPECT_NE(r.message.find("No space left"), std::string::npos) << r.message;
  // Each of the two blocks holds 640 chunks, and every chunk read sends one message; fewer than
  // 1280 means that the source was not read to its end.
  EXPECT_LT(engine.messages.Count(WM_TRAILER_READY), 2 * 640) << "the reading stops once the export has failed";
  // The folder is listed after the stop, so whatever the stop itself does to the files is covered
  // too.
  EngStop(engine.ctrl);
  EXPECT_TRUE(FilesIn(small.path()).empty()) << "no part, subtitles or table left behind";
}

// The disk fills after the first parts were renamed into place: a failed
// export takes them away too, with their subtitles and tables.
TEST(ExportRun, AFailedExportRemovesThePartsItHadFinished) {
  SmallFileSystem small;
  // 400 KiB holds a few parts of about 100 KiB but not the whole export, so the space runs out
  // after parts have already been closed.
  const std::string why = small.Mount(400 << 10);
  if (!why.empty()) GTEST_SKIP() << why;
  // The source is written here, since it must not take space on the small file system.
  TempDir dir;
  const StreamFixture f = SmallStreamFixture(30);
  Engine engine;
  ExportInParts(engine, f, dir, small.File("trip.avi"), 100 << 10);
  const RunResult r = EngGetRunResult(engine.ctrl);
  EXPECT_EQ(r.state, RunState::Failed);
  EXPECT_NE(r.message.find("No space left"), std::string::npos) << r.message;
  EXPECT_GE(engine.messages.Count(WM_EXPORT_FILE_CLOSED), 2) << "a part was finished before the disk filled";
  EngStop(engine.ctrl);
  EXPECT_TRUE(FilesIn(small.path()).empty()) << "nothing of the failed export is left";
}

TEST(ExportRun, ACardThatCannotBeReadToTheEndOfTheRangeFailsTheExport) {
  TempDir dir;
  const std::string image = dir.File("card.img");
  std::string error;
  ASSERT_TRUE(WriteCardImage(DemoRecording(), image, &error)) << error;
  MapDisk(5, image);
  Engine engine;
  // The index is read while the image is still whole, so both blocks are listed and the range can
  // reach into the part that is cut off next.
  const auto blocks = engine.Open("tov2://5");
  ASSERT_GE(blocks.size(), 2u);
  // The card gives out in the second block, as a card pulled out does.
  fs::resize_file(image, std::uintmax_t(blocks[1]->dataPos + 10 * card::kChunkSize));
  // The range runs to the end of the second block, but the image now ends ten chunks into it, so
  // the read fails inside the range.
  ASSERT_TRUE(EngExport(engine.ctrl, dir.File("out/cut.avi"), blocks[0], 0, blocks[0]->Start(), blocks[1]->End()));
  ASSERT_TRUE(engine.WaitForEnd());
  const RunResult r = EngGetRunResult(engine.ctrl);
  EXPECT_EQ(r.state, RunState::Failed) << "not completed";
  EXPECT_NE(r.message.find("Cannot read the source"), std::string::npos) << r.message;
  // The first block was exported in full before the failure, yet none of its files may stay,
  // because they would pass for the whole range.
  EXPECT_TRUE(FilesIn(dir.File("out")).empty()) << "no file that looks whole";
  ClearDisks();
}

TEST(ExportRun, AnExportClosedBeforeAnyPictureLeavesNoFile) {
  TempDir dir;
  Engine engine;
  ASSERT_TRUE(engine.ctrl->CreateChannels());
  // Goes straight to the recording, without a source or a reading thread, so that exactly one
  // frame can be written.
  ASSERT_TRUE(engine.ctrl->StartRecording(true, dir.File("empty.avi")));
  // A start code and an IDR header with a few bytes after it: enough to open a part, but at 12
  // bytes below the size at which a part is kept.
  const std::uint8_t idr[12] = {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x21, 0x43, 0x5A, 0x11, 0x7F};
  engine.ctrl->RecordCtx(0).WriteFrame(RecordFrameHeader::Picture(sizeof idr, 25, true, 1000), idr, sizeof idr, 0);
  EXPECT_TRUE(engine.ctrl->RecordCtx(0).IsPartOpen());
  EXPECT_TRUE(engine.ctrl->StartRecording(false, ""));
  EXPECT_TRUE(FilesIn(dir.path()).empty()) << "a part of 24 bytes or less is deleted";
  // The closing is announced even though the file is deleted, so the openings and closings still
  // pair up.
  EXPECT_EQ(engine.messages.Count(WM_EXPORT_FILE_CLOSED), 1);
}

TEST(ExportRun, AStoppedExportKeepsOnlyWholeFiles) {
  TempDir dir;
  CNlpCtrl* ctrl = EngCreate();
  // Keeps the run at its 400th progress message, so the stop below arrives in the middle of the
  // export however fast the machine is. It takes the address of ctrl to reach the engine.
  HoldAtTrailer target(400, &ctrl);  // about 25 s into the demo
  EngSetNotifyWindow(ctrl, &target, 0);
  EngOpenSource(ctrl, DemoBackupFile());
  const LoadedEntry* first = EngReadIndex(ctrl);
  ASSERT_NE(first, nullptr);
  // The range is 70 s, well past the place where the run is held, so the export cannot have
  // completed by itself.
  ASSERT_TRUE(EngExport(ctrl, dir.File("stopped.avi"), first, 0, first->Start(), first->Start() + 70));
  ASSERT_TRUE(PollUntil([&] { return target.m_held.load(); })) << "the export reaches 25 s into the demo";
  EngStop(ctrl);
  const RunResult r = EngGetRunResult(ctrl);
  EXPECT_EQ(r.state, RunState::Stopped);
  EXPECT_NE(r.message.find("8 AVI files"), std::string::npos) << r.message;
  // Destroyed before the folder is listed, so no part is still open when its name is looked at.
  EngDestroy(ctrl);
  for (const std::string& name : FilesIn(dir.path())) {
    // The mark of a file still being written; none may outlive the stop.
    EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".avi") {
      const ProbedAvi avi = ProbeAvi(dir.File(name));
      EXPECT_TRUE(avi.ok && !avi.Video().empty()) << name << " is whole";
    }
  }
  // Eight channels, each with an AVI, its subtitles and its table: stopping keeps the companions
  // of each part.
  EXPECT_EQ(FilesIn(dir.path()).size(), 24u);
}

// A recording of May in a zone then on summer time: the table's date and
// time columns are the recorder's clock plus the time offset, exactly; the
// subtitles count from the part's first picture, and the record of the
// first second, which comes just before it, is the first row and cue.
TEST(ExportRun, TheTableAndSubtitlesOfASummerRecordingAreTheRecordersTimes) {
  // Central European time with its summer rule, so a May recording lies in summer time. A
  // conversion that applied the zone would move the hour and show in the table.
  ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
  TempDir dir;
  const StreamFixture f = SmallStreamFixture(3);
  Engine engine;
  const auto blocks = engine.Open(WriteBackupFile(f.card, dir, "summer.sd"));
  ASSERT_EQ(blocks.size(), 1u);
  // In seconds: 09:00:00 on the recorder becomes 10:00:00 in the table.
  EngSetTimeOffset(engine.ctrl, 3600);
  ASSERT_TRUE(ExportCompletes(engine, dir.File("summer.avi"), blocks[0], blocks[0]->Start(), blocks[0]->End()));
  // Recorded at 09:00:00 (just before the first picture), 09:00:01 and
  // 09:00:02, shown an hour later by the offset.
  EXPECT_EQ(FileText(dir.File("summer1.csv")),
            TelemetryTableHeader() +
                "\"2026-05-14\",\"10:00:00\",\"0\",\"800\",\"15\",\"13.8\",\"85\",\"10\",\"Normal\",\"Normal\","
                "\"Cruise Control OFF\",\"\",\"Brake OFF\",\"6\",\"0\",\"12.0\"\r\n"
                "\"2026-05-14\",\"10:00:01\",\"6\",\"1040\",\"18\",\"13.8\",\"85\",\"13\",\"Normal\",\"Normal\","
                "\"Cruise Control OFF\",\"\",\"Brake OFF\",\"9\",\"0\",\"12.0\"\r\n"
                "\"2026-05-14\",\"10:00:02\",\"11\",\"1240\",\"20\",\"13.8\",\"85\",\"15\",\"Normal\",\"Normal\","
                "\"Cruise Control OFF\",\"\",\"Brake OFF\",\"12\",\"0\",\"12.0\"\r\n");
  // The cues do not take the offset; they begin at 0. Each one ends 999 ms after its start, one
  // millisecond before the next. The text is compared whole, so the spacing, the tab after the
  // throttle and the CRLF line ends are part of the format.
  EXPECT_EQ(FileText(dir.File("summer1.srt")),
            "1\r\n00:00:00,000 --> 00:00:00,999\r\n"
            "Speed: 0.0 Km/h       RPM: 800\r\nEngine Loading: 15%    Battery Voltage: 13.8 V\r\n"
            "Engine Temperature: 85 C\r\nThrottle Position: 10%\t\r\n\r\n"
            "2\r\n00:00:01,000 --> 00:00:01,999\r\n"
            "Speed: 6.0 Km/h       RPM: 1040\r\nEngine Loading: 18%    Battery Voltage: 13.8 V\r\n"
            "Engine Temperature: 85 C\r\nThrottle Position: 13%\t\r\n\r\n"
            "3\r\n00:00:02,000 --> 00:00:02,999\r\n"
            "Speed: 11.0 Km/h       RPM: 1240\r\nEngine Loading: 20%    Battery Voltage: 13.8 V\r\n"
            "Engine Temperature: 85 C\r\nThrottle Position: 15%\t\r\n\r\n");
}

// Two recordings ten minutes apart exported as one range: the AVI has no
// gap, so each cue lies where its picture lies in the file, while the table
// keeps the recorder's times.
TEST(ExportRun, SubtitlesStayWithThePicturesAcrossAJumpOfTheRecordersClock) {
  ScopedTimeZone tz("UTC0");
  TempDir dir;
  // The second recording's pictures are numbered on from 250, so the jump shows in the times alone
  // and not in the picture numbers.
  const StreamFixture f = TwoRecordingsTenMinutesApart(250);
  Engine engine;
  const auto blocks = engine.Open(WriteBackupFile(f.card, dir, "jump.sd"));
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_TRUE(ExportCompletes(engine, dir.File("jump.avi"), blocks[0], blocks[0]->Start(), blocks[1]->End()));

  const Expected want = ExpectedExport(f.channels[0], 0, 1);
  // Ten records from each recording, so index 10 is the first one after the jump.
  ASSERT_EQ(want.cueStartsMs.size(), 20u);
  EXPECT_EQ(want.cueStartsMs[10], 10000) << "the second recording's first record, 10 s into the file";
  EXPECT_EQ(ProbeAvi(dir.File("jump1.avi")).Video().size(), want.pictures.size());
  // A cue placed by the recorder's clock would lie ten minutes too late from index 10 on.
  EXPECT_EQ(CueStarts(FileText(dir.File("jump1.srt"))), want.cueStartsMs);
  // The second recording starts at 09:00:00 + 600 s = 09:10:00, so its ten rows, and no others,
  // begin with this minute.
  EXPECT_EQ(CountLines(dir.File("jump1.csv"), "\"2026-05-14\",\"09:10:"), 10) << "the table keeps the recorder's times";
}

// The block after the newest holds a later recording whose chunks carry on
// its numbering: an export of the newest block's whole time ends with it.
TEST(ExportRun, AnExportEndsWithItsRangeAndNotWithTheBlockAfterIt) {
  TempDir dir;
  // The later block's chunk numbers follow on from the first block's, so a reader that went by
  // them alone would run on. The end of the range has to stop it.
  StreamFixture f = TwoRecordingsTenMinutesApart(0);
  f.card.blocks[1].entry1 = FixtureEntry::Missing;  // being written: not in the index yet
  Engine engine;
  const auto blocks = engine.Open(WriteBackupFile(f.card, dir, "newest.sd"));
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_TRUE(ExportCompletes(engine, dir.File("one.avi"), blocks[0], blocks[0]->Start(), blocks[0]->End()));
  // The fixture's channel still holds both recordings; the limit to block 0 leaves the second one
  // out of what is expected.
  const Expected want = ExpectedExport(f.channels[0], 0, 0);
  const ProbedAvi avi = ProbeAvi(dir.File("one1.avi"));
  const auto video = avi.Video();
  ASSERT_EQ(video.size(), want.pictures.size()) << "the first recording's pictures, none of the next";
  EXPECT_EQ(video.back()->data, want.pictures.back());
  // The vehicle data must end with the range as well, not only the pictures.
  EXPECT_EQ(CountLines(dir.File("one1.csv"), "\"2026-05-14\""), want.vehicleRecords);
}

// A range that ends where a picture runs on into the next chunk (of the
// next second) keeps that picture whole, and takes nothing after it.
TEST(ExportRun, TheLastPictureOfARangeIsWholeWhereItRunsIntoTheNextChunk) {
  TempDir dir;
  StreamFixture f;
  f.card.blockCount = 8;
  StreamRunSpec spec;
  // One chunk a second gives each chunk its own time, so a picture that crosses a chunk's end also
  // crosses into a later second.
  spec.blocks = BlockRun{0, 1, 1, MakeWall(2026, 5, 14, 9, 0, 0), 1, 20, 1, 1};  // a chunk a second
  spec.channels = {{0, 9, 110}};
  spec.gop = 50;  // a large key picture every other second, into the next second's chunk
  // Without sound the expected content is pictures alone, which is all that the list below
  // collects.
  spec.sound = false;
  AddStreamRun(spec, &f);
  const FixtureChannel& ch = f.channels[0];
  // The recorder's time of the chunk that holds a given byte of the channel's stream.
  const auto chunkTime = [&](std::int64_t offset) {
    return f.Chunk(ch.chunks[std::size_t(offset / card::kChunkStreamBytes)]).time;
  };
  // A picture in the middle whose unit ends in the next second's chunk.
  WallSeconds end = 0;
  for (const FixtureRecord& r : ch.records)
    if (r.IsSlice() && r.picture > 100 && chunkTime(r.offset + r.size - 1) > chunkTime(r.offset)) {
      // The range ends in the second in which the picture starts, while its last byte lies in a
      // later one.
      end = chunkTime(r.offset);
      break;
    }
  ASSERT_NE(end, 0) << "the fixture needs a picture across a chunk's end";
  // Every picture whose first unit lies in a chunk of the range, whole.
  std::vector<std::vector<std::uint8_t>> want;
  int picture = -1;
  for (const FixtureRecord& r : ch.records) {
    // The time is tested only where a picture begins. If picture 120 starts in the last second and
    // runs on, its later units still match the current number and are kept. Picture 121 starts too
    // late and is skipped; the current number stays at 120, so everything after it is skipped too.
    if (r.kind != kFixtureNal || (r.picture != picture && chunkTime(r.offset) > end)) continue;
    if (r.picture != picture) want.emplace_back();
    picture = r.picture;
    want.back().insert(want.back().end(), ch.Bytes(r), ch.Bytes(r) + 4 + r.payloadSize);
  }
  Engine engine;
  const auto blocks = engine.Open(WriteBackupFile(f.card, dir, "cut.sd"));
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_TRUE(ExportCompletes(engine, dir.File("cut.avi"), blocks[0], blocks[0]->Start(), end));
  const ProbedAvi avi = ProbeAvi(dir.File("cut1.avi"));
  const auto video = avi.Video();
  ASSERT_EQ(video.size(), want.size());
  // A last picture cut at the chunk's end would pass the count above but fail here.
  for (std::size_t i = 0; i < video.size(); ++i) ASSERT_EQ(video[i]->data, want[i]) << "picture " << i;
}

// Blocks numbered 7, 8 and then 1 again, one after another in time: a play
// ends at the restart, an export of the whole range takes all three.
TEST(ExportRun, AnExportGoesOnWhereTheBlockNumberingRestartsInsideItsRange) {
  TempDir dir;
  StreamFixture f;
  f.card.blockCount = 8;
  StreamRunSpec spec;
  spec.blocks = BlockRun{0, 7, 1, MakeWall(2026, 5, 14, 9, 0, 0), 3, 10, 1, 2};
  spec.channels = {{0, 8, 48}};
  AddStreamRun(spec, &f);
  // The run numbers its blocks 7, 8 and 9. Only the last number is changed; its time still follows
  // on from the block before.
  f.card.blocks[2].blockSeq = 1;
  Engine engine;
  const auto blocks = engine.Open(WriteBackupFile(f.card, dir, "reused.sd"));
  // All three are listed, so the third can be used as the end of the range although its number is
  // the lowest.
  ASSERT_EQ(blocks.size(), 3u);
  ASSERT_TRUE(ExportCompletes(engine, dir.File("all.avi"), blocks[0], blocks[0]->Start(), blocks[2]->End()));
  const Expected want = ExpectedExport(f.channels[0], 0, 2);
  const ProbedAvi avi = ProbeAvi(dir.File("all1.avi"));
  const auto video = avi.Video();
  ASSERT_EQ(video.size(), want.pictures.size()) << "every block's pictures";
  // Together with the count this shows that the export reached the end of the renumbered block.
  EXPECT_EQ(video.back()->data, want.pictures.back());
}
