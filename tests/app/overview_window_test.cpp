// The folder overview through the real windows on the offscreen platform: the three ways to open
// it, the rows of a small archive with their states and colours, the header sort, the refused
// file's reason, opening a row in the main window, subfolders, the filter and the export.
#include "main_window_fixture.h"

#include "app/overview_window.h"
#include "app/resource_ids.h"
#include "grid/grid_title_tip.h"
#include "present/string_table.h"

#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <map>
#include <thread>

namespace {

// Drives the folder overview through a real main window and checks what its grid shows. SetUp
// builds a small archive, and each test opens a main window on one key and then opens the
// overview. Before reading any cell, a test waits with WaitForScan, which pumps the event loop
// until Scanning() turns false. Grid row 0 is the header, so the helpers map shown table row n to
// grid row n+1. Tests then act through header clicks, mouse and key events, button commands and
// the filter field, and read the results back from the grid, the table or the main window's items.
constexpr int kStateColumn = int(OverviewColumn::State);

class OverviewWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Every container, a damaged key, a subfolder and a file that is not a key.
        for (const auto& [name, sample] : std::vector<std::pair<std::string, std::string>>{
                 {"archive/a.key", "full-tree.key"}, {"archive/B.KEY", "legacy.key"},
                 {"archive/sub/palm.pdb", "palm-328.pdb"}, {"archive/sub/znkf.key", "znkf.key"},
                 {"archive/sub/damaged.key", "damaged-checksum.key"}}) {
            // std::filesystem::copy_file does not create missing folders, so the parent, such as
            // archive/sub, is made first.
            std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
            std::filesystem::copy_file(Sample(sample), Path(name));
        }
        // This text file lies in the top folder, yet the expected file lists below hold only the
        // five samples, so the overview leaves it out.
        WriteFile("archive/notes.txt", "not a key");
    }

    // Runs the event loop until the overview has read its folder.
    static void WaitForScan(COverviewWindow& overview)
    {
        // The 20-second cap keeps a scan that never ends from hanging the test; the 20 ms event
        // slices let the scan's results reach the window, and the sleep keeps the loop from
        // spinning.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (overview.Scanning() && std::chrono::steady_clock::now() < deadline) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One more pass delivers events that were queued before the loop saw Scanning() end.
        QApplication::processEvents();
        // An ASSERT in a helper returns only from the helper, so the calling test goes on after
        // this failure.
        ASSERT_FALSE(overview.Scanning()) << "the overview did not finish reading its folder";
    }

    static std::vector<std::string> Column(COverviewWindow& overview, OverviewColumn column)
    {
        std::vector<std::string> texts;
        // Row 0 holds the header titles, so entry i of the result is grid row i+1.
        for (int row = 1; row < overview.Grid().RowTotal(); ++row)
            texts.push_back(overview.Grid().CellText(row, int(column)));
        return texts;
    }

    static int RowOf(COverviewWindow& overview, const std::string& name)
    {
        const std::vector<std::string> names = Column(overview, OverviewColumn::File);
        auto found = std::find(names.begin(), names.end(), name);
        // Returns the grid row rather than the list index: a name third in the list gives 3. It
        // returns -1 when the name is absent, which callers guard with ASSERT_GT.
        return found == names.end() ? -1 : int(found - names.begin()) + 1;
    }

    static Point CellCentre(CGridCtrl& grid, int row, int column)
    {
        Rect bounds;
        EXPECT_TRUE(grid.CellBounds(row, column, bounds));
        // The midpoint of the cell's bounds; for example, left 10 and right 30 give x 20.
        return Point{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    }

    // The overview the main window opened, read to the end.
    COverviewWindow& OpenedOverview(CMainDialog& window)
    {
        COverviewWindow* overview = window.Overview();
        // This throws rather than using ASSERT because the method must return a reference; gtest
        // records the uncaught exception as a failure.
        if (!overview)
            throw std::runtime_error("the main window opened no overview");
        WaitForScan(*overview);
        return *overview;
    }
};

