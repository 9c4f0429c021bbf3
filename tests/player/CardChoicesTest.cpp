/*
 * Checks how the removable and local drive lists are combined into picker choices, and how a
 * choice is labelled. The fixture drives go through CardChoices once for each selection, and the
 * resulting texts are compared in order.
 */
#include <gtest/gtest.h>

#include "player/core/CardChoices.h"

namespace {

DriveEntry Drive(const std::string& text, bool cdrom = false) {
  DriveEntry d;
  d.text = text;
  d.description = "Reader, 8.0 GB";
  d.cdrom = cdrom;
  return d;
}

std::vector<std::string> Texts(const std::vector<CardChoice>& choices) {
  std::vector<std::string> out;
  for (const auto& c : choices) out.push_back(c.text);
  return out;
}

}  // namespace

// Which lists each picker offers, in order; the Wi-Fi picker leaves out
// optical drives, which cannot take a settings file.
TEST(CardChoicesTest, EachPickerOffersItsListsInOrder) {
  DriveLists lists;
  lists.removable = {Drive("/dev/sdb"), Drive("/dev/sdc")};
  // The optical drive sits in the local list, so kLocal and kAll keep it while kRemovableOrUsb
  // drops it and still offers /dev/sdd.
  lists.local = {Drive("/dev/sdd"), Drive("/dev/sr0", true)};
  const struct {
    CardChoiceLists which;
    std::vector<std::string> texts;
  } cases[] = {
      {CardChoiceLists::kRemovable, {"/dev/sdb", "/dev/sdc"}},
      {CardChoiceLists::kLocal, {"/dev/sdd", "/dev/sr0"}},
      {CardChoiceLists::kAll, {"/dev/sdb", "/dev/sdc", "/dev/sdd", "/dev/sr0"}},
      {CardChoiceLists::kRemovableOrUsb, {"/dev/sdb", "/dev/sdc", "/dev/sdd"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Texts(CardChoices(lists, c.which)), c.texts) << int(c.which);
  // Removable drives come first in kAll, which makes /dev/sdb the front entry.
  EXPECT_EQ(CardChoices(lists, CardChoiceLists::kAll).front().label, "/dev/sdb  (Reader, 8.0 GB)");
}
