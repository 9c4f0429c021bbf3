/*
 * Fills a combo box with labels that carry drive texts as item data, and calls its owner before
 * the list opens.
 */
#include "player/ui/CardPicker.h"

CCardPicker::CCardPicker(QWidget* parent) : QComboBox(parent) {
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void CCardPicker::SetChoices(const std::vector<CardChoice>& choices, const std::string& selected) {
  // clear() and addItem() would otherwise signal index changes.
  const QSignalBlocker block(this);
  clear();
  for (const CardChoice& c : choices) addItem(QString::fromStdString(c.label), QString::fromStdString(c.text));
  // findData gives -1, no choice, for a text no longer offered.
  setCurrentIndex(selected.empty() ? -1 : findData(QString::fromStdString(selected)));
}

std::string CCardPicker::SelectedText() const { return TextAt(currentIndex()); }

std::string CCardPicker::TextAt(int index) const {
  return index < 0 ? std::string() : itemData(index).toString().toStdString();
}

void CCardPicker::showPopup() {
  // Must run before the base call, so that the list opens with the refilled entries.
  if (aboutToDrop) aboutToDrop();
  QComboBox::showPopup();
}
