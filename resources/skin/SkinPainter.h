#pragma once
// Draws one bitmap of the player's dark skin at its catalogued size.

#include <QImage>

#include "resources/skin/SkinCatalog.h"

// Needs a QGuiApplication for its texts. ARGB32, premultiplied.
QImage PaintSkinBitmap(const SkinBitmapSpec& spec);
