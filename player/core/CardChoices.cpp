/*
 * Builds the entries of a drive picker: CardChoices picks the lists and their order, and Append
 * labels each drive through CardChoiceLabel.
 */
#include "player/core/CardChoices.h"

namespace {

void Append(const std::vector<DriveEntry>& drives, bool skipOptical, std::vector<CardChoice>* out) {
  for (const DriveEntry& d : drives)
    if (!(skipOptical && d.cdrom)) out->push_back({d.text, CardChoiceLabel(d), d.diskNumber});
}

}  // namespace

std::string CardChoiceLabel(const DriveEntry& drive) {
  // Without a description the text stands alone, with no empty brackets.
  return drive.description.empty() ? drive.text : drive.text + "  (" + drive.description + ")";
}

std::vector<CardChoice> CardChoices(const DriveLists& lists, CardChoiceLists which) {
  std::vector<CardChoice> out;
  // kLocal is the one choice without removable drives.
  if (which != CardChoiceLists::kLocal) Append(lists.removable, false, &out);
  if (which == CardChoiceLists::kLocal || which == CardChoiceLists::kAll) Append(lists.local, false, &out);
  if (which == CardChoiceLists::kRemovableOrUsb) Append(lists.local, true, &out);
  return out;
}
