#pragma once
// The main window's fixed geometry: the three UI modes with their sizes and
// background bitmaps, every control's place and skin in each mode, and the
// four- and eight-channel layouts of the channel windows.
//
// Plain data and pure functions: the dialog, the skin generator and the
// tests read the same numbers. Rectangles are client pixels of the main
// window, left/top inclusive, right/bottom exclusive.

#include <array>
#include <span>

#include "engine/storage/CardLayout.h"  // kChannelCount

struct LayoutRect {
  int left = 0, top = 0, right = 0, bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsParked() const { return left == -99 && top == -99; }
  // Strictly inside: a point on the border belongs to no cell.
  bool StrictlyContains(int x, int y) const { return x > left && x < right && y > top && y < bottom; }
  bool operator==(const LayoutRect&) const = default;
};

inline LayoutRect RectAt(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

inline constexpr int kUiModeCount = 3;

struct UiModeInfo {
  const char* name;  // as the configuration lists it
  int width, height;  // window size = size of its background bitmaps
  double scale;       // only for the first, provisional placements
  int background8, background8NoMark;
  int background4, background4NoMark;
};

// Rows 0..2; an index outside is read as mode 0 (see ClampUiMode).
const UiModeInfo& UiMode(int mode);
int ClampUiMode(int mode);

// The configured mode adapted to the screen: 0 drops to 1 below 1920 x 1080,
// 1 (also a 1 just reached) drops to 2 below 1440 x 900.
int AdaptUiModeToScreen(int configured, int screenWidth, int screenHeight);

struct ModeGeometry {
  std::array<int, 3> columns8, rows8;
  int cellWidth8, cellHeight8;
  std::array<int, 2> columns4, rows4;
  int cellWidth4, cellHeight4;
  LayoutRect viewCell;
  LayoutRect volumeSlider;  // the volume bitmap slider 1601
  LayoutRect speedReadout;  // digits 1140
  LayoutRect calendar;      // 1000
  LayoutRect hourGrid1, hourGrid2, minuteGrid1, minuteGrid2;  // 1501..1504
  LayoutRect chart;         // G-sensor curves
  int chartLeftMargin;
  LayoutRect compass;
  LayoutRect speedUnit;     // unit picture of the speedometer
  int positionThumb, speedThumb;            // thumb bitmaps of 1045, 1047
  int volumeChannel, volumeActive;          // bitmaps of 1601
  int markStartThumb, markEndThumb;         // thumbs of the mark bar 1575
  int chartFace, compassFace, needle;       // instrument bitmaps
  int unitBase;                             // 1710 + 10 x mode: knots, +1 mph, +2 km/h
};

const ModeGeometry& Geometry(int mode);

// One control's place and skin; a parked control has all four coordinates -99.
struct SkinRow {
  int id;
  const char* key;  // tooltip key, looked up in the language file
  LayoutRect rect;
  int bitmap;
};

std::span<const SkinRow> SkinTable(int mode);
const SkinRow* FindSkinRow(int mode, int id);

inline constexpr int kSkinVolumeThumb = 185;  // thumb of the hidden volume slider 1046
inline constexpr int kIoBackground = 1540;
inline constexpr int kSettingHeader = 191;
inline constexpr int kAppIcon = 128;

// The nine rectangles of a channel layout (R1..R8 the channels, R9 the view
// cell in the eight-channel layout) and what goes with it.
struct ChannelLayoutResult {
  std::array<LayoutRect, 9> rects;
  int background = 0;
  LayoutRect viewCell;
};

// layout is 4 or 8; any other value gives the eight-channel layout.
ChannelLayoutResult ComputeChannelLayout(int mode, int layout, bool noMark);

// The recordings list stands in the view cell when, in the eight-channel
// layout, it is shown and the map is docked elsewhere (over the first two
// columns beside it). A map that is only hidden or floating keeps the cell.
bool RecordListInViewCell(int channelLayout, bool listShown, bool mapDockedInViewCell);

// Index 0..3 of the first of the first four eight-channel cells that strictly
// holds the point; -1 when none.
int HitTestChannelCell(int mode, int x, int y);

// Unit picture of the speedometer for a speed unit (0 km/h, 1 mph, 2 knots;
// any other value shows km/h).
int SpeedUnitBitmap(int mode, int speedUnit);
