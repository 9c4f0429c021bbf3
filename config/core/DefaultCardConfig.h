#pragma once
// The configuration a restored card starts with: the default "car_set"
// files on its FAT partition (through its CardFileStore) and a settings
// sector of defaults. For the card format tool. GUI thread; blocks on the card.

#include <string>

#include "config/core/CardSettings.h"
#include "config/core/ModelOptions.h"
#include "config/core/RecorderFiles.h"

// Writes the default file set onto disk N, then a sector of defaults with
// card id 0, and reads it back into `current`: since the ids differ it then
// holds the defaults with the card header's id, as a fresh card's settings.
// A card without a FAT partition gets the sector alone. False with the
// reason when a file or the sector could not be written (nothing after the
// first failure is attempted).
[[nodiscard]] bool WriteDefaultCardConfig(int disk, const CameraValues& camera1, const CameraValues& camera2,
                                          const GsensorThresholds& table, CardSettingsBlock* current,
                                          std::string* error);
