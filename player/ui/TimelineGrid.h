#pragma once
// One strip of the hour or minute timeline: a row of plain coloured cells
// that fill the width exactly, with a focus cell and a marked cell (a blue
// square over its middle half). A press marks the cell under the mouse and
// then reports it. GUI thread only.

#include <QColor>
#include <QWidget>
#include <vector>

class CTimelineGrid : public QWidget {
  Q_OBJECT

 public:
  // A column that is no cell: marking it removes the mark.
  static constexpr int kNoCell = 99;

  CTimelineGrid(QWidget* parent, int cells);

  int CellCount() const { return static_cast<int>(m_colours.size()); }
  // Colours 0x00BBGGRR, as the marks give them.
  void SetCellColour(int column, unsigned colour);
  unsigned CellColour(int column) const;
  // The cell at a column, -1 leaves the mark as it is; the previous mark.
  int SetMarkCell(int column);
  int MarkCell() const { return m_mark; }
  void SetFocusCell(int column) { m_focus = column; }
  // Neither focus nor mark on any cell.
  void ClearSelection() {
    m_focus = kNoCell;
    SetMarkCell(kNoCell);
  }
  int FocusCell() const { return m_focus; }
  // The cell's rectangle in the strip.
  QRect CellRect(int column) const;

 signals:
  // A press on a cell, after it became the focus and marked cell.
  void cellClicked(int column);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  int ColumnAt(int x) const;

  // GUI thread only.
  std::vector<unsigned> m_colours;
  std::vector<int> m_left;  // left edge of each cell, and the right edge of the last
  int m_mark = kNoCell, m_focus = kNoCell;
};
