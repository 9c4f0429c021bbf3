#pragma once
// The main window offscreen with a card in a fake reader: a card image whose
// FAT partition mkfs.fat made at the partition table's offset, read back
// with mtools as the recorder's own reader would see it.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "config/core/CardSettings.h"
#include "tests/player/PlayerWindow.h"
#include "tests/support/RunProgram.h"

constexpr std::int64_t kFatOffset = 62 * 512;  // first partition of the disk-head image
constexpr int kFatKiB = 166346 / 2;  // 1 KiB clusters, as on the recorder's cards (enough for FAT32)

struct CardLayout {
  bool fat = true;         // a FAT partition (the disk-head image and mkfs.fat); else a bare card
  std::string mountPoint;  // the partition is mounted there (a folder standing in)
  bool header = true;      // false: a disk with a FAT partition but no recorder layout
};

class CardToolTest : public PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    if (!ProgramExists("mcopy") || !ProgramExists("mkfs.fat")) GTEST_SKIP() << "mtools and mkfs.fat are needed";
  }

  // A card in reader sdb with settings sector `settings` (card id set here);
  // the window is open on it.
  void OpenCard(CardSettingsBlock settings, const CardLayout& layout = {}) {
    dlg.reset();  // a card opened before is taken out first
    udev->Remove("sdb");
    WriteFile(dir.File("mountinfo"), "");
    std::remove(dir.File("sdb.img").c_str());
    CardFixture card;
    card.blocks.clear();
    card.writeHeader1 = card.writeHeader2 = layout.header;
    image = MakeCard("sdb", card, {}, layout.fat);
    if (layout.fat) {
      const ProgramResult mkfs =
          RunProgram({"mkfs.fat", "-F", "32", "-s", "2", "--offset", "62", image, std::to_string(kFatKiB)});
      ASSERT_EQ(mkfs.exitCode, 0) << mkfs.output;
    }
    if (layout.header) {
      CStoReader disk;
      ASSERT_TRUE(disk.OpenFile(image, CStoReader::kReadWrite));
      settings.cardId = card.cardId;
      ASSERT_TRUE(SaveCardSettings(disk, &settings));
    }
    const BlockDeviceRecord sdb = FakeDisk("sdb", image, 512LL << 20, true);
    udev->Add(sdb);
    if (!layout.mountPoint.empty()) {
      const BlockDeviceRecord part = FakePartition(sdb, 1, dir.File("sdb1"));
      udev->Add(part);
      WriteFile(dir.File("mountinfo"), "90 32 " + std::to_string(part.major) + ":" + std::to_string(part.minor) +
                                           " / " + layout.mountPoint + " rw - vfat " + part.devnode + " rw\n");
    }
    Open();
    ASSERT_TRUE(dlg->SelectSourceDrive(image));
    ASSERT_EQ(S().cardRootPath, image);
  }

  // Puts a file into the card's "car_set" (made when missing).
  void PutCardFile(const std::string& name, const std::string& bytes) {
    const std::string local = dir.File("put-" + name);
    std::ofstream(local, std::ios::binary) << bytes;
    (void)RunProgram({"mmd", "-i", Image(), "::/car_set"});
    const ProgramResult r = RunProgram({"mcopy", "-o", "-i", Image(), local, "::/car_set/" + name});
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }

  // The bytes of a file of the card's "car_set"; nothing when it is missing.
  std::optional<std::string> CardFile(const std::string& name) {
    const std::string local = dir.File("got-" + name);
    std::remove(local.c_str());
    const ProgramResult r = RunProgram({"mcopy", "-n", "-i", Image(), "::/car_set/" + name, local});
    if (r.exitCode != 0) return std::nullopt;
    std::ifstream in(local, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // The file names of the card's "car_set".
  std::string CardListing() { return RunProgram({"mdir", "-b", "-i", Image(), "::/car_set"}).output; }

  // A digest of every byte of a file (the card image, "Config.ini").
  static std::uint64_t Digest(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint64_t h = 1469598103934665603ull;
    std::vector<std::uint64_t> buf(1 << 17);
    for (;;) {
      in.read(reinterpret_cast<char*>(buf.data()), std::streamsize(buf.size() * 8));
      const std::size_t n = std::size_t(in.gcount());
      if (n == 0) return h;
      if (n % 8) std::memset(reinterpret_cast<char*>(buf.data()) + n, 0, 8 - n % 8);
      for (std::size_t i = 0; i < (n + 7) / 8; ++i) h = (h ^ buf[i]) * 1099511628211ull;
      h ^= n;
    }
  }

  std::string Image() const { return image + "@@" + std::to_string(kFatOffset); }
  std::string ConfigIni() { return g_appConfig.SettingsFilePath(); }

  std::string image;
};
