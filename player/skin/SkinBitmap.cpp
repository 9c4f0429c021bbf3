#include "player/skin/SkinBitmap.h"

#include <QPixmapCache>

#include "resources/skin/SkinImages.h"

QPixmap LoadSkinBitmap(int id) {
  // Qt's cache, not a static of ours: pixmaps must not outlive the application.
  const QString path = SkinImagePath(id);
  QPixmap pixmap;
  if (QPixmapCache::find(path, &pixmap)) return pixmap;
  if (pixmap.load(path)) QPixmapCache::insert(path, pixmap);
  return pixmap;
}
