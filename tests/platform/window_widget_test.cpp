// WindowWidget: Qt events arrive as the Window's messages with Windows' codes, scroll bars only
// request scrolling, and the window services act on the widget; window classes by name.
#include "platform/window_widget.h"

#include "platform/device_context.h"
#include "platform/system_metrics.h"
#include "platform/window_class.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes every message it gets as one line of text, so that a test reads them in order.
class RecordingWindow : public Window {
public:
    // One line per message, written by Add.
    std::vector<std::string> log;
    // The clip box of each OnPaint, in call order.
    std::vector<Rect> clipBoxes;
    // When set, OnVScroll answers a thumb drag by moving the position to the track value.
    bool scrollsOnRequest = false;
    // OnMouseWheel's return value, which decides whether the wheel event counts as accepted.
    bool takesWheel = true;

    void OnPaint(DeviceContext& dc) override { clipBoxes.push_back(dc.GetClipBox()); }
    void OnSize(int width, int height) override { Add("size", width, height); }
    void OnLButtonDown(unsigned flags, Point p) override { Add("down", flags, p.x, p.y); }
    void OnLButtonUp(unsigned flags, Point p) override { Add("up", flags, p.x, p.y); }
    void OnLButtonDblClk(unsigned flags, Point p) override { Add("dblclk", flags, p.x, p.y); }
    void OnMouseMove(unsigned flags, Point p) override { Add("move", flags, p.x, p.y); }
    bool OnMouseWheel(unsigned flags, int delta, Point) override
    {
        Add("wheel", flags, delta);
        return takesWheel;
    }
    void OnKeyDown(unsigned key) override { Add("key", key); }
    void OnChar(unsigned character) override { Add("char", character); }
    void OnTimer(uintptr_t id) override { Add("timer", int(id)); }
    void OnVScroll(int code, int track) override
    {
        Add("vscroll", code, track);
        // Only a thumb-track request moves the position, and SIF_POS leaves range and page alone.
        // All other codes are only logged, so the bar stays where it was.
        if (scrollsOnRequest && code == SB_THUMBTRACK)
            SetScrollInfo(SB_VERT, ScrollInfo{0, 0, 0, track}, SIF_POS);
    }
    void OnHScroll(int code, int track) override { Add("hscroll", code, track); }
    void OnCaptureChanged(Window* newCapture) override
    {
        // Logs the new holder's control ID, or 0 when the capture is released to no window.
        Add("capturechanged", newCapture ? newCapture->ControlId() : 0);
    }
    void OnSysColorChange() override { Add("syscolor"); }
    void OnSetFont(const LogFont& font, bool) override { Add("setfont", -font.height); }
    // Asking for Tab keeps Tab with this window instead of moving focus, which the key test relies
    // on.
    unsigned OnGetDlgCode() override { return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB; }

