// The grid's window class "ZGridCtrl": a dialog template's custom control of that class is made
// as a grid, which the host's own grid object then takes over (BindToDialogItem).
#include "grid/grid_ctrl.h"

#include "platform/window_class.h"

void RegisterGridWindowClass()
{
    if (!IsWindowClassRegistered(GRID_WINDOW_CLASS))
        RegisterWindowClass(GRID_WINDOW_CLASS, [] { return std::make_unique<CGridCtrl>(); });
}
