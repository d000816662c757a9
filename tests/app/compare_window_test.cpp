// The compare window through the real main window: the ways to it (the window menu item, Ctrl+D
// with the open-file dialog, a drop with Ctrl held) and when they are closed, the grid it shows
// for a pair of keys — what assistive technology reads on it — and its independence from the
// main window's stepping.
#include "main_window_fixture.h"

#include "app/compare_dialog.h"
#include "app/resource_ids.h"
#include "present/key_grid.h"
#include "present/key_rows.h"
#include "present/string_table.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <ostream>

namespace {

struct GridRow {
    std::string caption, a, b;
    friend bool operator==(const GridRow&, const GridRow&) = default;
};

std::vector<GridRow> Rows(CCompareGrid& grid)
{
    std::vector<GridRow> rows;
    for (int row = 1; row < grid.RowTotal(); ++row)
        rows.push_back({grid.CellText(row, 0), grid.CellText(row, 1), grid.CellText(row, 2)});
    return rows;
}

void PrintTo(const GridRow& row, std::ostream* out)
{
    *out << "{" << row.caption << " | " << row.a << " | " << row.b << "}";
}

std::string WithYear(std::string date, const std::string& year, const std::string& next)
{
    if (size_t at = date.find(year); at != std::string::npos)
        date.replace(at, year.size(), next);
    return date;
}

// What a screen reader hears for a cell beyond its text.
std::string Description(CCompareDialog& compare, int row, int column)
{
    QAccessibleInterface* grid =
        QAccessible::queryAccessibleInterface(compare.ItemWidget(IDC_COMPARE_GRID));
    if (!grid || !grid->tableInterface())
        return "(no table)";
    QAccessibleInterface* cell = grid->tableInterface()->cellAt(row, column);
    return cell ? cell->text(QAccessible::Description).toStdString() : "(no cell)";
}

class CompareWindowTest : public MainWindowTest {
protected:
    QAction* CompareItem(CMainDialog& window)
    {
        for (QAction* item : window.Widget()->actions())
            if (item->text().toStdString() == LoadText(IDS_COMPARE_MENU))
                return item;
        return nullptr;
    }

