// The speed unit of the card's settings on the real engine: a card with
// another unit than the configured one turns the overlay and the
// speedometer to it together, and a backup file opened afterwards keeps it.

#include "player/core/Instruments.h"
#include "player/ui/SpeedUnitPicture.h"
#include "tests/player/EngineProbe.h"
#include "tests/player/PlayerWindow.h"

namespace {

class SpeedUnitTest : public PlayerWindowTest {
 protected:
  int OverlayUnit() { return EngineOverlaySpeedUnit(dlg->Controller()); }
  int PictureUnit() {
    for (int unit = 0; unit < 3; ++unit)
      if (dlg->SpeedUnitPicture()->Bitmap() == SpeedUnitBitmap(0, unit)) return unit;
    return -1;
  }
};

}  // namespace

TEST_F(SpeedUnitTest, ACardsUnitReachesTheOverlayAndTheSpeedometerAlike) {
  zone.emplace("UTC0");
  WriteFile(dir.File("Config.ini"), "[Config]\nSetEDR_Speed=1\n");
  Open();
  EXPECT_EQ(OverlayUnit(), kSpeedMph);
  EXPECT_EQ(PictureUnit(), kSpeedMph);

  const CardFixture card = ScenarioCard("equal");
  const std::string path = MakeCard("sdb", card);
  {
    CStoReader disk;
    ASSERT_TRUE(disk.OpenFile(path, CStoReader::kReadWrite));
    CardSettingsBlock b{};
    InitCardSettings(&b, card.cardId);
    b.speedUnit = kSpeedKnots;
    ASSERT_TRUE(SaveCardSettings(disk, &b));
  }
  Insert("sdb", path);
  ASSERT_TRUE(WaitFor([&] { return Playing(); }));
  EXPECT_EQ(dlg->SpeedUnit(), kSpeedKnots);
  EXPECT_EQ(OverlayUnit(), kSpeedKnots);
  EXPECT_EQ(PictureUnit(), kSpeedKnots);

  // A backup file has no settings of its own: the card's unit stays.
  std::string error;
  ASSERT_TRUE(WriteSdFile(ScenarioCard("equal"), dir.File("b.sd"), false, &error)) << error;
  ASSERT_EQ(dlg->OpenCommandLineFile(QString::fromStdString(dir.File("b.sd"))), 1);
  EXPECT_EQ(OverlayUnit(), kSpeedKnots);
  EXPECT_EQ(PictureUnit(), kSpeedKnots);
}
