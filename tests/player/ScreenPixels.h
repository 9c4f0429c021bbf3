#pragma once
// Pixels of a rectangle of an X screen, read from the root window as the
// server holds them. (xwd -root rebuilds the picture per visual and can show
// a window of the GL visual lying inside another such window as black.)

#include <string>

struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// The share (0..1) of the area's pixels whose red, green and blue are all
// at least `level`, or -1 when the display or the area cannot be read.
double LightShare(const std::string& display, const ScreenArea& area, int level);
