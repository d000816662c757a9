// What the grid tells its parent: the GridNotify payload and its notification codes.
#pragma once

#include "platform/window.h"

#include <cstdint>

// The values of the list view's LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_BEGINLABELEDIT,
// LVN_ENDLABELEDIT (8-bit) and LVN_BEGINDRAG, so that hosts can treat both controls alike.
constexpr int32_t GN_FOCUSCHANGING = -100;
constexpr int32_t GN_FOCUSCHANGED = -101;
constexpr int32_t GN_EDITSTARTING = -105;
constexpr int32_t GN_EDITENDED = -106;
constexpr int32_t GN_BEGINDRAG = -109;

struct GridNotify {
    NotifyHeader header;  // first, so that a handler given the header can reach the whole record
    int32_t row = -1;
    int32_t column = -1;
};

// The whole payload of a notification whose code is one of the GN_ codes above.
inline const GridNotify& GridNotifyOf(const NotifyHeader& header)
{
    return *reinterpret_cast<const GridNotify*>(&header);
}