TEST_F(OverviewWindowTest, TheMenuItemTheShortcutAndAFolderDropOpenIt)
{
    // Pairs a trace label with the action that opens the overview from a given main window.
    struct Route {
        const char* name;
        std::function<void(CMainDialog&)> open;
    };
    const Route routes[] = {
        {"the window menu's item",
            [](CMainDialog& window) {
                const QList<QAction*> items = window.Widget()->actions();
                auto item = std::find_if(items.begin(), items.end(), [](QAction* action) {
                    return action->text().toStdString() == LoadText(IDS_OVERVIEW_MENU);
                });
                // Inside this void lambda the ASSERT returns only from the lambda. The failure is
                // still recorded, and OpenedOverview then throws because no overview was opened.
                ASSERT_NE(item, items.end());
                (*item)->trigger();
            }},
        {"Ctrl+Shift+O",
            [](CMainDialog& window) {
                QTest::keyClick(window.Widget(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
            }},
        {"a dropped folder",
            [this](CMainDialog& window) {
                QMimeData data;
                data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Path("archive")))});
                // The enter event is sent before the drop, in the order a real drag delivers them.
                QDragEnterEvent enter(
                    QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(window.Widget(), &enter);
                QDropEvent drop(
                    QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(window.Widget(), &drop);
            }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        // Each route gets a fresh main window, so an overview opened by one route is never what
        // the next route finds.
        auto window = OpenWindow(Path("archive/a.key"));
        route.open(*window);
        COverviewWindow& overview = OpenedOverview(*window);
        EXPECT_EQ(overview.Widget()->windowTitle().toStdString(), "文件夹概览 - " + Path("archive"));
        // The names sort byte by byte: "B" (0x42) comes before "a" (0x61). Subfolder files carry
        // their "sub/" prefix, and notes.txt is absent.
        EXPECT_EQ(Column(overview, OverviewColumn::File),
            (std::vector<std::string>{"B.KEY", "a.key", "sub/damaged.key", "sub/palm.pdb",
                "sub/znkf.key"}));
        EXPECT_EQ(overview.Grid().CellText(0, kStateColumn), "状态");
    }
}

TEST_F(OverviewWindowTest, RowsShowTheirStateInTextAndColour)
{
    auto window = OpenWindow(Path("archive/a.key"));
    window->OnOverview();
    COverviewWindow& overview = OpenedOverview(*window);
    COverviewGrid& grid = overview.Grid();
    const int damaged = RowOf(overview, "sub/damaged.key");
    ASSERT_GT(damaged, 0);
    EXPECT_EQ(grid.CellText(damaged, kStateColumn), "无法读取");
    // A file that cannot be read has no kind to show.
    EXPECT_EQ(grid.CellText(damaged, int(OverviewColumn::Kind)), "");

    // Each row is drawn in its state's colours, whichever key a sort put there.
    grid.SortOnHeader(OverviewColumn::State);
    // This refreshes the window so the colours read below belong to the sorted order.
    overview.UpdateWindow();
    for (int row = 1; row < grid.RowTotal(); ++row) {
        SCOPED_TRACE(grid.CellText(row, 0));
        // The table's shown row for grid row r is r-1.
        const KeyState state = overview.Table().ShownRow(size_t(row - 1)).record.state;
        CellData cell;
        cell.row = row;
        cell.column = int(OverviewColumn::Serial);
        cell.mask = GCF_FGCOLOR | GCF_BKCOLOR;
        ASSERT_TRUE(grid.FetchCell(cell));
        EXPECT_EQ(cell.textColor, StateColours(state).text);
        EXPECT_EQ(cell.backColor, StateColours(state).background);
    }
    // The damaged row is looked up again because the state sort has moved it.
    const int refused = RowOf(overview, "sub/damaged.key");
    EXPECT_EQ(StateColours(KeyState::Refused).text, Rgb(128, 128, 128));

    // The state cell of a refused file tips its reason.
    grid.SetFocus();
    // Hovering over the centre of the refused row's state cell is what raises the tip.
    grid.OnMouseMove(0, CellCentre(grid, refused, kStateColumn));
    ASSERT_NE(grid.TitleTip(), nullptr);
    const std::string reason = overview.Table().ShownRow(size_t(refused - 1)).record.reason;
    ASSERT_FALSE(reason.empty());
    // The tip only has to contain the reason, not equal it.
    EXPECT_NE(std::string(grid.TitleTip()->ShownText()).find(reason), std::string::npos);
}

TEST_F(OverviewWindowTest, AHeaderClickSortsAndTheSameHeaderReverses)
{
    auto window = OpenWindow(Path("archive/a.key"));
    window->OnOverview();
    COverviewWindow& overview = OpenedOverview(*window);
    CGridCtrl& grid = overview.Grid();
    // Empty cells, which belong to keys without a licence count, are skipped, since std::stoll
    // throws on an empty string.
    auto numbers = [&](OverviewColumn column) {
        std::vector<long long> values;
        for (const std::string& text : Column(overview, column))
            if (!text.empty())
                values.push_back(std::stoll(text));
        return values;
    };
    // The focus stays on its key through the sort.
    grid.SetFocusedCell(RowOf(overview, "sub/znkf.key"), 0);

    // A click on row 0 is a header click; the first one sorts ascending.
    grid.FixedRowClicked(CellRef{0, int(OverviewColumn::Licences)});
    std::vector<long long> licences = numbers(OverviewColumn::Licences);
    ASSERT_GE(licences.size(), 2u);
    EXPECT_TRUE(std::is_sorted(licences.begin(), licences.end()));
    EXPECT_EQ(grid.CellText(grid.FocusedCell().row, 0), "sub/znkf.key");

    // A second click on the same header reverses the order.
    grid.FixedRowClicked(CellRef{0, int(OverviewColumn::Licences)});
    licences = numbers(OverviewColumn::Licences);
    EXPECT_TRUE(std::is_sorted(licences.rbegin(), licences.rend()));
    EXPECT_EQ(grid.CellText(grid.FocusedCell().row, 0), "sub/znkf.key");
}

TEST_F(OverviewWindowTest, ADoubleClickOrEnterShowsTheRowsKeyInTheMainWindow)
{
    auto window = OpenWindow(Path("archive/a.key"));
    window->OnOverview();
    COverviewWindow& overview = OpenedOverview(*window);
    CGridCtrl& grid = overview.Grid();

    const int znkf = RowOf(overview, "sub/znkf.key");
    const Point point = CellCentre(grid, znkf, 0);
    // Down, up and then a double-click is the sequence a real double click delivers.
    grid.OnLButtonDown(MK_LBUTTON, point);
    grid.OnLButtonUp(0, point);
    grid.OnLButtonDblClk(MK_LBUTTON, point);
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Path("archive/sub/znkf.key"));
    // As Open: the folder list is built around it (the subfolder's other ".key" file).
    EXPECT_TRUE(window->IsItemEnabled(IDC_NEXT));

    // Enter opens the focused row, so the focus is moved to B.KEY first.
    grid.SetFocusedCell(RowOf(overview, "B.KEY"), 0);
    grid.SetFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(grid.Widget(), &enter);
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Path("archive/B.KEY"));
}

