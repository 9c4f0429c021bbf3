#pragma once
// The skin's bitmaps by number, as the windows ask for them. GUI thread only.

#include <QPixmap>

// A null pixmap when the skin has no bitmap of that number.
QPixmap LoadSkinBitmap(int id);