    // Joins the name and each value through std::to_string with single spaces; for example,
    // ("size", 300, 120) gives "size 300 120".
    template <typename... Values> void Add(const char* name, Values... values)
    {
        std::string line = name;
        ((line += " " + std::to_string(values)), ...);
        log.push_back(line);
    }
    bool Logged(const std::string& line) const
    {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

class WindowWidgetTest : public testing::Test {
protected:
    // The widget is shown and exposed, and pending events are processed before the log is cleared.
    // Each test therefore sees only the messages it causes itself.
    void SetUp() override
    {
        widget = std::make_unique<WindowWidget>(window);
        widget->resize(200, 150);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        QApplication::processEvents();
        window.log.clear();
    }
    // The viewport is the client area: mouse events are sent there and ClientRect measures it.
    QWidget* Viewport() { return widget->viewport(); }

    RecordingWindow window;
    std::unique_ptr<WindowWidget> widget;
};

TEST_F(WindowWidgetTest, AttachesItselfAndOffersTheViewportAsClientArea)
{
    EXPECT_EQ(window.Widget(), widget.get());
    EXPECT_EQ(window.ClientWidget(), Viewport());
    EXPECT_EQ(Window::FromWidget(widget.get()), &window);
    EXPECT_EQ(Window::FromWidget(Viewport()), &window);
    EXPECT_EQ(window.ClientRect(), (Rect{0, 0, Viewport()->width(), Viewport()->height()}));
    const Point screen = window.ClientToScreen(Point{5, 7});
    EXPECT_EQ(window.ScreenToClient(screen), (Point{5, 7}));
    // Destroying the widget detaches it from the window.
    widget.reset();
    EXPECT_FALSE(window.Exists());
}

// Two rectangles far apart are painted by separate OnPaint calls, each clipped to its own
// rectangle rather than to their union.
TEST_F(WindowWidgetTest, PaintsEachUpdatedRectangleWithItsOwnClipBox)
{
    window.clipBoxes.clear();
    window.InvalidateRect(Rect{0, 0, 10, 10});
    window.InvalidateRect(Rect{150, 100, 160, 112});
    QApplication::processEvents();
    ASSERT_EQ(window.clipBoxes.size(), 2u);
    EXPECT_EQ(window.clipBoxes[0], (Rect{0, 0, 10, 10}));
    EXPECT_EQ(window.clipBoxes[1], (Rect{150, 100, 160, 112}));
}

// One resize gives exactly one OnSize, and the client size equals the widget's because no scroll
// bar is shown.
TEST_F(WindowWidgetTest, SizeIsTheClientAreaToldOncePerChange)
{
    widget->resize(300, 120);
    QApplication::processEvents();
    EXPECT_EQ(window.log, (std::vector<std::string>{"size 300 120"}));
}

// Flags combine the buttons still held with the modifiers. The press carries the left button and
// Shift, while the release carries only Control because the button is already up. The double click
// carries the left button's flag, 1.
TEST_F(WindowWidgetTest, MouseMessagesCarryClientPointsAndKeyFlags)
{
    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 30));
    QTest::mouseMove(Viewport(), QPoint(25, 35));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(25, 35));
    QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 41));
    EXPECT_EQ(window.log.front(), "down " + std::to_string(MK_LBUTTON | MK_SHIFT) + " 20 30");
    EXPECT_TRUE(window.Logged("up " + std::to_string(MK_CONTROL) + " 25 35"));
    EXPECT_TRUE(window.Logged("dblclk 1 40 41"));
    // Only the explicit move is logged as a move line.
    EXPECT_EQ(std::count_if(window.log.begin(), window.log.end(),
                  [](const std::string& line) { return line.starts_with("move"); }),
        1);
}

// The delta passes through unchanged in Qt's angle units, where one notch is 120. The event is
// accepted only if OnMouseWheel returns true, so an ignored wheel can go on to the parent widget.
// Flags are 0 because no button or modifier is held.
TEST_F(WindowWidgetTest, WheelDeltaComesInNotchesOf120AndIgnoredWheelsGoToTheParent)
{
    const auto turn = [&](int delta) {
        QWheelEvent wheel(QPointF(10, 10), QPointF(Viewport()->mapToGlobal(QPoint(10, 10))),
            QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Viewport(), &wheel);
        return wheel.isAccepted();
    };
    EXPECT_TRUE(turn(-240));
    window.takesWheel = false;
    EXPECT_FALSE(turn(120));
    EXPECT_EQ(window.log, (std::vector<std::string>{"wheel 0 -240", "wheel 0 120"}));
}

TEST_F(WindowWidgetTest, KeysArriveAsVirtualKeysThenCharacters)
{
    widget->setFocus();
    QTest::keyClick(widget.get(), Qt::Key_A);
    QTest::keyClick(widget.get(), Qt::Key_Down);
    QTest::keyClick(widget.get(), Qt::Key_Delete);
    QTest::keyClick(widget.get(), Qt::Key_Tab);
    QTest::keyClick(widget.get(), Qt::Key_PageDown);
    QTest::keyClick(widget.get(), Qt::Key_F, Qt::AltModifier);
    // Each key first gives its virtual-key code, then a character if it makes text. A gives 65
    // then 97, Tab gives 9 twice, and Down, Delete and PageDown give 40, 46 and 34 alone.
    EXPECT_EQ(window.log,
        (std::vector<std::string>{
            "key 65", "char 97", "key 40", "key 46", "key 9", "char 9", "key 34"}))
        << "Delete makes no character; Tab stays with a window that asks for it; keys with Alt "
           "belong to the desktop";
}

