// Window: native window presence, notifications to the parent, scroll bar state; and the
// desktop's colours and font.
#include "platform/window.h"

#include "platform/system_metrics.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the last notification's control ID, code and sender, and answers 42 so a test can tell
// this OnNotify ran and its result came back.
class Listener : public Window {
public:
    intptr_t OnNotify(int controlId, NotifyHeader& header) override
    {
        lastControlId = controlId;
        lastCode = header.code;
        lastSender = header.from;
        return 42;
    }
    int lastControlId = 0;
    int32_t lastCode = 0;
    Window* lastSender = nullptr;
};

// Before a widget is attached, ClientRect is empty. Exists follows the attached widget's lifetime
// rather than staying true once set.
TEST(Window, ExistsWhileItsWidgetLives)
{
    Window window;
    EXPECT_FALSE(window.Exists());
    EXPECT_TRUE(window.ClientRect().IsEmpty());
    auto widget = std::make_unique<QWidget>();
    widget->resize(120, 80);
    window.AttachWidget(widget.get());
    EXPECT_TRUE(window.Exists());
    EXPECT_EQ(window.ClientRect(), (Rect{0, 0, 120, 80}));
    widget.reset();
    EXPECT_FALSE(window.Exists()) << "a destroyed widget leaves no dangling window";
}

TEST(Window, NotificationsGoToAnExistingOwnerOrElseParent)
{
    Listener parent;
    Listener owner;
    QWidget parentWidget;
    Window child;
    child.SetControlId(1059);
    child.SetParent(&parent);
    NotifyHeader header{&child, 1059, -101};
    // The parent Window object exists but has no widget, so nothing is delivered and the send
    // returns 0.
    EXPECT_EQ(child.SendNotifyToParent(header), 0) << "the parent has no window yet";
    EXPECT_EQ(parent.lastCode, 0);

    parent.AttachWidget(&parentWidget);
    EXPECT_EQ(child.SendNotifyToParent(header), 42);
    EXPECT_EQ(parent.lastControlId, 1059);
    EXPECT_EQ(parent.lastCode, -101);
    EXPECT_EQ(parent.lastSender, &child);

    // With an owner set, the owner receives the notification instead of the parent, so the
    // parent's last code stays -101.
    child.SetOwner(&owner);
    header.code = -100;
    EXPECT_EQ(child.SendNotifyToParent(header), 0)
        << "an owner without a window takes it and drops it";
    EXPECT_EQ(parent.lastCode, -101);
}

// SetScrollInfo raises max to at least min, caps page at max − min + 1, and keeps pos between min
// and max − page + 1. For range 0–100 with page 10, the last start is 91, so 95 becomes 91. Page
// 500 becomes 101, which pulls pos 7 down to 0. Max 5 below min 10 becomes 10, and pos 0 rises to
// 10.
TEST(Window, ScrollInfoIsClampedLikeWindows)
{
    struct Case {
        ScrollInfo given;
        ScrollInfo kept;
    };
    const Case cases[] = {
        {{0, 100, 10, 50}, {0, 100, 10, 50}},
        {{0, 100, 10, 95}, {0, 100, 10, 91}},  // the last page starts at max - page + 1
        {{0, 100, 0, 150}, {0, 100, 0, 100}},
        {{0, 100, 500, 7}, {0, 100, 101, 0}},  // page at most the whole range
        {{10, 5, 0, 0}, {10, 10, 0, 10}},      // max below min becomes min
        {{0, 0, 90, 0}, {0, 0, 1, 0}},
    };
    for (const Case& tested : cases) {
        Window window;
        window.SetScrollInfo(SB_VERT, tested.given, SIF_RANGE | SIF_PAGE | SIF_POS);
        ScrollInfo kept = window.GetScrollInfo(SB_VERT);
        EXPECT_EQ(kept.min, tested.kept.min);
        EXPECT_EQ(kept.max, tested.kept.max);
        EXPECT_EQ(kept.page, tested.kept.page);
        EXPECT_EQ(kept.pos, tested.kept.pos);
        EXPECT_EQ(window.GetScrollInfo(SB_HORZ).max, 0) << "the other bar is untouched";
    }
    Window window;
    window.SetScrollInfo(SB_HORZ, ScrollInfo{0, 50, 0, 30}, SIF_RANGE | SIF_POS);
    // Only the range is set here, but the kept position 30 is past the new max 20 with page 0, so
    // it drops to 20.
    window.SetScrollInfo(SB_HORZ, ScrollInfo{0, 20, 0, 0}, SIF_RANGE);
    EXPECT_EQ(window.GetScrollInfo(SB_HORZ).pos, 20) << "a shrinking range pulls the position in";
}

// SysColor returns the active palette's colour as an Rgb value, and an unknown index returns 0.
// MessageFont is the general system font as a LogFont with a negative, em-based height.
TEST(SystemMetrics, ColoursAndFontComeFromTheDesktop)
{
    QColor base = QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
    EXPECT_EQ(SysColor(COLOR_WINDOW),
        Rgb(uint8_t(base.red()), uint8_t(base.green()), uint8_t(base.blue())));
    QColor highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(ColorBlue(SysColor(COLOR_HIGHLIGHT)), highlight.blue());
    EXPECT_EQ(SysColor(999), 0u);
    EXPECT_EQ(
        MessageFont(), LogFontFromQFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont)));
    EXPECT_LT(MessageFont().height, 0);
}

}  // namespace
