#pragma once
// The map view's window as the main window places it; the map page and the
// track come with the map view itself.

#include <QRect>
#include <QWidget>

class CMapDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CMapDlg(QWidget* parent) : QWidget(parent) { hide(); }

  // Docks the map over a rectangle of the main window (its dock rectangle).
  void DockOver(const QRect& r) { m_dock = r; }
  void DockAndShow() { setGeometry(m_dock); }
  QRect DockRect() const { return m_dock; }

 private:
  QRect m_dock;
};
