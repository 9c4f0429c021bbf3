#pragma once
// Where the built-in map page lives inside the program.

#include <QUrl>

// "qrc:/map/mapdlg.htm"; registers the compiled-in page on first use.
QUrl BuiltInMapPageUrl();
// The version of the Leaflet compiled in, as its script reports it.
const char* BundledLeafletVersion();
