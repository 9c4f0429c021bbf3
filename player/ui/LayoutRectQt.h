#pragma once
// The layout tables' rectangles as Qt widgets take them.

#include <QRect>

#include "player/core/MainLayout.h"

inline QRect ToQRect(const LayoutRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
