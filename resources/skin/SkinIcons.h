#pragma once
// The button icons of the skin, one per control id, drawn as vector shapes
// into a square so they stay legible from 17 to 62 pixels.

#include <QColor>
#include <QPainter>
#include <QRectF>

// Draws the icon of the control into the box (centred, square); a control
// without an icon draws nothing.
void PaintControlIcon(QPainter& p, int control, const QRectF& box, const QColor& colour);
