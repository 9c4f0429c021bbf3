#pragma once
// Tells whether a disk is in the older recorder's layout: its signature
// 00 41 46 53 lies at byte 0x07D82001. The disk is opened for reading only and
// read in whole sectors (raw disks refuse unaligned reads), so probing a card
// can never change it. Any thread; the reader is closed again before return.

#include "engine/storage/StoReader.h"

[[nodiscard]] bool ProbeOlderLayout(CStoReader& reader, int drive);
