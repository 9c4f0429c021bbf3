// The main window's instruments, strips and calendar on the stand-in
// engine, judged on grabbed pixels: the G-sensor curves, the compass needle
// and the speedometer for known trailers, and clicks on the strips and the
// calendar.

#include <QComboBox>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "player/core/Instruments.h"
#include "player/core/MainLayout.h"
#include "player/core/TrailerHandler.h"
#include "player/skin/DigiStatic.h"
#include "player/skin/SkinBitmap.h"
#include "player/ui/CompassView.h"
#include "player/ui/ControlIds.h"
#include "player/ui/GsensorChart.h"
#include "player/ui/MapDlg.h"
#include "player/ui/MonthCalCtrlEx.h"
#include "player/ui/SpeedUnitPicture.h"
#include "player/ui/TimelineGrid.h"
#include "player/ui/TimelinePanel.h"
#include "tests/player/MainDlgFixture.h"

namespace {

ChunkTrailer Trailer(GsensorRawSample sample, const char* sentence) {
  ChunkTrailer t{};
  t.magic[2] = 0x01;
  t.magic[3] = 0xA5;
  t.chunkSeq = 1;
  t.time = {226, 6, 1, 12, 30, 0};
  t.sampleCount = kMaxGsensorSamples;
  for (auto& s : t.samples) s = sample;
  std::memcpy(t.text, sentence, std::min(std::strlen(sentence), std::size_t(kTrailerTextSize)));  // the card's text has no terminator when full
  return t;
}

// 54 knots over the ground is 100.008 km/h.
std::string Rmc(double courseDeg, const char* latitude = "5230.0000,N", double knots = 54) {
  char text[128];
  std::snprintf(text, sizeof text, "$GPRMC,123000,A,%s,01320.0000,E,%05.1f,%.1f,010626,,,A*00", latitude, knots,
                courseDeg);
  return text;
}

class InstrumentsTest : public MainDlgFixture {
 protected:
  void Feed(const ChunkTrailer& t) {
    FakeEngine().trailer = t;
    dlg->OnTrailerReady();
    dlg->RedrawInstruments();  // whatever the 150 ms spacing decided
  }
  QColor ChartPixel(int x, int y) { return dlg->Chart()->grab().toImage().pixelColor(x, y); }
};

TEST_F(InstrumentsTest, FullScaleOnEachAxisInItsColour) {
  Open();
  // Mode 0: the middle at 109, 360 of 512 drawn 43 pixels off it.
  struct Case {
    GsensorRawSample sample;
    int y;
    QColor colour;
  } cases[] = {
      {{360, 0, 0}, 66, QColor(255, 0, 0)},
      {{0, -360, 0}, 152, QColor(0, 255, 0)},
      {{0, 0, 360}, 66, QColor(0, 64, 255)},
  };
  for (const Case& c : cases) {
    dlg->Trailers().Curves().Clear();
    Feed(Trailer(c.sample, ""));
    ASSERT_EQ(dlg->Trailers().Curves().Size(), 50);
    EXPECT_EQ(ChartPixel(60, c.y), c.colour) << c.sample.x << " " << c.sample.y << " " << c.sample.z;
    // The axes at 0 lie on the middle line, z drawn last.
    if (c.sample.z == 0) {
      EXPECT_EQ(ChartPixel(60, 109), QColor(0, 64, 255));
    }
    // Beyond the newest sample the face shows.
    EXPECT_NE(ChartPixel(40 + 1 + 50 + 5, c.y), c.colour);
  }
  // Beyond the sensor's range the sample returns to the middle line.
  dlg->Trailers().Curves().Clear();
  Feed(Trailer({400, 0, 0}, ""));
  EXPECT_NE(ChartPixel(60, 109 - 62), QColor(255, 0, 0));
}

TEST_F(InstrumentsTest, TheNeedlePointsAlongTheCourse) {
  Open();
  const CompassLayout c = CompassLayoutFor(0);
  const QImage face = LoadSkinBitmap(Geometry(0).compassFace).toImage();
  auto at = [&](double deg, double r) {
    const double a = deg * M_PI / 180;
    return QPoint(int(std::lround(c.pivot.x + r * std::sin(a))), int(std::lround(c.pivot.y - r * std::cos(a))));
  };
  auto isNorthRed = [](QColor px) { return px.red() > 180 && px.green() < 130 && px.blue() < 130; };
  for (double course : {0.0, 90.0, 225.0}) {
    Feed(Trailer({}, Rmc(course).c_str()));
    EXPECT_DOUBLE_EQ(dlg->Compass()->Fix().courseDeg, course);
    const QImage shot = dlg->Compass()->grab().toImage();
    EXPECT_TRUE(isNorthRed(shot.pixelColor(at(course, 40)))) << course;
    // The tail points the other way, and a quarter turn off shows the rose.
    EXPECT_FALSE(isNorthRed(shot.pixelColor(at(course + 180, 40)))) << course;
    EXPECT_EQ(shot.pixel(at(course + 90, 40)), face.pixel(at(course + 90, 40))) << course;
  }
  // The needle's black corners are its key: at heading 0 the rose shows there.
  Feed(Trailer({}, Rmc(0).c_str()));
  const QPoint corner(int(c.pivot.x) + 14, int(c.pivot.y) - 60);
  EXPECT_EQ(dlg->Compass()->grab().toImage().pixel(corner), face.pixel(corner));
}

TEST_F(InstrumentsTest, SpeedInTheConfiguredUnitWithItsPicture) {
  struct Case {
    int unit;
    const char* digits;
  } cases[] = {{0, "100"}, {1, " 62"}, {2, " 54"}, {5, "100"}};
  for (const Case& c : cases) {
    WriteConfig("SetEDR_Speed=" + std::to_string(c.unit) + "\n");
    Open();
    EXPECT_EQ(FakeEngine().speedUnit, c.unit);  // the overlay's unit
    auto* digits = static_cast<CDigiStatic*>(dlg->Control(1140));
    EXPECT_EQ(digits->Text().toStdString(), "  0");  // no fix yet
    Feed(Trailer({}, Rmc(10).c_str()));
    EXPECT_EQ(digits->Text().toStdString(), c.digits) << c.unit;
    const int bitmap = SpeedUnitBitmap(0, c.unit);
    EXPECT_EQ(dlg->SpeedUnitPicture()->Bitmap(), bitmap);
    EXPECT_EQ(MaxPixelDifference(dlg->SpeedUnitPicture()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                                 LoadSkinBitmap(bitmap).toImage().convertToFormat(QImage::Format_RGB32)),
              0)
        << c.unit;
    dlg.reset();
  }
}

// The view commands move the recordings list into the view cell and out: while
// it stands there the speed digits and the unit picture keep what they show,
// the compass still follows, and once it leaves the speedometer catches up.
TEST_F(InstrumentsTest, TheSpeedometerHoldsWhileTheListStandsInTheViewCell) {
  Open();
  auto* digits = static_cast<CDigiStatic*>(dlg->Control(1140));
  CSpeedUnitPicture* unit = dlg->SpeedUnitPicture();
  QWidget* list = dlg->Control(kIdRecordList);
  ASSERT_FALSE(list->isHidden());  // under the map, which has the cell
  Feed(Trailer({}, Rmc(10).c_str()));
  ASSERT_EQ(digits->Text().toStdString(), "100");
  PlayerUi& ui = *dlg;
  int knots = 20;  // a new speed and course for each step
  auto step = [&](const char* what, bool held) {
    const std::string shownText = digits->Text().toStdString();
    const QImage shownDigits = digits->grab().toImage();
    const QImage shownUnit = unit->grab().toImage();
    const int shownBitmap = unit->Bitmap();
    // A unit other than the one shown, as a configuration would set it.
    const int next = dlg->SpeedUnit() == kSpeedMph ? kSpeedKmh : kSpeedMph;
    dlg->Session().cardSettings.speedUnit = static_cast<std::uint32_t>(next);
    ui.SpeedUnitChanged();
    knots += 10;
    Feed(Trailer({}, Rmc(knots, "5230.0000,N", knots).c_str()));
    EXPECT_DOUBLE_EQ(dlg->Compass()->Fix().courseDeg, knots) << what;
    if (held) {
      EXPECT_EQ(digits->Text().toStdString(), shownText) << what;
      EXPECT_EQ(MaxPixelDifference(digits->grab().toImage(), shownDigits), 0) << what;
      EXPECT_EQ(unit->Bitmap(), shownBitmap) << what;
      EXPECT_EQ(MaxPixelDifference(unit->grab().toImage(), shownUnit), 0) << what;
    } else {
      EXPECT_EQ(digits->Text().toStdString(), SpeedText(knots * 1.852, next)) << what;
      EXPECT_EQ(unit->Bitmap(), SpeedUnitBitmap(0, next)) << what;
      EXPECT_GT(MaxPixelDifference(digits->grab().toImage(), shownDigits), 0) << what;
    }
  };
  // DIT/MAP hides the list, then shows it with the map over the first two
  // columns: stopped, that is map replay, and the list has the cell.
  dlg->OnCommand(kIdDitMap);
  ASSERT_TRUE(list->isHidden());
  step("list hidden", false);
  dlg->OnCommand(kIdDitMap);
  ASSERT_FALSE(list->isHidden());
  step("list in the view cell", true);
  // Four channels have no view cell; back at eight the map replay keeps
  // the map beside the list.
  dlg->SetChannelLayout(4);
  step("four channels", false);
  dlg->SetChannelLayout(8);
  step("eight channels, map replay", true);
  dlg->OnCommand(kIdDitMap);
  ASSERT_TRUE(list->isHidden());
  // At once, before any trailer: the command's stop set the speed to 0.
  EXPECT_EQ(digits->Text().toStdString(), "  0");
  step("map back in the view cell", false);
}

// Card seconds of a wall-clock time on 2026-06-01.
TimeSeconds At(int hour, int minute) {
  return CardSeconds(DaysFromCivil({2026, 6, 1}) * 86400 + hour * 3600 + minute * 60);
}

void Click(QWidget* w, QPoint p) {
  SendMouse(w, QEvent::MouseButtonPress, p);
  SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

TEST_F(InstrumentsTest, ARecordedMinuteSeeksThereAndAGreyOneDoesNothing) {
  Open();
  CTimelinePanel* t = dlg->Timeline();
  RecordingSpan span;
  span.start = At(1, 0);
  span.end = At(1, 20);
  t->SetRecordings({span}, 28800);  // shown 09:00-09:20
  t->Follow(At(1, 5) + 28800);
  EXPECT_EQ(t->Calendar()->GetCurSel(), (CivilDate{2026, 6, 1}));
  EXPECT_TRUE(t->Calendar()->MarkedDates().count({2026, 6, 1}));
  // The followed hour and minute carry the mark.
  EXPECT_EQ(t->Grid(0)->MarkCell(), 9);
  EXPECT_EQ(t->Grid(2)->MarkCell(), 5);
  EXPECT_EQ(t->Grid(0)->CellColour(9), 0x00FF00u);
  EXPECT_EQ(t->Grid(2)->CellColour(20), 0x00FF00u);
  EXPECT_EQ(t->Grid(2)->CellColour(21), 0x686868u);
  // On screen too: the marked minute's middle is the mark's blue.
  const QRect cell = t->Grid(2)->CellRect(5);
  EXPECT_EQ(t->Grid(2)->grab().toImage().pixelColor(cell.center()), QColor(0, 0, 192));

  Click(t->Grid(2), t->Grid(2)->CellRect(12).center());
  ASSERT_EQ(FakeEngine().seeks.size(), 1u);
  EXPECT_EQ(FakeEngine().seeks[0], At(1, 12));
  Click(t->Grid(2), t->Grid(2)->CellRect(25).center());
  Click(t->Grid(3), t->Grid(3)->CellRect(0).center());
  EXPECT_EQ(FakeEngine().seeks.size(), 1u);
  EXPECT_EQ(t->Grid(3)->MarkCell(), 0);  // selected all the same
  EXPECT_EQ(t->Grid(2)->MarkCell(), CTimelineGrid::kNoCell);
  // Another hour shows its own minutes: none recorded.
  Click(t->Grid(0), t->Grid(0)->CellRect(10).center());
  EXPECT_EQ(t->Grid(2)->CellColour(0), 0x686868u);
  Click(t->Grid(2), t->Grid(2)->CellRect(0).center());
  EXPECT_EQ(FakeEngine().seeks.size(), 1u);
}

TEST_F(InstrumentsTest, CalendarDaysMonthsAndTheDayPress) {
  Open();
  CTimelinePanel* t = dlg->Timeline();
  CMonthCalCtrlEx* cal = t->Calendar();
  RecordingSpan span;
  span.start = At(22, 30);
  span.end = At(22, 30) + 3 * 3600;  // into 2026-06-02
  t->SetRecordings({span}, 0);
  t->Follow(At(22, 40));
  EXPECT_EQ(cal->MarkedDates(), (std::set<CivilDate>{{2026, 6, 1}, {2026, 6, 2}}));
  // June 2026 starts on a Monday: the 2nd is cell 2.
  const int second = cal->Page().lead + 1;
  ASSERT_EQ(cal->Page().cells[std::size_t(second)].date, (CivilDate{2026, 6, 2}));
  const QImage shot = cal->grab().toImage();
  const QRect r = cal->CellRect(second);
  EXPECT_EQ(shot.pixelColor(r.left() + 1, r.center().y()), QColor(255, 0, 0));  // the red frame
  const QRect sel = cal->CellRect(cal->SelectedCell());
  EXPECT_EQ(shot.pixelColor(sel.left() + 3, sel.top() + 3), QColor(255, 255, 0));

  // Picking the 2nd shows its hours 0 and 1 recorded.
  int changes = 0;
  QObject::connect(cal, &CMonthCalCtrlEx::selectionChanged, [&] { ++changes; });
  Click(cal, r.center());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(cal->GetCurSel(), (CivilDate{2026, 6, 2}));
  EXPECT_EQ(t->Grid(0)->CellColour(0), 0x00FF00u);
  EXPECT_EQ(t->Grid(0)->CellColour(2), 0x686868u);
  EXPECT_EQ(t->Grid(1)->CellColour(10), 0x686868u);
  Click(cal, r.center());  // the same day again still tells the owner
  EXPECT_EQ(changes, 2);

  // The arrows step the month; the lists follow and choose too.
  Click(cal, QPoint(cal->width() - 20, 14));
  EXPECT_EQ(cal->GetCurSel(), (CivilDate{2026, 7, 2}));
  EXPECT_EQ(cal->MonthList()->currentText().toStdString(), "7");
  Click(cal, QPoint(20, 14));
  EXPECT_EQ(cal->GetCurSel(), (CivilDate{2026, 6, 2}));
  cal->YearList()->setCurrentIndex(0);
  EXPECT_EQ(cal->GetCurSel(), (CivilDate{2021, 6, 2}));
  EXPECT_EQ(cal->YearList()->currentText().toStdString(), "2021");
  EXPECT_EQ(cal->YearList()->itemText(0).toStdString(), "2016");
  EXPECT_EQ(changes, 5);
}

}  // namespace
