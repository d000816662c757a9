// The window placement: stored at the close request, given back at the next start, with the
// maximized state remembered and the normal rectangle kept behind it.
#include "app/placement.h"

#include <QWidget>

#include <gtest/gtest.h>

#include "app/settings.h"
#include "shell_fixture.h"

namespace {

using PlacementTest = ShellTest;

QRect StoredRect(const WindowPlacement& p)
{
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
        EXPECT_EQ(StoredRect(stored), normal);
        EXPECT_EQ(stored.maximized, c.maximized);

        QWidget opening;
        opening.setGeometry(10, 10, 300, 200);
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
    const Case cases[] = {
        {{0, 0, 0, 0, false}, false},          // first run: nothing stored
        {{200, 100, 200, 500, false}, false},  // left = right
        {{200, 100, 600, 100, false}, false},  // top = bottom
        {{200, 100, 200, 500, true}, true},    // still maximized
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

TEST_F(PlacementTest, SavingKeepsOtherSettings)
{
    SettingsFile settings;
    settings.SetText("FloppyFolder", "/mnt/a");
    ASSERT_EQ(settings.Save(), 0);
    ASSERT_EQ(SavePlacement({-8, 4, 900, 700, true}), 0);
    EXPECT_EQ(SettingsFile::Load().GetText("FloppyFolder"), "/mnt/a");
    EXPECT_EQ(LoadPlacement(), (WindowPlacement{-8, 4, 900, 700, true}));
    const std::string text = SettingsFile::Load().Text();
    for (const char* name : {"WndSizeLeft=-8", "WndSizeTop=4", "WndSizeRight=900",
             "WndSizeTopBottom=700", "WndMaximized=1"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

}  // namespace
