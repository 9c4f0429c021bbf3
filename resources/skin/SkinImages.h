#pragma once
// Where the drawn skin lives inside the program.

#include <QString>

// ":/skin/<id>.png"; registers the compiled-in images on first use.
QString SkinImagePath(int id);
