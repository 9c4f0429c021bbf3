#pragma once
// The month calendar of the main window, drawn by itself in the dark style:
// a title strip with a year list, a month list and two arrows, the weekday
// names (Sunday first) and 6 x 7 day cells with the days of the months
// around. Recorded days are framed red, the selected day is yellow.
// GUI thread only.

#include <QWidget>
#include <set>

#include "player/core/MonthGrid.h"

class QComboBox;

class CMonthCalCtrlEx : public QWidget {
  Q_OBJECT

 public:
  explicit CMonthCalCtrlEx(QWidget* parent);

  CivilDate GetCurSel() const { return m_current; }
  void SetCurSel(const CivilDate& date, bool redraw = true);
  void AddMarkedDate(const CivilDate& date);
  void ClearMarkedDates();
  // Today's month, or 1970-01-01 when off.
  void SetToday(bool today);

  const MonthPage& Page() const { return m_page; }
  const std::set<CivilDate>& MarkedDates() const { return m_marked; }
  int SelectedCell() const { return m_selected; }
  QRect CellRect(int k) const;
  QComboBox* YearList() const { return m_years; }
  QComboBox* MonthList() const { return m_months; }

 signals:
  // The selection changed, or the selected day was clicked again.
  void selectionChanged();
  // A press on another day than the one pressed before: the owner forgets
  // its hour and its marks until the day is chosen.
  void dayPressed();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void FillMonth(const CivilDate& date, bool redraw);
  void ChangeMonth(int direction, const CivilDate& from);
  void OnListChanged();
  int ArrowAt(const QPoint& p) const;
  std::optional<int> CellAt(const QPoint& p) const;
  void PaintArrow(class QPainter& p, int which);
  void PaintCell(class QPainter& p, int k);

  // GUI thread only.
  MonthLayout m_layout;
  MonthPage m_page;
  CivilDate m_current;
  std::set<CivilDate> m_marked;
  int m_selected = -1, m_pressed = -1, m_hoverArrow = -1;
  bool m_buttonDown = false;
  bool m_showOtherMonths = true;
  int m_yearsFilledFor = 0;
  bool m_filling = false;  // while the lists are set from the page
  QComboBox* m_years = nullptr;
  QComboBox* m_months = nullptr;
};