TEST_F(OverviewWindowTest, SubfoldersTheFilterAndTheExportNarrowTheRows)
{
    auto window = OpenWindow(Path("archive/a.key"));
    window->OnOverview();
    COverviewWindow& overview = OpenedOverview(*window);

    // Unchecking the box and then sending its command reproduces a user's click.
    overview.CheckButton(IDC_OV_SUBFOLDERS, 0);
    overview.SendCommand(IDC_OV_SUBFOLDERS);
    WaitForScan(overview);
    // Without subfolders, only the two top-level keys remain.
    EXPECT_EQ(Column(overview, OverviewColumn::File), (std::vector<std::string>{"B.KEY", "a.key"}));

    overview.CheckButton(IDC_OV_SUBFOLDERS, 1);
    // After the box is checked again, the refresh rescans the whole tree.
    overview.SendCommand(IDC_OV_REFRESH);
    WaitForScan(overview);
    // "SUB/" matches "sub/" because ASCII letters match regardless of case.
    overview.SetItemText(IDC_OV_FILTER, "SUB/");  // typing sends the change
    EXPECT_EQ(Column(overview, OverviewColumn::File),
        (std::vector<std::string>{"sub/damaged.key", "sub/palm.pdb", "sub/znkf.key"}));

    // The export holds the rows shown: a header line and one line per row.
    const std::string csv = Path("export.csv");
    EXPECT_EQ(overview.ExportShownRows(csv), "");
    const std::string written = ReadFile(csv);
    // Four line ends mean the header line plus one line for each of the three filtered rows.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 4);
    EXPECT_NE(written.find(Path("archive/sub/znkf.key")), std::string::npos);
    // a.key was filtered out, so it is not written.
    EXPECT_EQ(written.find(Path("archive/a.key")), std::string::npos);
    // An empty return means success; writing into a missing folder returns error text instead.
    EXPECT_NE(overview.ExportShownRows(Path("no-such-folder/export.csv")), "");

    overview.SetItemText(IDC_OV_FILTER, "");
    // Six rows are the header plus all five files.
    EXPECT_EQ(overview.Grid().RowTotal(), 6) << "the emptied filter brings every row back";

    // The viewer's own database keeps the archive for the next opening.
    EXPECT_TRUE(std::filesystem::exists(Path("cache/clavora/overview.db")));
}

