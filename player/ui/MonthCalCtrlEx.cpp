/*
 * Keeps the day cells of one month, paints them and lets the user move by mouse or by the two
 * lists. FillMonth turns a date into a page: it computes the cells, takes the selected one from
 * them and brings the lists into line. Arrows and lists work out a new date, drop it if it equals
 * the current one, and otherwise call FillMonth and emit selectionChanged. A day is chosen in two
 * steps: press or drag sets m_pressed, and the release moves it to m_selected. Painting only reads
 * this state; the handlers change it and mark the areas concerned for repaint.
 */
#include "player/ui/MonthCalCtrlEx.h"

#include <QComboBox>
#include <QDate>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

const QColor kBackground(48, 48, 48);
const QColor kTitle(25, 25, 25);
const QColor kHeader(48, 48, 48);
const QColor kGapLine(255, 255, 255);
const QColor kArrowFill(228, 151, 30);
const QColor kArrowLine(1, 6, 56);
const QColor kArrowHover(255, 255, 255);
const QColor kDayText(255, 255, 255);
const QColor kOtherMonthText(133, 184, 179);
const QColor kSelectedFill(255, 255, 0);
const QColor kSelectedText(255, 0, 0);
const QColor kPressedFrame(160, 160, 160);
const QColor kMarkedFrame(255, 0, 0);

struct WeekdayName {
  const char* text;
  QColor colour;
};
const WeekdayName kWeekdays[kMonthColumns] = {
    {"Sun", QColor(255, 0, 0)},     {"Mon", QColor(255, 255, 255)}, {"Tue", QColor(255, 255, 255)},
    {"Wen", QColor(255, 255, 255)}, {"Thu", QColor(255, 255, 255)}, {"Fri", QColor(255, 255, 255)},
    {"Sat", QColor(0, 0, 255)},
};

CivilDate Today() {
  const QDate d = QDate::currentDate();
  return {d.year(), d.month(), d.day()};
}

QFont CalendarFont() {
  // Digits and the weekday names only: any face with Latin glyphs serves.
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(9);
  return f;
}

}  // namespace

CMonthCalCtrlEx::CMonthCalCtrlEx(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves arrive only while a button is held, and the arrows could not light up
  // under the mouse.
  setMouseTracking(true);
  setFont(CalendarFont());
  m_years = new QComboBox(this);
  m_months = new QComboBox(this);
  for (QComboBox* list : {m_years, m_months}) {
    list->setFont(font());
    list->setStyleSheet("QComboBox { background: #191919; color: white; border: 1px solid #444; padding: 0 2px; }");
  }
  for (int m = 1; m <= 12; ++m) m_months->addItem(QString::number(m));
  // Connected after the months are added, because the first addItem makes index 0 current and
  // would already call OnListChanged.
  connect(m_years, &QComboBox::currentIndexChanged, this, [this] { OnListChanged(); });
  connect(m_months, &QComboBox::currentIndexChanged, this, [this] { OnListChanged(); });
  SetToday(true);
}

void CMonthCalCtrlEx::SetToday(bool today) { FillMonth(today ? Today() : CivilDate{}, true); }

void CMonthCalCtrlEx::SetCurSel(const CivilDate& date, bool redraw) { FillMonth(date, redraw); }

void CMonthCalCtrlEx::FillMonth(const CivilDate& date, bool redraw) {
  m_page = ::FillMonth(date, m_showOtherMonths, m_marked);
  m_selected = m_page.selected;
  m_current = ClampedDate(date.year, date.month, date.day);
  // Changing the lists below emits currentIndexChanged, which would lead back into FillMonth
  // through OnListChanged; the flag cuts that off.
  m_filling = true;
  if (m_yearsFilledFor != m_current.year) {
    m_years->clear();
    for (int y : ::YearList(m_current.year)) m_years->addItem(QString::number(y));
    // Counts on YearList placing the shown year at index 5. If its length or centre changes, this
    // number has to change with it, or the box shows another year than the page.
    m_years->setCurrentIndex(5);
    m_yearsFilledFor = m_current.year;
  }
  if (m_months->currentIndex() != m_current.month - 1) m_months->setCurrentIndex(m_current.month - 1);
  m_filling = false;
  if (redraw) update();
}

