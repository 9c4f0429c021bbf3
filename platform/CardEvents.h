#pragma once
// What a block-device event means for card detection: a medium arrived on a
// disk, left it, or something else changed. A card reader reports a card
// going in or out as a media change on its disk (its size then tells which);
// a stick arrives and leaves as a whole disk.

#include <string>

#include "platform/UdevSource.h"

enum class CardEventKind { Arrival, Removal, Other };

struct CardEvent {
  CardEventKind kind = CardEventKind::Other;
  std::string devnode;  // the disk's node, as the drive lists name it
};

// Partitions never count as arrivals of their own: their disk does.
CardEvent ClassifyBlockEvent(const BlockDeviceEvent& event);
