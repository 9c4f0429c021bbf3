#pragma once
// The colours of the skin for the plain Qt widgets of its dialogs (lists,
// edits, push buttons), so that they sit on the skin's dark ground rather
// than in the light default style.

#include <QPalette>

QPalette SkinPalette();
