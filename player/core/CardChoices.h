#pragma once
// The drives a card picker offers, from the drive lists: the device node a
// choice stands for and the text people read (node, model and size).
// GUI thread only, like the drive lists.

#include <string>
#include <vector>

#include "platform/DriveList.h"

struct CardChoice {
  std::string text;   // the drive text the sources logic opens and compares
  std::string label;  // "/dev/sdb  (Card Reader, 7.9 GB)"
  int diskNumber = -1;
};

enum class CardChoiceLists {
  kRemovable,       // card readers and sticks
  kLocal,           // USB disks and optical drives
  kAll,             // removable, then local
  kRemovableOrUsb,  // removable, then the USB disks of the local list (no optical drives)
};

std::string CardChoiceLabel(const DriveEntry& drive);
std::vector<CardChoice> CardChoices(const DriveLists& lists, CardChoiceLists which);
