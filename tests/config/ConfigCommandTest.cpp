#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "player/core/ConfigKeys.h"
#include "player/ui/ConfigDlg.h"
#include "player/ui/ControlIds.h"
#include "tests/config/CardToolFixture.h"

namespace {

// Runs `act` on the configuration dialog once the main window's command has it open.
void WhenConfigurationOpens(std::function<void(CConfigDlg&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<CConfigDlg*>(w); d && d->isVisible()) {
        timer->stop();
        timer->deleteLater();
        act(*d);
        return;
      }
  });
  timer->start();
}

}  // namespace

// Without a card the Configuration command opens the dialog on the defaults
// (a "TimeZone" that is no row of the table gives the local zone); OK keeps
// the zone and the units in memory and in "Config.ini" and writes no card.
TEST_F(CardToolTest, WithoutACardOkKeepsTheZoneAndUnitsOnly) {
  ASSERT_TRUE(g_appConfig.Set(cfg::kTimeZone, 99));
  Open();
  int zoneShown = -2;
  bool cardControls = true;
  QString button;
  WhenConfigurationOpens([&](CConfigDlg& d) {
    auto* zone = qobject_cast<QComboBox*>(d.Control(1093));
    zoneShown = zone->currentIndex();
    cardControls = d.Control(1090)->isEnabled() || d.Control(1092)->isEnabled();
    button = qobject_cast<QPushButton*>(d.Control(1079))->text();
    zone->setCurrentIndex(9);  // +05:30
    qobject_cast<QRadioButton*>(d.Control(1126))->setChecked(true);  // Knot
    qobject_cast<QPushButton*>(d.Control(1079))->click();
  });
  dlg->OnCommand(kIdConfiguration);
  EXPECT_EQ(zoneShown, 0);
  EXPECT_FALSE(cardControls);
  EXPECT_EQ(button, "OK");
  EXPECT_EQ(g_appConfig.Get(cfg::kTimeZone), 9);
  EXPECT_EQ(g_appConfig.Get(cfg::kSetEdrSpeed), 2);
  EXPECT_EQ(dlg->SpeedUnit(), 2);
  EXPECT_EQ(S().timeOffset, 5 * 3600 + 1800);
  EXPECT_EQ(S().cardSettings.speedUnit, 2u);
  EXPECT_TRUE(responder->notices.isEmpty()) << responder->notices.join("|").toStdString();
}
