// Bitmap and icon resources by numeric id, as a resource script names them. The program supplies
// them as SVG drawings in its Qt resources (":/bitmaps/<id>.svg", ":/icons/<id>.svg"), so that
// they are drawn at the screen's full resolution at any scale instead of stretched from pixels.
#pragma once

#include "platform/win_types.h"

class QIcon;
class QPainter;
class QRectF;

// The bitmap's size in pixels at scale 1 (its drawing's width and height); (0, 0) when the
// program has no bitmap of that id.
Size BitmapResourceSize(int id);

// Draws the bitmap or the icon into a rectangle; false when there is no such resource.
bool DrawBitmapResource(int id, QPainter& painter, const QRectF& target);
bool DrawIconResource(int id, QPainter& painter, const QRectF& target);

// The icon as a window icon, in the sizes desktops ask for; a null icon when there is none.
QIcon IconResource(int id);
