#include "player/core/MainLayout.h"

#include <algorithm>

namespace {

constexpr UiModeInfo kModes[kUiModeCount] = {
    {"1920*1080", 1920, 1080, 1.0, 134, 1904, 100, 1907},
    {"1440*800", 1440, 810, 0.75, 168, 1905, 101, 1908},
    {"1024*576", 1024, 576, 0.75, 229, 1906, 102, 1909},
};

constexpr LayoutRect R(int l, int t, int r, int b) { return {l, t, r, b}; }
constexpr LayoutRect At(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
constexpr LayoutRect kParked{-99, -99, -99, -99};

const ModeGeometry kGeometry[kUiModeCount] = {
    {
        .columns8 = {514, 953, 1393}, .rows8 = {312, 567, 822}, .cellWidth8 = 428, .cellHeight8 = 238,
        .columns4 = {514, 1179}, .rows4 = {326, 700}, .cellWidth4 = 653, .cellHeight4 = 361,
        .viewCell = At(1393, 822, 428, 238),
        .volumeSlider = At(170, 850, 212, 36), .speedReadout = At(100, 470, 184, 84),
        .calendar = R(1590, 110, 1790, 290),
        .hourGrid1 = R(610, 237, 893, 253), .hourGrid2 = R(893, 237, 1204, 253),
        .minuteGrid1 = R(610, 157, 1055, 173), .minuteGrid2 = R(1056, 157, 1501, 173),
        .chart = At(75, 606, 354, 219), .chartLeftMargin = 40,
        .compass = At(140, 77, 216, 262), .speedUnit = At(310, 540, 89, 31),
        .positionThumb = 183, .speedThumb = 219, .volumeChannel = 1614, .volumeActive = 1611,
        .markStartThumb = 1576, .markEndThumb = 1577,
        .chartFace = 180, .compassFace = 216, .needle = 104, .unitBase = 1710,
    },
    {
        .columns8 = {386, 714, 1045}, .rows8 = {234, 425, 617}, .cellWidth8 = 321, .cellHeight8 = 178,
        .columns4 = {386, 885}, .rows4 = {244, 525}, .cellWidth4 = 487, .cellHeight4 = 269,
        .viewCell = At(1045, 617, 321, 178),
        .volumeSlider = At(122, 635, 159, 30), .speedReadout = At(82, 353, 137, 63),
        .calendar = R(1183, 92, 1339, 216),
        .hourGrid1 = R(457, 177, 669, 189), .hourGrid2 = R(669, 177, 897, 189),
        .minuteGrid1 = R(457, 118, 793, 130), .minuteGrid2 = R(793, 118, 1127, 130),
        .chart = At(55, 455, 264, 164), .chartLeftMargin = 40,
        .compass = At(100, 60, 161, 192), .speedUnit = At(240, 400, 59, 22),
        .positionThumb = 1292, .speedThumb = 1290, .volumeChannel = 1615, .volumeActive = 1612,
        .markStartThumb = 1579, .markEndThumb = 1580,
        .chartFace = 223, .compassFace = 222, .needle = 105, .unitBase = 1720,
    },
    {
        .columns8 = {275, 508, 743}, .rows8 = {166, 303, 439}, .cellWidth8 = 228, .cellHeight8 = 126,
        .columns4 = {275, 630}, .rows4 = {173, 374}, .cellWidth4 = 346, .cellHeight4 = 192,
        .viewCell = At(743, 439, 228, 126),
        .volumeSlider = At(90, 454, 112, 18), .speedReadout = At(60, 250, 97, 46),
        .calendar = R(825, 42, 1015, 162),
        .hourGrid1 = R(327, 127, 476, 137), .hourGrid2 = R(476, 127, 639, 137),
        .minuteGrid1 = R(327, 83, 563, 93), .minuteGrid2 = R(563, 83, 800, 93),
        .chart = At(38, 320, 189, 116), .chartLeftMargin = 40,
        .compass = At(77, 44, 119, 138), .speedUnit = At(170, 280, 42, 17),
        .positionThumb = 1293, .speedThumb = 1291, .volumeChannel = 1616, .volumeActive = 1613,
        .markStartThumb = 1582, .markEndThumb = 1583,
        .chartFace = 231, .compassFace = 230, .needle = 106, .unitBase = 1730,
    },
};

// The order of the rows has no effect; the three tables list the same 28
// controls, each under the same tooltip key.
const SkinRow kSkin0[] = {
    {1047, "Speed", R(106, 1014, 421, 1023), 181},
    {1045, "Position", R(70, 940, 420, 960), 184},
    {1575, "MarkBar", R(58, 916, 432, 940), 1574},
    {1020, "PrevFile", R(1033, 35, 1092, 67), 141},
    {1021, "PrevFrame", R(1092, 35, 1151, 67), 143},
    {1022, "BackWardPlay", R(1151, 35, 1210, 67), 145},
    {1023, "Pause", R(1210, 35, 1269, 67), 147},
    {1024, "Stop", R(1269, 35, 1328, 67), 148},
    {1025, "Play", R(1328, 35, 1387, 67), 146},
    {1026, "NextFrame", R(1387, 35, 1446, 67), 144},
    {1027, "NextFile", R(1446, 35, 1505, 67), 142},
    {1099, "SnapShot", R(510, 18, 612, 80), 188},
    {1031, "Configuration", R(612, 18, 710, 80), 151},
    {1030, "Backup", R(714, 18, 808, 80), 153},
    {1033, "Playback", R(816, 18, 922, 80), 150},
    {1034, "Format", R(918, 18, 1016, 80), 154},
    {1401, "Markin", R(-99, 20, 1013, 82), 1306},
    {1412, "Markout", R(-99, 20, 1006, 82), 1307},
    {1046, "Volume", kParked, 186},
    {1225, "Min", R(140, 850, 170, 886), 239},
    {1226, "Max", R(382, 850, 412, 886), 240},
    {1553, "change to 4CH", R(1531, 23, 1586, 77), 1543},
    {1554, "change to 8CH", R(1586, 23, 1641, 77), 1544},
    {1032, "Map", R(1649, 30, 1699, 72), 1549},
    {1035, "Wifi Setting", R(1749, 30, 1799, 72), 1832},
    {1048, "DIT/MAP", R(1699, 30, 1749, 72), 1835},
    {1028, "Mini", R(1801, 17, 1845, 71), 135},
    {1029, "Close", R(1845, 17, 1889, 71), 136},
};

const SkinRow kSkin1[] = {
    {1047, "Speed", R(79, 761, 317, 771), 226},
    {1045, "Position", R(53, 700, 315, 715), 225},
    {1575, "MarkBar", R(41, 676, 327, 700), 1578},
    {1020, "PrevFile", R(770, 27, 815, 51), 1235},
    {1021, "PrevFrame", R(815, 27, 860, 51), 1236},
    {1022, "BackWardPlay", R(860, 27, 905, 51), 1237},
    {1023, "Pause", R(905, 27, 950, 51), 1238},
    {1024, "Stop", R(950, 27, 995, 51), 1239},
    {1025, "Play", R(995, 27, 1040, 51), 1240},
    {1026, "NextFrame", R(1040, 27, 1085, 51), 1241},
    {1027, "NextFile", R(1085, 27, 1130, 51), 1242},
    {1099, "SnapShot", R(383, 12, 456, 62), 1247},
    {1031, "Configuration", R(456, 12, 525, 62), 1244},
    {1030, "Backup", R(529, 12, 594, 62), 1243},
    {1033, "Playback", R(602, 12, 679, 62), 1246},
    {1034, "Format", R(675, 12, 744, 62), 1248},
    {1401, "Markin", R(553, 725, 594, 772), 1308},
    {1412, "Markout", R(596, 725, 637, 772), 1309},
    {1225, "Min", R(100, 635, 122, 665), 241},
    {1226, "Max", R(281, 635, 303, 665), 242},
    {1046, "Volume", kParked, 224},
    {1553, "change to 4CH", R(1152, 24, 1193, 64), 1545},
    {1554, "change to 8CH", R(1193, 24, 1234, 64), 1546},
    {1032, "Map", R(1240, 20, 1279, 57), 1550},
    {1035, "Wifi Setting", R(1318, 20, 1357, 57), 1833},
    {1048, "DIT/MAP", R(1279, 20, 1318, 57), 1836},
    {1028, "Mini", R(1376, 22, 1406, 52), 1302},
    {1029, "Close", R(1406, 22, 1432, 52), 1303},
};

const SkinRow kSkin2[] = {
    {1045, "Position", R(38, 500, 222, 516), 233},
    {1575, "MarkBar", R(26, 476, 234, 500), 1581},
    {1047, "Speed", R(56, 541, 225, 547), 234},
    {1020, "PrevFile", R(545, 19, 577, 40), 1249},
    {1021, "PrevFrame", R(577, 19, 609, 40), 1250},
    {1022, "BackWardPlay", R(609, 19, 641, 40), 1251},
    {1023, "Pause", R(641, 19, 673, 40), 1252},
    {1024, "Stop", R(673, 19, 705, 40), 1253},
    {1025, "Play", R(705, 19, 737, 40), 1254},
    {1026, "NextFrame", R(737, 19, 769, 40), 1255},
    {1027, "NextFile", R(769, 19, 801, 40), 1256},
    {1099, "SnapShot", R(271, 8, 323, 43), 1261},
    {1031, "Configuration", R(323, 8, 371, 43), 1258},
    {1030, "Backup", R(375, 8, 419, 43), 1257},
    {1033, "Playback", R(427, 8, 483, 43), 1260},
    {1034, "Format", R(479, 8, 527, 43), 1262},
    {1401, "Markin", R(185, 537, 218, 573), 1310},
    {1412, "Markout", R(219, 537, 247, 573), 1311},
    {1046, "Volume", kParked, 232},
    {1225, "Min", R(73, 454, 90, 472), 243},
    {1226, "Max", R(202, 454, 219, 472), 244},
    {1553, "change to 4CH", R(820, 17, 850, 43), 1547},
    {1554, "change to 8CH", R(850, 17, 880, 43), 1548},
    {1032, "Map", R(881, 13, 909, 41), 1551},
    {1035, "Wifi Setting", R(937, 13, 965, 41), 1834},
    {1048, "DIT/MAP", R(909, 13, 937, 41), 1837},
    {1028, "Mini", R(980, 18, 998, 35), 1304},
    {1029, "Close", R(1002, 18, 1019, 35), 1305},
};

}  // namespace

int ClampUiMode(int mode) { return mode >= 0 && mode < kUiModeCount ? mode : 0; }

const UiModeInfo& UiMode(int mode) { return kModes[ClampUiMode(mode)]; }

int AdaptUiModeToScreen(int configured, int screenWidth, int screenHeight) {
  int mode = configured;
  if (mode == 0 && (screenWidth < 1920 || screenHeight < 1080)) mode = 1;
  // Mode 1 is 810 lines high but asks for a screen of 900.
  if (mode == 1 && (screenWidth < 1440 || screenHeight < 900)) mode = 2;
  return mode;
}

const ModeGeometry& Geometry(int mode) { return kGeometry[ClampUiMode(mode)]; }

std::span<const SkinRow> SkinTable(int mode) {
  switch (ClampUiMode(mode)) {
    case 1: return kSkin1;
    case 2: return kSkin2;
    default: return kSkin0;
  }
}

const SkinRow* FindSkinRow(int mode, int id) {
  for (const SkinRow& row : SkinTable(mode))
    if (row.id == id) return &row;
  return nullptr;
}

ChannelLayoutResult ComputeChannelLayout(int mode, int layout, bool noMark) {
  const UiModeInfo& info = UiMode(mode);
  const ModeGeometry& g = Geometry(mode);
  ChannelLayoutResult out;
  if (layout == 4) {
    for (int i = 0; i < 4; ++i)
      out.rects[i] = At(g.columns4[i % 2], g.rows4[i / 2], g.cellWidth4, g.cellHeight4);
    for (int i = 4; i < 8; ++i) out.rects[i] = out.rects[3];  // hidden in this layout
    out.rects[8] = {};
    out.background = noMark ? info.background4NoMark : info.background4;
    out.viewCell = out.rects[3];
    return out;
  }
  for (int i = 0; i < 9; ++i)
    out.rects[i] = At(g.columns8[i % 3], g.rows8[i / 3], g.cellWidth8, g.cellHeight8);
  out.background = noMark ? info.background8NoMark : info.background8;
  out.viewCell = out.rects[8];
  return out;
}

bool RecordListInViewCell(int channelLayout, bool listShown, bool mapDockedInViewCell) {
  return channelLayout == 8 && listShown && !mapDockedInViewCell;
}

int HitTestChannelCell(int mode, int x, int y) {
  const ChannelLayoutResult cells = ComputeChannelLayout(mode, 8, false);
  for (int i = 0; i < 4; ++i)
    if (cells.rects[i].StrictlyContains(x, y)) return i;
  return -1;
}

int SpeedUnitBitmap(int mode, int speedUnit) {
  const int base = Geometry(mode).unitBase;
  switch (speedUnit) {
    case 1: return base + 1;  // mph
    case 2: return base;      // knots
    default: return base + 2; // km/h
  }
}