void CMonthCalCtrlEx::AddMarkedDate(const CivilDate& date) {
  // A date already marked needs no second look. A date outside the page is kept in the set as
  // well, and FillMonth marks it when its month is shown.
  if (!m_marked.insert(date).second) return;
  for (int k = 0; k < kMonthCells; ++k) {
    MonthCell& cell = m_page.cells[std::size_t(k)];
    if (cell.date == date && !cell.marked) {
      cell.marked = true;
      update(CellRect(k));
    }
  }
}

void CMonthCalCtrlEx::ClearMarkedDates() {
  m_marked.clear();
  for (MonthCell& cell : m_page.cells) cell.marked = false;
  update();
}

void CMonthCalCtrlEx::ChangeMonth(int direction, const CivilDate& from) {
  const CivilDate next = StepMonth(from, direction);
  // A step that leads back to the current date changes nothing and is not announced.
  if (next == m_current) return;
  FillMonth(next, true);
  emit selectionChanged();
}

void CMonthCalCtrlEx::OnListChanged() {
  if (m_filling || m_years->currentIndex() < 0 || m_months->currentIndex() < 0) return;
  // The day is kept when the month changes, so 31 January with month 4 chosen asks for 31 April;
  // ClampedDate has to bring that into range.
  const CivilDate next =
      ClampedDate(m_years->currentText().toInt(), m_months->currentText().toInt(), m_current.day);
  if (next == m_current) return;
  FillMonth(next, true);
  emit selectionChanged();
}

// ---- geometry ----

QRect CMonthCalCtrlEx::CellRect(int k) const {
  const auto r = m_layout.CellRect(k);
  return QRect(r[0], r[1], r[2], r[3]);
}

void CMonthCalCtrlEx::resizeEvent(QResizeEvent*) {
  m_layout = MonthLayout::ForSize(width(), height());
  const int w = width();
  // The lists leave 4 pixels free above and below in the title strip. At a width of 300 the years
  // take x 80 to 150 and the months 170 to 220.
  m_years->setGeometry(w / 2 - 70, 4, 70, MonthLayout::kTitleHeight - 8);
  m_months->setGeometry(w / 2 + 20, 4, 50, MonthLayout::kTitleHeight - 8);
}

// The result doubles as the direction for ChangeMonth: 1 is the next month, 0 the previous one,
// and -1 means no arrow.
int CMonthCalCtrlEx::ArrowAt(const QPoint& p) const {
  const auto next = m_layout.Arrow(1), prev = m_layout.Arrow(0);
  if (PointInPolygon(next, p.x(), p.y())) return 1;
  if (PointInPolygon(prev, p.x(), p.y())) return 0;
  return -1;
}

std::optional<int> CMonthCalCtrlEx::CellAt(const QPoint& p) const {
  const std::optional<int> k = m_layout.HitTest(p.x(), p.y());
  // With the neighbouring months switched off their cells show no number, so they cannot be
  // pressed either.
  if (k && !m_showOtherMonths && m_page.cells[std::size_t(*k)].kind != kShownMonth) return std::nullopt;
  return k;
}

// ---- mouse ----

void CMonthCalCtrlEx::mouseMoveEvent(QMouseEvent* e) {
  // An exact comparison: left and right held together do not count as a left press.
  m_buttonDown = e->buttons() == Qt::LeftButton;
  const int arrow = ArrowAt(e->position().toPoint());
  if (arrow != m_hoverArrow) {
    m_hoverArrow = arrow;
    update(QRect(0, 0, width(), MonthLayout::kTitleHeight));
  }
  if (!m_buttonDown) return;
  const int cell = CellAt(e->position().toPoint()).value_or(-1);
  // A drag carries the pressed frame from cell to cell, and -1 stands for a place outside the
  // cells. Both the cell left and the cell entered need a repaint. dayPressed is not emitted here,
  // only at the press itself.
  if (cell == m_pressed) return;
  update(CellRect(m_pressed));
  m_pressed = cell;
  update(CellRect(m_pressed));
}

void CMonthCalCtrlEx::mousePressEvent(QMouseEvent* e) {
  m_buttonDown = e->buttons() == Qt::LeftButton;
  const int cell = CellAt(e->position().toPoint()).value_or(-1);
  // m_pressed is -1 between clicks, so a press outside the cells compares equal and ends here
  // without a signal.
  if (!m_buttonDown || cell == m_pressed) return;
  emit dayPressed();
  update(CellRect(m_pressed));
  m_pressed = cell;
  update(CellRect(m_pressed));
}

