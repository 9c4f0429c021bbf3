/*
 * Keeps one colour per cell and a table of cell edges, from which painting, partial repaints and
 * mouse hits are all worked out. The edges are recomputed on a resize, so a click lands in the
 * cell that is drawn there. A press sets focus and mark first and emits its signal last, so a
 * receiver can still change both.
 */
#include "player/ui/TimelineGrid.h"

#include <QMouseEvent>
#include <QPainter>

#include "player/core/Timeline.h"
#include "player/skin/DigiStatic.h"

namespace {
const QColor kMarkColour(0, 0, 192);
const QColor kCellLine(0x20, 0x24, 0x2a);
}  // namespace

CTimelineGrid::CTimelineGrid(QWidget* parent, int cells)
    : QWidget(parent), m_colours(static_cast<std::size_t>(cells), kTimelineGrey) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // One entry more than there are cells, so that cell c ends at m_left[c + 1] without a special
  // case for the last. The first entry stays 0.
  m_left.assign(m_colours.size() + 1, 0);
}

void CTimelineGrid::SetCellColour(int column, unsigned colour) {
  if (column < 0 || column >= CellCount() || m_colours[std::size_t(column)] == colour) return;
  m_colours[std::size_t(column)] = colour;
  update(CellRect(column));
}

unsigned CTimelineGrid::CellColour(int column) const {
  return column >= 0 && column < CellCount() ? m_colours[std::size_t(column)] : 0;
}

int CTimelineGrid::SetMarkCell(int column) {
  const int previous = m_mark;
  // A column past the last cell, such as kNoCell, does get stored: the old cell is repainted
  // without its mark and no new one is drawn.
  if (column < 0) return previous;
  m_mark = column;
  if (previous >= 0 && previous < CellCount()) update(CellRect(previous));
  if (column < CellCount()) update(CellRect(column));
  return previous;
}

QRect CTimelineGrid::CellRect(int column) const {
  if (column < 0 || column >= CellCount()) return {};
  return QRect(m_left[std::size_t(column)], 0, m_left[std::size_t(column) + 1] - m_left[std::size_t(column)],
               height());
}

void CTimelineGrid::resizeEvent(QResizeEvent*) {
  const std::vector<int> widths = CellWidths(width(), CellCount());
  for (std::size_t c = 0; c < widths.size(); ++c) m_left[c + 1] = m_left[c] + widths[c];
}

int CTimelineGrid::ColumnAt(int x) const {
  for (int c = 0; c < CellCount(); ++c)
    if (x >= m_left[std::size_t(c)] && x < m_left[std::size_t(c) + 1]) return c;
  return -1;
}

void CTimelineGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int c = 0; c < CellCount(); ++c) {
    const QRect r = CellRect(c);
    p.fillRect(r, ColourFromColorRef(m_colours[std::size_t(c)]));
    // QRect::right() is the last pixel column inside the cell, so the line does not reach into the
    // next cell.
    p.fillRect(QRect(r.right(), 0, 1, height()), kCellLine);
    // A cell 40 wide with its left edge at 80 gets a mark from 90, 30 - 10 = 20 wide.
    if (c == m_mark)
      p.fillRect(QRect(r.left() + int(0.25 * r.width()), r.top() + int(0.25 * r.height()),
                       int(0.75 * r.width()) - int(0.25 * r.width()), int(0.75 * r.height()) - int(0.25 * r.height())),
                 kMarkColour);
  }
}

void CTimelineGrid::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const int column = ColumnAt(e->position().toPoint().x());
  if (column < 0) return;  // outside every cell: nothing happens
  m_focus = column;
  SetMarkCell(column);
  emit cellClicked(column);
}