    void DropOnto(CMainDialog& window, const std::string& path, Qt::KeyboardModifiers keys)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(window.Widget(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(window.Widget(), &drop);
    }
};

TEST_F(CompareWindowTest, ComparingNeedsAKeyOnScreen)
{
    auto window = OpenWindow();
    QAction* item = CompareItem(*window);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    // Ctrl+D asks for nothing while there is nothing to compare with.
    EXPECT_FALSE(AnswerModal<QFileDialog>(
        [&] { window->SendCommand(ID_COMPARE_KEYS); }, [](QFileDialog& d) { d.reject(); }));

    window->ShowKeyFile(Sample("full-tree.key"));
    EXPECT_TRUE(item->isEnabled());
    AnswerModal<QMessageBox>([&] { window->ShowKeyFile(Sample("damaged-checksum.key")); },
        [](QMessageBox& box) { box.accept(); });
    EXPECT_FALSE(item->isEnabled());
    // Without a key on screen a drop with Ctrl held opens the key as any drop does.
    DropOnto(*window, Sample("legacy.key"), Qt::ControlModifier);
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Sample("legacy.key"));
    EXPECT_EQ(window->CompareWindow(), nullptr);
    EXPECT_TRUE(item->isEnabled());
}

TEST_F(CompareWindowTest, CtrlDComparesTheKeyOnScreenWithTheChosenFile)
{
    // The key in a folder of its own with one other key, for stepping to.
    std::filesystem::create_directories(Path("keys"));
    std::filesystem::copy_file(Sample("full-tree.key"), Path("keys/full-tree.key"));
    std::filesystem::copy_file(Sample("legacy.key"), Path("keys/legacy.key"));
    auto window = OpenWindow(Path("keys/full-tree.key"));
    EXPECT_TRUE(AnswerModal<QFileDialog>([&] { window->SendCommand(ID_COMPARE_KEYS); },
        [&](QFileDialog& dialog) {
            dialog.setDirectory(QString::fromStdString(Sample("")));
            dialog.findChild<QLineEdit*>("fileNameEdit")->setText("full-tree-renewal.key");
            static_cast<QDialog&>(dialog).accept();
        }));
    CCompareDialog* compare = window->CompareWindow();
    ASSERT_NE(compare, nullptr);
    ASSERT_TRUE(compare->Exists());
    EXPECT_EQ(compare->Widget()->windowTitle().toStdString(), "比较密钥");
    EXPECT_EQ(compare->ItemText(IDC_COMPARE_SUMMARY), "10 处不同");
    EXPECT_TRUE(compare->IsButtonChecked(IDC_ONLY_DIFFERENCES));

    CCompareGrid& grid = compare->Grid();
    EXPECT_EQ(grid.CellText(0, 0), "字段");
    EXPECT_EQ(grid.CellText(0, 1), "full-tree.key");
    EXPECT_EQ(grid.CellText(0, 2), "full-tree-renewal.key");
    EXPECT_EQ(Description(*compare, 0, 1), Path("keys/full-tree.key"));
    EXPECT_EQ(Description(*compare, 0, 2), Sample("full-tree-renewal.key"));
    EXPECT_EQ(grid.TitleTipText(0, 2), Sample("full-tree-renewal.key"));

    // Only the differing rows, under the headings of their sections (dates as the locale writes
    // them, so taken from the main window).
    const std::string created = GetRowValue(window->Grid(), ROW_CREATED);
    const std::string expiry = GetRowValue(window->Grid(), ROW_EXPIRY);
    std::vector<GridRow> differing = {{"", "普通", ""}, {"创建日期", created, ""},
        {"请求 GUID", "{6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8}",
            "{A7E3C1D2-5B4F-4E60-9A81-2C3D4E5F6071}"},
        {"父系 GUID", "{0B9C8D7E-6F50-4142-A3B4-C5D6E7F80912}",
            "{6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8}"},
        {"分类", "新的", "延长"}, {"", "许可", ""}, {"到期时间", expiry, ""},
        {"许可数量", "50", "100"}, {"", "产品", ""},
        {"33 Tavrix 更新程序", "中 - 不含网络功能", "全功能"},
        {"39 Tavrix 扫描器 Linux 版", "(无)", "全功能"}, {"", "限制", ""}, {"1 节点", "50", "100"},
        {"", "信息", ""},
        {"授权信息", "本密钥授权在 50 台计算机上使用 Tavrix 防病毒软件。",
            "本密钥授权在 100 台计算机上使用 Tavrix 防病毒软件。"}};
    // The renewal's dates are a year on.
    differing[1].b = WithYear(created, "2025", "2026");
    differing[6].b = WithYear(expiry, "2026", "2027");
    EXPECT_EQ(Rows(grid), differing);
    for (int row = 1; row < grid.RowTotal(); ++row) {
        SCOPED_TRACE(grid.CellText(row, 0));
        const bool heading = grid.CellText(row, 0).empty();
        EXPECT_EQ(Description(*compare, row, 0), heading ? "" : "不同");
        EXPECT_EQ(grid.RowDiffers(row), !heading);
    }

    // Unticked: every row of both keys, the equal ones without the mark.
    compare->CheckButton(IDC_ONLY_DIFFERENCES, 0);
    compare->SendCommand(IDC_ONLY_DIFFERENCES);
    const std::vector<GridRow> all = Rows(grid);
    // The 39 grid rows (no card template here), the heading and the 4 products of both, the
    // heading and the 3 limits, the heading and the 2 panes.
    EXPECT_EQ(all.size(), 39u + 1 + 4 + 1 + 3 + 1 + 2);
    EXPECT_EQ(all[4], (GridRow{"序列号", "0038-0A1B2C-0000C3D4", "0038-0A1B2C-0000C3D4"}));
    EXPECT_FALSE(grid.RowDiffers(5));
    EXPECT_EQ(Description(*compare, 5, 0), "");
    int marked = 0;
    for (int row = 1; row < grid.RowTotal(); ++row)
        marked += grid.RowDiffers(row) ? 1 : 0;
    EXPECT_EQ(marked, 10);

    // Stepping in the main window leaves the comparison as it is.
    window->OnNext();
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Path("keys/legacy.key"));
    EXPECT_EQ(grid.CellText(0, 1), "full-tree.key");
    EXPECT_EQ(Rows(grid), all);
}

TEST_F(CompareWindowTest, ACtrlDropComparesAndAPlainDropOpens)
{
    auto window = OpenWindow(Sample("full-tree.key"));
    DropOnto(*window, Sample("full-tree.key"), Qt::ControlModifier);
    CCompareDialog* compare = window->CompareWindow();
    ASSERT_NE(compare, nullptr);
    // The key with itself: the same, every row shown, none marked.
    EXPECT_EQ(compare->ItemText(IDC_COMPARE_SUMMARY), "相同");
    EXPECT_FALSE(compare->IsButtonChecked(IDC_ONLY_DIFFERENCES));
    EXPECT_EQ(compare->Grid().RowTotal(), 1 + 39 + 1 + 3 + 1 + 3 + 1 + 2);
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Sample("full-tree.key"));

    // A second pair goes to the same window; a file no container accepts is reported instead.
    DropOnto(*window, Sample("legacy.key"), Qt::ControlModifier);
    EXPECT_EQ(window->CompareWindow(), compare);
    EXPECT_EQ(compare->Grid().CellText(0, 2), "legacy.key");
    std::string reported;
    EXPECT_TRUE(AnswerModal<QMessageBox>(
        [&] { DropOnto(*window, Sample("damaged-checksum.key"), Qt::ControlModifier); },
        [&](QMessageBox& box) {
            reported = box.detailedText().toStdString();
            box.accept();
        }));
    EXPECT_NE(reported.find("checksum"), std::string::npos) << reported;
    EXPECT_EQ(compare->Grid().CellText(0, 2), "legacy.key");

    DropOnto(*window, Sample("znkf.key"), Qt::NoModifier);
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Sample("znkf.key"));
}

}  // namespace
