// The main window's placement in the settings file: "WndSizeLeft", "WndSizeTop", "WndSizeRight",
// "WndSizeTopBottom" (the bottom edge) and "WndMaximized", read when the main window initialises
// and written at its close request.
#pragma once

#include "platform/window_placement.h"

// The stored placement; every missing or unreadable value reads as 0.
WindowPlacement LoadPlacement();
class SettingsFile;
WindowPlacement PlacementFrom(const SettingsFile& settings);

// Writes the five values, keeping the rest of the settings file; 0 or the errno value of the
// failure (the caller closes the window all the same).
int SavePlacement(const WindowPlacement& placement);
