/*
 * Gives the address of the built-in map page and the bundled Leaflet version.
 */
#include "resources/map/MapPage.h"

// Stands outside any namespace, because Q_INIT_RESOURCE cannot be used inside one.
static void RegisterMapPage() { Q_INIT_RESOURCE(map); }

QUrl BuiltInMapPageUrl() {
  static const bool registered = (RegisterMapPage(), true);
  (void)registered;
  return QUrl(QStringLiteral("qrc:/map/mapdlg.htm"));
}

const char* BundledLeafletVersion() { return TOV_LEAFLET_VERSION; }
