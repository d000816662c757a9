// The window placement: stored at the close request, given back at the next start, with the
// maximized state remembered and the normal rectangle kept behind it.
#include "app/placement.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/settings.h"
#include "shell_fixture.h"

namespace {

using PlacementTest = ShellTest;

QRect StoredRect(const WindowPlacement& p)
{
    // Stored edges become a QRect by width = right - left and height = bottom - top, so {120, 90,
    // 1020, 790} gives a 900 by 700 rectangle at (120, 90).
    return {p.left, p.top, p.right - p.left, p.bottom - p.top};
}

// Closing a window and opening the next one: what the user left is what the user gets.
TEST_F(PlacementTest, RoundTripThroughTheSettingsFile)
{
    struct Case {
        const char* what;
        Qt::WindowStates state;
        bool maximized;
    };
    // The "minimized from maximized" case expects maximized to be stored, so minimizing does not
    // lose the state the window will come back in.
    const Case cases[] = {
        {"normal", Qt::WindowNoState, false},
        {"maximized", Qt::WindowMaximized, true},
        {"minimized from maximized", Qt::WindowMaximized | Qt::WindowMinimized, true},
        {"minimized", Qt::WindowMinimized, false},
    };
    const QRect normal(130, 90, 640, 420);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QWidget closing;
            closing.setGeometry(normal);
            closing.show();
            closing.setWindowState(c.state);
            ASSERT_EQ(SavePlacement(CapturePlacement(closing)), 0);
        }
        const WindowPlacement stored = LoadPlacement();
        // Whatever the state, the stored rectangle is the normal geometry, not the maximized or
        // minimized frame.
        EXPECT_EQ(StoredRect(stored), normal);
        EXPECT_EQ(stored.maximized, c.maximized);

        QWidget opening;
        // A geometry unlike the stored one, so a pass proves that ApplyPlacement restored it
        // rather than it being left over.
        opening.setGeometry(10, 10, 300, 200);
        // ApplyPlacement runs before show, as the next start would do it, and the normal rectangle
        // must survive maximizing.
        ApplyPlacement(opening, stored);
        opening.show();
        EXPECT_EQ(opening.isMaximized(), c.maximized);
        EXPECT_EQ(opening.normalGeometry(), normal);
    }
}

TEST_F(PlacementTest, EmptyRectangleKeepsTheTemplatePlace)
{
    struct Case {
        WindowPlacement stored;
        bool maximized;
    };
    // Every stored rectangle here has no width or height, so none is used; the maximized flag is
    // still honoured on its own, as the fourth case shows.
    const Case cases[] = {
        {{0, 0, 0, 0, false}, false},          // first run: nothing stored
        {{200, 100, 200, 500, false}, false},  // left = right
        {{200, 100, 600, 100, false}, false},  // top = bottom
        {{200, 100, 200, 500, true}, true},    // still maximized
        {{600, 500, 200, 100, false}, false},  // inverted
    };
    const QRect templatePlace(10, 20, 300, 200);
    for (const Case& c : cases) {
        QWidget window;
        window.setGeometry(templatePlace);
        ApplyPlacement(window, c.stored);
        window.show();
        EXPECT_EQ(window.normalGeometry(), templatePlace);
        EXPECT_EQ(window.isMaximized(), c.maximized);
    }
}

// What a stored rectangle becomes on the screens there are: the primary screen, and a second one
// to its right.
TEST(FitToScreens, OnlyARectangleWithASizeIsUsedAndItEndsOnAScreenBelowItsTitleBar)
{
    // Two screens side by side: the primary 1280 by 1024 at the origin, the second 1024 by 768
    // starting at x = 1280.
    const std::vector<QRect> screens = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)};
    constexpr int kTitleBar = 24;
    const QSize minimum(400, 300);
    struct Case {
        const char* what;
        WindowPlacement stored;
        std::optional<QRect> placed;
    };
    // Expected results: "as it was left" keeps 900 by 700 at (120, 90); "huge" is cut to the
    // primary screen below the 24-pixel title bar, 1280 by 1024 - 24 = 1000; "smaller than the
    // window can be" grows from 100 by 50 to the 400 by 300 minimum.
    const Case cases[] = {
        {"as it was left", {120, 90, 1020, 790}, QRect(120, 90, 900, 700)},
        {"nothing stored", {0, 0, 0, 0}, std::nullopt},
        {"inverted", {900, 700, 100, 50}, std::nullopt},
        {"no width", {300, 200, 300, 600}, std::nullopt},
        {"no height", {300, 200, 700, 200}, std::nullopt},
        {"huge", {0, 0, 50000, 40000}, QRect(0, 24, 1280, 1000)},
        {"the whole 32 bits", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
            QRect(0, 24, 1280, 1000)},
        {"on a monitor that is gone", {5000, 5000, 5800, 5600}, QRect(480, 424, 800, 600)},
        {"title bar above the screen", {100, -50, 900, 550}, QRect(100, 24, 800, 600)},
        {"mostly on the second screen", {1200, 100, 2000, 700}, QRect(1280, 100, 800, 600)},
        {"smaller than the window can be", {10, 30, 110, 80}, QRect(10, 30, 400, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitToScreens(c.stored, screens, kTitleBar, minimum), c.placed);
    }
}

// Hand-edited values that are no numbers read as 0: no rectangle.
TEST_F(PlacementTest, GarbageInTheSettingsFileIsNoRectangle)
{
    // Every edge is text that reads as 0, so all four edges are equal and there is no rectangle.
    const WindowPlacement read = PlacementFrom(SettingsFile::FromText(
        "[Clavora]\nWndSizeLeft=abc\nWndSizeTop=-\nWndSizeRight=x800\nWndSizeTopBottom=\n"));
    EXPECT_FALSE(read.HasRectangle());
}

TEST_F(PlacementTest, SavingKeepsOtherSettings)
{
    SettingsFile settings;
    settings.SetText("FloppyFolder", "/mnt/a");
    ASSERT_EQ(settings.Save(), 0);
    // A negative left edge must be written and read back as is, not treated as missing.
    ASSERT_EQ(SavePlacement({-8, 4, 900, 700, true}), 0);
    EXPECT_EQ(SettingsFile::Load().GetText("FloppyFolder"), "/mnt/a");
    EXPECT_EQ(LoadPlacement(), (WindowPlacement{-8, 4, 900, 700, true}));
    const std::string text = SettingsFile::Load().Text();
    // The keys as they appear in the file text.
    for (const char* name : {"WndSizeLeft=-8", "WndSizeTop=4", "WndSizeRight=900",
             "WndSizeTopBottom=700", "WndMaximized=1"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

}  // namespace
