#pragma once
// Which requests the map page may make. Its own files, scripts included,
// come from inside the program or the local disk; from the network it may
// fetch map tile images only, so no remote script can ever run beside the
// page's host object.

#include <string_view>

// scheme: the request's URL scheme, lower case. image: the request is for
// an image (a tile).
bool MapRequestAllowed(std::string_view scheme, bool image);
