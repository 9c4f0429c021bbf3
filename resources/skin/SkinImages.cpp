/*
 * Builds skin image paths; a function-local static runs the resource registration once.
 */
#include "resources/skin/SkinImages.h"

static void RegisterSkinImages() { Q_INIT_RESOURCE(skin); }

QString SkinImagePath(int id) {
  static const bool registered = (RegisterSkinImages(), true);
  (void)registered;
  return QStringLiteral(":/skin/%1.png").arg(id);
}
