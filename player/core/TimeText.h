#pragma once
// Times as the player shows them.

#include <string>

#include "engine/storage/CardTime.h"

// "%Y-%m-%d %H:%M:%S" of a time from the card (with the time offset added)
// as the recorder wrote it; a time below 0 is shown as time 0.
std::string FormatCardDateTime(TimeSeconds t);
// "%02lld:%02d:%02d": total hours, minutes, seconds; below 0 shows as 00:00:00.
std::string FormatDuration(TimeSeconds seconds);
