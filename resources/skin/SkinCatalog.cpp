/*
 * Lists the skin bitmaps the program uses, with the size and role of each, derived from the layout
 * tables. For each mode the backgrounds, control strips and extra pictures are collected, then the
 * few bitmaps that belong to no mode, and the whole is sorted by id. The list is built on first
 * use and then shared by all callers, and FindSkinSpec searches it by halves.
 */
#include "resources/skin/SkinCatalog.h"

#include <algorithm>
#include <vector>

#include "player/core/MainLayout.h"

namespace {

// Controls whose table rectangle says nothing about their strip: parked ones
// and the hidden mark buttons of mode 0. Their strips get these frame sizes.
struct FrameSize {
  int width, height;
};

FrameSize StripFrameFor(int mode, const SkinRow& row) {
  if (row.id == 1046) {  // hidden volume slider, as long as the position track
    // Relies on each mode having a row for 1045, since the result is used without a null test.
    const SkinRow* position = FindSkinRow(mode, 1045);
    return {position->rect.Width(), position->rect.Height()};
  }
  if (mode == 0 && (row.id == 1401 || row.id == 1412)) return {55, 62};
  return {row.rect.Width(), row.rect.Height()};
}

bool IsTrack(int control) { return control == 1045 || control == 1046 || control == 1047 || control == 1575; }

void AddStrips(int mode, std::vector<SkinBitmapSpec>& out) {
  for (const SkinRow& row : SkinTable(mode)) {
    const FrameSize f = StripFrameFor(mode, row);
    // A strip holds its frames side by side, so only the width is multiplied; the height is that
    // of one frame.
    out.push_back({.id = row.bitmap, .width = f.width * kSkinStripFrames, .height = f.height,
                   .role = IsTrack(row.id) ? SkinRole::Track : SkinRole::Button,
                   .mode = mode, .control = row.id});
  }
}

void AddBackgrounds(int mode, std::vector<SkinBitmapSpec>& out) {
  const UiModeInfo& m = UiMode(mode);
  // The variant tells a mode's four backgrounds apart: 8 or 4 as in the field's name, plus 100 for
  // the NoMark picture, so 104 is background4NoMark.
  auto add = [&](int id, int variant) {
    out.push_back({.id = id, .width = m.width, .height = m.height, .role = SkinRole::Background,
                   .mode = mode, .variant = variant});
  };
  add(m.background8, 8);
  add(m.background8NoMark, 108);
  add(m.background4, 4);
  add(m.background4NoMark, 104);
}

// Thumb sizes per mode: the position slider's, the speed slider's (as high
// as its thin track) and the mark bar's two.
struct ThumbSizes {
  FrameSize position, speed, mark;
};
// One row per mode, in mode order, each giving position, speed and mark. In mode 0 the speed thumb
// is 12 by 9.
constexpr ThumbSizes kThumbs[kUiModeCount] = {
    {{16, 20}, {12, 9}, {10, 24}},
    {{12, 15}, {10, 10}, {8, 24}},
    {{12, 16}, {8, 6}, {8, 24}},
};

// Needle sizes are fixed by the compass drawing.
constexpr FrameSize kNeedles[kUiModeCount] = {{32, 142}, {23, 107}, {17, 76}};

void AddModeExtras(int mode, std::vector<SkinBitmapSpec>& out) {
  const ModeGeometry& g = Geometry(mode);
  const ThumbSizes& t = kThumbs[mode];
  // Fills in the mode for each entry, so the calls below leave it out.
  auto add = [&](SkinBitmapSpec s) {
    s.mode = mode;
    out.push_back(s);
  };
  add({.id = g.positionThumb, .width = t.position.width, .height = t.position.height,
       .role = SkinRole::Thumb, .control = 1045});
  add({.id = g.speedThumb, .width = t.speed.width, .height = t.speed.height,
       .role = SkinRole::Thumb, .control = 1047});
  // Both mark thumbs belong to control 1575 and have the same size; variant 1 is the start and 2
  // the end.
  add({.id = g.markStartThumb, .width = t.mark.width, .height = t.mark.height,
       .role = SkinRole::Thumb, .control = 1575, .variant = 1});
  add({.id = g.markEndThumb, .width = t.mark.width, .height = t.mark.height,
       .role = SkinRole::Thumb, .control = 1575, .variant = 2});
  add({.id = g.volumeChannel, .width = g.volumeSlider.Width(), .height = g.volumeSlider.Height(),
       .role = SkinRole::VolumeChannel, .control = 1601});
  add({.id = g.volumeActive, .width = g.volumeSlider.Width(), .height = g.volumeSlider.Height(),
       .role = SkinRole::VolumeActive, .control = 1601});
  add({.id = g.chartFace, .width = g.chart.Width(), .height = g.chart.Height(), .role = SkinRole::ChartFace});
  add({.id = g.compassFace, .width = g.compass.Width(), .height = g.compass.Height(),
       .role = SkinRole::CompassFace});
  add({.id = g.needle, .width = kNeedles[mode].width, .height = kNeedles[mode].height,
       .role = SkinRole::Needle});
  // The variant is the unit number given to SpeedUnitBitmap, and all three pictures share the one
  // rectangle.
  for (int unit = 0; unit < 3; ++unit)
    add({.id = SpeedUnitBitmap(mode, unit), .width = g.speedUnit.Width(), .height = g.speedUnit.Height(),
         .role = SkinRole::UnitLabel, .variant = unit});
}

std::vector<SkinBitmapSpec> BuildCatalog() {
  std::vector<SkinBitmapSpec> out;
  for (int mode = 0; mode < kUiModeCount; ++mode) {
    AddBackgrounds(mode, out);
    AddStrips(mode, out);
    AddModeExtras(mode, out);
  }
  // From here on no mode is set, so these entries keep the default of the struct.
  out.push_back({.id = kSkinVolumeThumb, .width = 14, .height = 20, .role = SkinRole::Thumb, .control = 1046});
  out.push_back({.id = kIoBackground, .width = 480, .height = 160, .role = SkinRole::Panel});
  out.push_back({.id = kSettingHeader, .width = 380, .height = 28, .role = SkinRole::Header});
  out.push_back({.id = kAppIcon, .width = 128, .height = 128, .role = SkinRole::AppIcon});
  // FindSkinSpec's binary search depends on this order; an entry added after the sort could be
  // missed.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return out;
}

}  // namespace

std::span<const SkinBitmapSpec> SkinCatalog() {
  // Built once and not changed afterwards, so spans and pointers into it stay valid for later
  // callers.
  static const std::vector<SkinBitmapSpec> catalog = BuildCatalog();
  return catalog;
}

const SkinBitmapSpec* FindSkinSpec(int id) {
  const auto all = SkinCatalog();
  auto it = std::lower_bound(all.begin(), all.end(), id, [](const auto& s, int v) { return s.id < v; });
  // lower_bound gives the first id not below the wanted one, which may be a larger id or the end,
  // so both are checked before the pointer is returned. An unknown id gives null.
  return it != all.end() && it->id == id ? &*it : nullptr;
}
