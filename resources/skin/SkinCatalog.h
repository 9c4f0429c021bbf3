#pragma once
// Every bitmap of the player's skin by its number: its size and what it
// shows. The skin generator draws from this list and the tests check the
// drawn set against it; the numbers are the ones the windows ask for.

#include <span>

enum class SkinRole {
  Background,     // a whole main window for one mode and channel layout
  Button,         // a strip of four frames: normal, hover, pressed, disabled
  Track,          // a slider track, as a strip of four frames
  Thumb,          // a slider thumb
  VolumeChannel,  // the volume bitmap slider's channel, unlit
  VolumeActive,   // the same channel, lit
  ChartFace,      // the G-sensor chart's background
  CompassFace,    // the compass rose
  Needle,         // the compass needle; pure black is transparent
  UnitLabel,      // the speedometer's unit picture
  Panel,          // a plain dialog background
  Header,         // a heading strip of a dialog
  AppIcon,
};

inline constexpr int kSkinStripFrames = 4;

struct SkinBitmapSpec {
  int id = 0;
  int width = 0, height = 0;  // of the whole bitmap (a strip holds all its frames)
  SkinRole role = SkinRole::Panel;
  int mode = 0;     // UI mode the bitmap belongs to
  int control = 0;  // the control id a strip skins (its icon), 0 for none
  int variant = 0;  // background: channel layout (4 or 8) + 100 without the mark;
                    // unit label: 0 km/h, 1 mph, 2 knots; thumb: 1 start, 2 end of a range

  int FrameWidth() const {
    return role == SkinRole::Button || role == SkinRole::Track ? width / kSkinStripFrames : width;
  }
};

// Sorted by id; every id once.
std::span<const SkinBitmapSpec> SkinCatalog();
const SkinBitmapSpec* FindSkinSpec(int id);
