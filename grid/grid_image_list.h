// GridImageList: what the grid needs of an image list shared by its cells. The host that gives
// the grid images implements it; the grid does not own it.
#pragma once

#include "platform/win_types.h"

class DeviceContext;

class GridImageList {
public:
    virtual ~GridImageList() = default;
    virtual int ImageCount() const = 0;
    // The image's bounds; its width is right - left + 1 and its height bottom - top + 1.
    virtual Rect ImageRect(int index) const = 0;
    // Draws the image with its top-left corner at the point.
    virtual void Draw(DeviceContext& dc, int index, Point topLeft) const = 0;
};
