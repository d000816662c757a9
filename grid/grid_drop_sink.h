// CGridDropSink: the drop target of a grid window. It hands the drag's steps to its grid, and
// only while the grid allows drag and drop.
#pragma once

#include "platform/drag_drop.h"

class CGridCtrl;

class CGridDropSink : public DropTarget {
public:
    explicit CGridDropSink(CGridCtrl& grid) : grid_(grid) { }

    int OnDragEnter(const DataOffer& data, unsigned keyFlags, Point point) override;
    int OnDragOver(const DataOffer& data, unsigned keyFlags, Point point) override;
    void OnDragLeave() override;
    bool OnDrop(const DataOffer& data, int effect, Point point) override;

private:
    CGridCtrl& grid_;
};
