// Placement values in the settings file.
#include "app/placement.h"

#include "app/settings.h"

// Reads the settings file afresh at each call rather than keeping a copy.
WindowPlacement LoadPlacement() { return PlacementFrom(SettingsFile::Load()); }

WindowPlacement PlacementFrom(const SettingsFile& settings)
{
    // The bottom edge is stored under "WndSizeTopBottom"; any nonzero stored "WndMaximized" reads
    // as maximized.
    return {settings.GetInt("WndSizeLeft"), settings.GetInt("WndSizeTop"),
        settings.GetInt("WndSizeRight"), settings.GetInt("WndSizeTopBottom"),
        settings.GetInt("WndMaximized") != 0};
}

int SavePlacement(const WindowPlacement& placement)
{
    // The whole file is loaded first, so the SetInt calls change only these five lines and Save
    // writes every other line back as it was read.
    SettingsFile settings = SettingsFile::Load();
    settings.SetInt("WndSizeLeft", placement.left);
    settings.SetInt("WndSizeTop", placement.top);
    settings.SetInt("WndSizeRight", placement.right);
    settings.SetInt("WndSizeTopBottom", placement.bottom);
    settings.SetInt("WndMaximized", placement.maximized ? 1 : 0);
    return settings.Save();
}