TEST_F(OverviewWindowTest, EveryControlHasAnAccessibleName)
{
    auto window = OpenWindow(Path("archive/a.key"));
    window->OnOverview();
    COverviewWindow& overview = OpenedOverview(*window);
    for (const OverviewControl& entry : OverviewControls()) {
        SCOPED_TRACE(entry.control.id);
        EXPECT_FALSE(overview.ItemWidget(entry.control.id)->accessibleName().isEmpty());
    }
    EXPECT_EQ(overview.Grid().AccessibleHeaderRowCount(), 1);
}

// However small the user drags the overview, its controls keep a size, and none comes to lie on
// another it stood apart from: the filter field stays clear of the status line.
TEST_F(OverviewWindowTest, TheWindowStopsShrinkingBeforeControlsOverlap)
{
    auto window = OpenWindow(Path("archive/a.key"));
    window->OnOverview();
    COverviewWindow& overview = OpenedOverview(*window);
    // Records each control's rectangle at the window's normal size, for comparison after the
    // shrink.
    std::map<int, Rect> apart;
    for (const OverviewControl& entry : OverviewControls())
        apart[entry.control.id] = overview.ItemRect(entry.control.id);
    const auto overlap = [](const Rect& a, const Rect& b) {
        // The comparisons are strict, so rectangles that only touch count as apart: a.right 10 and
        // b.left 10 do not overlap.
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };

    // 1×1 is far below any workable size, so whatever limit the window keeps is what holds.
    overview.Widget()->resize(1, 1);
    QApplication::processEvents();
    for (const auto& [id, was] : apart) {
        const Rect now = overview.ItemRect(id);
        EXPECT_GT(now.Width(), 0) << id;
        EXPECT_GT(now.Height(), 0) << id;
        for (const auto& [other, otherWas] : apart) {
            // Pairs that already overlapped at full size are skipped; only controls that stood
            // apart must stay apart.
            if (other == id || overlap(was, otherWas))
                continue;
            EXPECT_FALSE(overlap(now, overview.ItemRect(other))) << id << " lies on " << other;
        }
    }
}

}  // namespace
