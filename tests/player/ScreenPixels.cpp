/*
 * Opens an X connection for one reading, clips the area to the default screen and counts the
 * bright pixels in a copy of that part of the root window.
 */
#include "tests/player/ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace {

// One colour channel of a TrueColor pixel, scaled to 0..255.
int Channel(unsigned long pixel, unsigned long mask) {
  // A zero mask has no set bit for the loop below to stop at.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long top = mask >> shift;
  // Mask 0xF800 gives shift 11 and top 31, so a field of 16 becomes 16 * 255 / 31 = 131.
  return int(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

double LightShare(const std::string& display, const ScreenArea& area, int level) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return -1;
  const int screenW = DisplayWidth(d, DefaultScreen(d)), screenH = DisplayHeight(d, DefaultScreen(d));
  // XGetImage raises an X error for a rectangle reaching outside the root window. An x of -10 with
  // width 50 becomes 0..40, and the share is then of those 40 columns.
  const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  const int x1 = std::min(area.x + area.width, screenW), y1 = std::min(area.y + area.height, screenH);
  double share = -1;
  if (x1 > x0 && y1 > y0) {
    if (XImage* img = XGetImage(d, DefaultRootWindow(d), x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap)) {
      long light = 0;
      for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
          const unsigned long p = XGetPixel(img, x, y);
          light += Channel(p, img->red_mask) >= level && Channel(p, img->green_mask) >= level &&
                   Channel(p, img->blue_mask) >= level;
        }
      share = double(light) / (double(img->width) * img->height);
      XDestroyImage(img);
    }
  }
  XCloseDisplay(d);
  return share;
}
