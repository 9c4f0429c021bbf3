#pragma once
// A drop-down list of drives (CardChoices) that says when it is about to
// open, so its owner can refill the drive lists first. Its items carry the
// drive text; what people read is the label. GUI thread only.

#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

#include "player/core/CardChoices.h"

class CCardPicker : public QComboBox {
  Q_OBJECT

 public:
  explicit CCardPicker(QWidget* parent = nullptr);

  // Runs before the list drops down.
  std::function<void()> aboutToDrop;

  // Replaces the entries without signalling a choice; `selected` (a drive
  // text) stays chosen when it is still offered, else nothing is.
  void SetChoices(const std::vector<CardChoice>& choices, const std::string& selected);
  // The chosen drive's text, empty for none.
  std::string SelectedText() const;
  std::string TextAt(int index) const;

  void showPopup() override;
};
