// The map view in the main window: the Map command, Esc and the close box in
// each channel layout, and a page that cannot show a map keeping it hidden.

#include <QWebEnginePage>

#include "player/ui/ControlIds.h"
#include "player/ui/MapDlg.h"
#include "tests/player/MainDlgFixture.h"

namespace {
constexpr int kPageDeadlineMs = 60000;
}

TEST_F(MainDlgFixture, MapCommandEscAndCloseFollowTheChannelLayout) {
  CMainDlg* w = Open();
  CMapDlg* map = w->MapDlg();
  w->SetChannelLayout(8);
  EXPECT_FALSE(map->isHidden());
  EXPECT_TRUE(map->IsDocked());
  const LayoutRect cell = w->ComputeChannelLayout(8).viewCell;
  EXPECT_EQ(map->geometry(), QRect(cell.left, cell.top, cell.Width(), cell.Height()));

  // Eight channels: Map floats the view, Esc or its close box docks it again.
  w->OnCommand(kIdMap);
  EXPECT_FALSE(map->IsDocked());
  EXPECT_TRUE(map->isWindow());
  EXPECT_FALSE(map->isHidden());
  map->OnCancel();
  EXPECT_TRUE(map->IsDocked());
  EXPECT_FALSE(map->isHidden());
  w->OnCommand(kIdMap);
  map->close();
  EXPECT_TRUE(map->IsDocked());
  EXPECT_FALSE(map->isHidden());

  // Four channels: no cell for the map; Map shows it floating, Esc hides it,
  // and Map on a shown view hides it.
  w->SetChannelLayout(4);
  EXPECT_TRUE(map->isHidden());
  w->OnCommand(kIdMap);
  EXPECT_FALSE(map->isHidden());
  EXPECT_FALSE(map->IsDocked());
  map->OnCancel();
  EXPECT_TRUE(map->isHidden());
  w->OnCommand(kIdMap);
  w->OnCommand(kIdMap);
  EXPECT_TRUE(map->isHidden());
  EXPECT_TRUE(map->IsDocked());
}

TEST_F(MainDlgFixture, APageThatCannotShowAMapKeepsTheViewHidden) {
  CMainDlg* w = Open();
  CMapDlg* map = w->MapDlg();
  ASSERT_TRUE(WaitUntil([&] { return map->View().PageLoaded(); }, kPageDeadlineMs)) << "the map page never loaded";
  bool done = false;
  map->Page()->runJavaScript("window.external.OnSelectRoad(-1); true", [&](const QVariant&) { done = true; });
  ASSERT_TRUE(WaitUntil([&] { return done && map->MapUnavailable(); }, kPageDeadlineMs)) << "no -1 from the page";
  w->SetChannelLayout(4);
  w->OnCommand(kIdMap);
  EXPECT_TRUE(map->isHidden());
}

TEST_F(MainDlgFixture, DitMapSwapsTheMapBetweenTheViewCellAndTheFirstTwoColumns) {
  CMainDlg* w = Open();
  CMapDlg* map = w->MapDlg();
  w->SetChannelLayout(8);
  QWidget* list = w->Control(kIdRecordList);
  ASSERT_NE(list, nullptr);
  const bool listShown = !list->isHidden();
  const ChannelLayoutResult eight = w->ComputeChannelLayout(8);
  const QRect cell(eight.viewCell.left, eight.viewCell.top, eight.viewCell.Width(), eight.viewCell.Height());
  const QRect columns(QPoint(eight.rects[0].left, eight.rects[0].top),
                      QPoint(eight.rects[7].right - 1, eight.rects[7].bottom - 1));
  w->OnCommand(kIdDitMap);
  EXPECT_EQ(list->isHidden(), listShown);
  EXPECT_FALSE(map->isHidden());
  EXPECT_TRUE(map->IsDocked());
  EXPECT_EQ(map->geometry(), listShown ? cell : columns);
  w->OnCommand(kIdDitMap);
  EXPECT_EQ(list->isHidden(), !listShown);
  EXPECT_EQ(map->geometry(), listShown ? columns : cell);
}