void CMonthCalCtrlEx::mouseReleaseEvent(QMouseEvent* e) {
  m_buttonDown = false;
  if (e->button() != Qt::LeftButton) return;
  const int arrow = ArrowAt(e->position().toPoint());
  // Arrows act on the release, wherever the press began, and step from the date of the selected
  // cell.
  if (arrow >= 0 && m_selected >= 0) {
    ChangeMonth(arrow, m_page.cells[std::size_t(m_selected)].date);
    return;
  }
  if (m_pressed < 0) return;
  update(CellRect(m_selected));
  m_selected = m_pressed;
  m_pressed = -1;
  update(CellRect(m_selected));
  const MonthCell& cell = m_page.cells[std::size_t(m_selected)];
  if (cell.date != m_current) FillMonth(cell.date, cell.kind != kShownMonth);
  emit selectionChanged();
}

void CMonthCalCtrlEx::leaveEvent(QEvent*) {
  // The repaint is asked for before the reset, since CellRect needs the old index. With m_pressed
  // at -1, a later release chooses no day.
  if (m_pressed >= 0) update(CellRect(m_pressed));
  m_pressed = -1;
  if (m_hoverArrow >= 0) update(QRect(0, 0, width(), MonthLayout::kTitleHeight));
  m_hoverArrow = -1;
}

// ---- painting ----

void CMonthCalCtrlEx::PaintArrow(QPainter& p, int which) {
  QPolygon triangle;
  for (const PointI& pt : m_layout.Arrow(which)) triangle << QPoint(pt.x, pt.y);
  p.setBrush(kArrowFill);
  p.setPen(m_hoverArrow == which ? kArrowHover : kArrowLine);
  p.drawPolygon(triangle);
}

void CMonthCalCtrlEx::PaintCell(QPainter& p, int k) {
  const MonthCell& cell = m_page.cells[std::size_t(k)];
  const QRect r = CellRect(k);
  p.setBrush(Qt::NoBrush);
  if (k == m_pressed && m_buttonDown) {
    p.setPen(kPressedFrame);
    // An outline is drawn one pixel wider and higher than its QRect, hence the -1. In a cell 40
    // pixels wide this frame runs from 0 to 39 and the marked frame below from 1 to 38.
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  if (cell.marked) {
    p.setPen(kMarkedFrame);
    p.drawRect(r.adjusted(1, 1, -2, -2));
  }
  // The fill covers pixels 1 to 38 of the same cell, the marked frame's included, so the order of
  // these two steps decides which one is seen.
  if (k == m_selected) p.fillRect(r.adjusted(1, 1, -1, -1), kSelectedFill);
  // Only the number is left out for a hidden neighbouring month; frames and fill are already
  // painted by now.
  if (cell.kind != kShownMonth && !m_showOtherMonths) return;
  p.setPen(k == m_selected ? kSelectedText : cell.kind != kShownMonth ? kOtherMonthText : kDayText);
  p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, QString::number(cell.date.day));
}

void CMonthCalCtrlEx::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  p.fillRect(QRect(0, 0, width(), MonthLayout::kTitleHeight), kTitle);
  PaintArrow(p, 0);
  PaintArrow(p, 1);
  p.fillRect(QRect(0, MonthLayout::kTitleHeight, width(), MonthLayout::kHeaderHeight), kHeader);
  p.fillRect(QRect(0, MonthLayout::kTitleHeight + MonthLayout::kHeaderHeight, width(), MonthLayout::kGap), kGapLine);
  for (int i = 0; i < kMonthColumns; ++i) {
    p.setPen(kWeekdays[i].colour);
    p.drawText(QRect(i * m_layout.cellWidth + MonthLayout::kMargin, MonthLayout::kTitleHeight, m_layout.cellWidth,
                     MonthLayout::kHeaderHeight),
               Qt::AlignCenter | Qt::TextSingleLine, kWeekdays[i].text);
  }
  // Every cell is painted at each event, but Qt clips to the area passed to update(), so a single
  // changed cell does not redraw the rest on screen.
  for (int k = 0; k < kMonthCells; ++k) PaintCell(p, k);
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  // Drawn last so that no cell or strip covers the outer border.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}