TEST_F(WindowWidgetTest, ScrollBarRequestsOnlyAndMovesOnlyWhenTheWindowDoes)
{
    // With range 0–999 and page 100, Qt's maximum becomes 999 − 100 + 1 = 900, the start of the
    // last page.
    window.SetScrollInfo(SB_VERT, ScrollInfo{0, 999, 100, 0}, SIF_RANGE | SIF_PAGE | SIF_POS);
    QScrollBar* bar = widget->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 900) << "Qt's range ends where the last page starts";
    EXPECT_EQ(bar->pageStep(), 100);

    struct Case {
        QAbstractSlider::SliderAction action;
        int code;
    };
    // Each slider action sends exactly one vertical scroll message with the matching code.
    const Case cases[] = {
        {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
        {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
        {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
        {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
        {QAbstractSlider::SliderToMinimum, SB_TOP},
    };
    for (const Case& tested : cases) {
        window.log.clear();
        bar->triggerAction(tested.action);
        ASSERT_EQ(window.log.size(), 1u);
        EXPECT_TRUE(window.log[0].starts_with("vscroll " + std::to_string(tested.code) + " "))
            << window.log[0];
        EXPECT_EQ(bar->value(), 0) << "the window did not scroll, so neither does the bar";
    }

    window.log.clear();
    // While the slider is held, each move sends SB_THUMBTRACK (5) with the track position. At 420
    // the window ignores it, so the value stays 0; at 430 it scrolls. Releasing sends
    // SB_THUMBPOSITION (4) and then SB_ENDSCROLL (8).
    bar->setSliderDown(true);
    bar->setSliderPosition(420);
    EXPECT_EQ(bar->value(), 0);
    window.scrollsOnRequest = true;
    bar->setSliderPosition(430);
    bar->setSliderDown(false);
    EXPECT_EQ(window.log,
        (std::vector<std::string>{
            "vscroll 5 420", "vscroll 5 430", "vscroll 4 430", "vscroll 8 0"}));
    EXPECT_EQ(bar->value(), 430);
    EXPECT_EQ(window.GetScrollInfo(SB_VERT).pos, 430);
}

TEST_F(WindowWidgetTest, TimersRunWhileTheWindowExists)
{
    // The timer fires through the widget's event loop. Killing an ID a second time returns false,
    // and after the kill, 20 ms at a 5 ms interval pass without a timer line.
    EXPECT_TRUE(window.SetTimer(513, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.Logged("timer 513"); }, 5000));
    EXPECT_TRUE(window.KillTimer(513));
    EXPECT_FALSE(window.KillTimer(513));
    window.log.clear();
    QTest::qWait(20);
    EXPECT_TRUE(window.log.empty());

    Window detached;
    EXPECT_FALSE(detached.SetTimer(1, 5)) << "no window, no timer";
}

// One window holds the capture at a time. Taking it away sends the loser OnCaptureChanged with the
// new holder's ID, and ReleaseCapture from a window that does not hold the capture changes
// nothing.
TEST_F(WindowWidgetTest, CaptureMovesBetweenWindowsAndTellsTheLoser)
{
    RecordingWindow other;
    other.SetControlId(7);
    WindowWidget otherWidget(other);
    otherWidget.show();
    window.SetControlId(3);
    window.SetCapture();
    EXPECT_TRUE(window.HasCapture());
    EXPECT_EQ(Window::CaptureWindow(), &window);
    other.SetCapture();
    EXPECT_FALSE(window.HasCapture());
    EXPECT_TRUE(window.Logged("capturechanged 7"));
    window.ReleaseCapture();
    EXPECT_TRUE(other.HasCapture()) << "only the holder releases the capture";
    other.ReleaseCapture();
    EXPECT_TRUE(other.Logged("capturechanged 0"));
    EXPECT_EQ(Window::CaptureWindow(), nullptr);
}

TEST_F(WindowWidgetTest, PostedMessagesRunLaterAndNotAfterTheWindowIsGone)
{
    int runs = 0;
    // Post queues the callback for the event loop instead of running it at once.
    window.Post([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
    {
        RecordingWindow shortLived;
        WindowWidget shortWidget(shortLived);
        // This window and its widget are gone before the loop runs, so the queued callback never
        // runs.
        shortLived.Post([&] { ++runs; });
    }
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST_F(WindowWidgetTest, DesktopColourChangeAndInheritedFontsBecomeMessages)
{
    // A child widget hears of a new desktop palette as its own palette changing; Qt spreads it
    // only while its event loop runs.
    QWidget parent;
    widget->setParent(&parent);
    parent.show();
    const QPalette original = QApplication::palette();
    // The change is made inside exec, so the change events Qt posts are delivered. Afterwards the
    // original palette is restored so later tests see the desktop colours.
    QTimer::singleShot(0, [&] {
        QPalette changed = original;
        changed.setColor(QPalette::Base, QColor(1, 2, 3));
        QApplication::setPalette(changed);
        QTimer::singleShot(0, [] { QApplication::quit(); });  // after the posted change events
    });
    QApplication::exec();
    QApplication::setPalette(original);
    EXPECT_TRUE(window.Logged("syscolor"));
    window.log.clear();

    // The inherited font arrives as OnSetFont with a negative height, so pixel size 17 logs as 17.
    QFont inherited = parent.font();
    inherited.setPixelSize(17);
    parent.setFont(inherited);
    EXPECT_TRUE(window.Logged("setfont 17")) << "the parent's font reaches the window";

    LogFont own = MessageFont();
    own.height = -21;
    window.log.clear();
    // Once the window has a font of its own, a later parent font no longer reaches it.
    window.SetFont(own, true);
    EXPECT_EQ(window.log, (std::vector<std::string>{"setfont 21"}));
    inherited.setPixelSize(30);
    parent.setFont(inherited);
    EXPECT_EQ(window.log.size(), 1u) << "a window with a font of its own keeps it";
    // The widget is taken back from parent before parent goes out of scope, since parent would
    // delete its children while the fixture's unique_ptr still owns this one.
    widget->setParent(nullptr);
}

TEST_F(WindowWidgetTest, SubclassingHandsTheWidgetToAnotherObject)
{
    RecordingWindow taker;
    window.SetScrollInfo(SB_HORZ, ScrollInfo{0, 50, 10, 5}, SIF_RANGE | SIF_PAGE | SIF_POS);
    // The widget, its message target and the scroll state all move to taker: the old window stops
    // existing, and position 5 carries over.
    EXPECT_TRUE(taker.SubclassWindow(window));
    EXPECT_FALSE(window.Exists());
    EXPECT_EQ(taker.Widget(), widget.get());
    EXPECT_EQ(widget->Target(), &taker);
    EXPECT_EQ(Window::FromWidget(widget->viewport()), &taker);
    EXPECT_EQ(taker.GetScrollInfo(SB_HORZ).pos, 5);
    // The horizontal scroll state now shows a bar, so the client height is read from the viewport
    // rather than assumed to be 140.
    widget->resize(260, 140);
    QApplication::processEvents();
    EXPECT_TRUE(taker.Logged("size 260 " + std::to_string(widget->viewport()->height())))
        << "the client area: the scroll bar the state asks for takes its part";
    EXPECT_TRUE(window.log.empty());
    // Subclassing from a window that no longer has a widget fails.
    EXPECT_FALSE(window.SubclassWindow(window));
}

// Destroying the Window clears the widget's Target, so later resizes and shows send no messages.
TEST(WindowWidgetLifetime, AWidgetOutlivingItsWindowStaysInert)
{
    auto window = std::make_unique<RecordingWindow>();
    WindowWidget widget(*window);
    window.reset();
    EXPECT_EQ(widget.Target(), nullptr);
    widget.resize(90, 90);
    widget.show();
    QApplication::processEvents();  // no message may reach the destroyed window
}

// Names compare case-insensitively, and a second registration under a differently cased name
// returns false and keeps the first factory. The factory runs once per CreateWindowOfClass call,
// an unknown name yields null, and an empty name is refused.
TEST(WindowClass, MakesWindowsByCaseBlindName)
{
    int made = 0;
    EXPECT_TRUE(RegisterWindowClass("TestPanelClass", [&] {
        ++made;
        return std::make_unique<RecordingWindow>();
    }));
    EXPECT_FALSE(RegisterWindowClass("testpanelclass", [] { return std::make_unique<Window>(); }))
        << "the first registration stays";
    EXPECT_TRUE(IsWindowClassRegistered("TESTPANELCLASS"));
    auto window = CreateWindowOfClass("testPanelClass");
    ASSERT_NE(window, nullptr);
    EXPECT_NE(dynamic_cast<RecordingWindow*>(window.get()), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(CreateWindowOfClass("NoSuchClass"), nullptr);
    EXPECT_FALSE(RegisterWindowClass("", [] { return std::make_unique<Window>(); }));
}

}  // namespace
