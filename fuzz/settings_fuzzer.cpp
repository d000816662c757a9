// The settings file as the viewer reads it at start: any text as settings.ini, the window
// placement taken from it and fitted to a few arrangements of screens. Whatever the numbers —
// inverted, empty, huge, beyond 32 bits, off every screen — the window either keeps the
// template's place or gets a rectangle of positive size that lies on the chosen screen below
// room for its title bar (or, on a screen too small for it, at the screen's corner). Writing the
// placement back keeps the values readable and the other lines of the file.
#include <QRect>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/placement.h"
#include "app/settings.h"

namespace {

bool Inside(const QRect& rect, const QRect& area)
{
    return area.contains(rect.topLeft()) && area.contains(rect.bottomRight());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SettingsFile settings = SettingsFile::FromText(text);
    const WindowPlacement placement = PlacementFrom(settings);

    const std::vector<std::vector<QRect>> layouts = {
        {QRect(0, 0, 1280, 1024)},
        {QRect(0, 24, 1920, 1056), QRect(1920, 0, 1280, 1024)},
        {QRect(-1024, -300, 1024, 768), QRect(0, 0, 800, 600)},
    };
    constexpr int kTitleBar = 24;
    for (const QSize minimum : {QSize(0, 0), QSize(640, 480), QSize(1000, 700)}) {
        for (const std::vector<QRect>& screens : layouts) {
            const std::optional<QRect> fitted =
                FitToScreens(placement, screens, kTitleBar, minimum);
            if (fitted.has_value() != placement.HasRectangle())
                std::abort();
            if (!fitted)
                continue;
            if (fitted->width() < minimum.width() || fitted->height() < minimum.height() ||
                fitted->width() <= 0 || fitted->height() <= 0)
                std::abort();
            bool onAScreen = false;
            for (const QRect& screen : screens) {
                const QRect below = screen.adjusted(0, kTitleBar, 0, 0);
                const bool tooSmall =
                    minimum.width() > below.width() || minimum.height() > below.height();
                onAScreen = onAScreen || Inside(*fitted, below) ||
                    (tooSmall && fitted->topLeft() == below.topLeft());
            }
            if (!onAScreen)
                std::abort();
        }
    }

    settings.SetInt("WndSizeLeft", placement.left);
    settings.SetInt("WndSizeRight", placement.right);
    const WindowPlacement again = PlacementFrom(settings);
    if (again.left != placement.left || again.right != placement.right)
        std::abort();
    return 0;
}
