#include "player/skin/SkinPalette.h"

namespace {
// The skin's ground and text, and the lighter well lists are drawn in.
const QColor kGround(27, 35, 46);
const QColor kRaised(42, 52, 66);
const QColor kText(218, 224, 232);
const QColor kDimText(120, 130, 142);
const QColor kWell(40, 48, 60);
const QColor kHighlight(47, 111, 176);
}  // namespace

QPalette SkinPalette() {
  QPalette p;
  p.setColor(QPalette::Window, kGround);
  p.setColor(QPalette::WindowText, kText);
  p.setColor(QPalette::Base, kWell);
  p.setColor(QPalette::AlternateBase, kRaised);
  p.setColor(QPalette::Text, kText);
  p.setColor(QPalette::Button, kRaised);
  p.setColor(QPalette::ButtonText, kText);
  p.setColor(QPalette::Highlight, kHighlight);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, kRaised);
  p.setColor(QPalette::ToolTipText, kText);
  p.setColor(QPalette::PlaceholderText, kDimText);
  p.setColor(QPalette::Light, kRaised.lighter(150));
  p.setColor(QPalette::Dark, kGround.darker(150));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, kDimText);
  return p;
}
