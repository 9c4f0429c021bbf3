#pragma once
// Times as the player shows them.

#include <string>

#include "engine/storage/CardTime.h"

// "%Y-%m-%d %H:%M:%S" of the local time; a time below 0 is shown as time 0.
std::string FormatLocalTime(TimeSeconds t);
// "%02lld:%02d:%02d": total hours, minutes, seconds; below 0 shows as 00:00:00.
std::string FormatDuration(TimeSeconds seconds);
