// Dialogs from templates: dialog units on the real font, controls by kind and their state, data
// exchange, the command routing of buttons, Enter, Esc and accelerators, the report list view,
// and the open-file dialog's filter string.
#include "platform/dialog.h"

#include "platform/file_dialog.h"
#include "platform/list_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DialogUnits, ConvertWithWindowsRounding)
{
    struct Case {
        int units, base, divisor, pixels;
    } cases[] = {
        {0, 7, 4, 0}, {1, 6, 4, 2},           // 1.5 rounds up
        {3, 6, 4, 5},                         // 4.5 rounds up
        {532, 7, 4, 931}, {356, 15, 8, 668},  // 667.5
        {-5, 6, 4, -8},                       // -7.5 rounds away from zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogUnitsToPixels(c.units, c.base, c.divisor), c.pixels) << c.units;
    // The expected values show x and width scaled by base.x / 4 and y and height by base.y / 8: 5
    // × 6 / 4 = 7.5 → 8, 21 × 13 / 8 = 34.125 → 34, 203 × 6 / 4 = 304.5 → 305, and 307 × 13 / 8 =
    // 498.875 → 499. Right and bottom are then left plus width and top plus height.
    EXPECT_EQ(MapDialogRect(5, 21, 203, 307, BaseUnits{6, 13}), (Rect{8, 34, 8 + 305, 34 + 499}));
}

// The template names a Latin face at 8 points. DialogFont must still return a font whose resolved
// family supports Simplified Chinese and which is at least 12 pixels tall.
TEST(DialogUnits, TheTemplateFontBecomesALegibleChineseFont)
{
    const QFont font = DialogFont("Tahoma", 8);
    EXPECT_GE(font.pixelSize(), 12);
    EXPECT_TRUE(QFontDatabase::writingSystems(QFontInfo(font).family())
                    .contains(QFontDatabase::SimplifiedChinese))
        << QFontInfo(font).family().toStdString();
    const BaseUnits base = MeasureBaseUnits(font);
    EXPECT_GT(base.x, 3);
    // base.y must be at least the font's pixel size, so eight vertical dialog units cover a full
    // line of text.
    EXPECT_GE(base.y, font.pixelSize());
    // A bigger font makes bigger units: layouts grow with the font instead of clipping.
    const BaseUnits bigger = MeasureBaseUnits(DialogFont("Tahoma", 16));
    EXPECT_GT(bigger.x, base.x);
    EXPECT_GT(bigger.y, base.y);
}

TEST(FileFilter, PairsOfDescriptionAndPatternsUpToTheEmptyPair)
{
    EXPECT_EQ(ParseFileFilter("Tavrix密钥文件|*.key;*.pdb|所有文件(*.*)|*.*||"),
        (std::vector<FileFilter>{
            {"Tavrix密钥文件", {"*.key", "*.pdb"}}, {"所有文件(*.*)", {"*.*"}}}));
    // Parsing stops at the first empty pair, so the filter after "||" is dropped.
    EXPECT_EQ(ParseFileFilter("Keys|*.key||Ignored|*.x||"),
        (std::vector<FileFilter>{{"Keys", {"*.key"}}}));
    // A string without the closing empty pair still yields its one complete pair.
    EXPECT_EQ(ParseFileFilter("Keys|*.key"), (std::vector<FileFilter>{{"Keys", {"*.key"}}}));
    EXPECT_TRUE(ParseFileFilter("").empty());
    // A description with no pattern after it forms no pair, so the result is empty.
    EXPECT_TRUE(ParseFileFilter("Lonely description|").empty());
}

// The IDs are consecutive from kName because Control places each control 14 dialog units below the
// last, using its distance from kName.
constexpr int kName = 100, kNotes = 101, kGo = 102, kCheck = 103, kList = 104, kLabel = 105;

// Control builds a template entry at x 10 with an 80 × 12 size and y = 10 + 14 × (id − kName).
// kCheck (103) therefore lands at y 52, the value the rectangle check uses. WS_VISIBLE is always
// added to the given style.
ControlTemplate Control(int id, ControlKind kind, const char* caption, uint32_t style)
{
    ControlTemplate control;
    control.id = id;
    control.kind = kind;
    control.caption = caption;
    control.x = 10;
    control.y = 10 + 14 * (id - kName);
    control.cx = 80;
    control.cy = 12;
    control.style = WS_VISIBLE | style;
    return control;
}

// A dialog from MakeTemplate that records, in order, each command it handles, so a test can
// compare the whole sequence. OnOK only records, while OnCancel also runs the base handler, which
// ends the dialog.
class SampleDialog : public Dialog {
public:
    SampleDialog() : Dialog(MakeTemplate())
    {
        // Only kGo and kCheck get handlers; the accelerators and the check box click reach these
        // lambdas.
        MapCommand(kGo, [this] { commands.push_back(kGo); });
        MapCommand(kCheck, [this] { commands.push_back(kCheck); });
    }
    static DialogTemplate MakeTemplate()
    {
        DialogTemplate dialog;
        dialog.caption = "Sample";
        dialog.cx = 120;
        dialog.cy = 110;
        // WS_VISIBLE is OR-ed into the template's default style rather than replacing it.
        dialog.style |= WS_VISIBLE;
        // Each style picks a variant: the multiline read-only kNotes becomes a plain text edit,
        // kGo starts disabled, kLabel is right aligned and kList is in report view.
        dialog.controls = {
            Control(kName, ControlKind::Edit, "", WS_BORDER | WS_TABSTOP),
            Control(kNotes, ControlKind::Edit, "", ES_MULTILINE | ES_READONLY),
            Control(kGo, ControlKind::PushButton, "Go", WS_TABSTOP | WS_DISABLED),
            Control(kCheck, ControlKind::CheckBox, "Check", BS_AUTOCHECKBOX),
            Control(kList, ControlKind::ListView, "", LVS_REPORT),
            Control(kLabel, ControlKind::Static, "Label", SS_RIGHT),
        };
        return dialog;
    }
    // The same two calls serve both directions; UpdateData's argument chooses whether controls are
    // read into the members or the members are written to the controls.
    void DoDataExchange(DataExchange& exchange) override
    {
        DDX_Text(exchange, kName, name);
        DDX_Text(exchange, kNotes, notes);
    }
    // The base OnOK is not called, so Enter leaves the dialog open for the keys that follow in the
    // test.
    void OnOK() override { commands.push_back(IDOK); }
    void OnCancel() override
    {
        commands.push_back(IDCANCEL);
        // The base handler ends the dialog, so Result becomes IDCANCEL and the window hides.
        Dialog::OnCancel();
    }

    // Non-empty starting values let a test see that Create writes them into the controls.
    std::string name = "初始";
    std::string notes = "line 1\nline 2";
    std::vector<int> commands;
};

TEST(Dialog, ControlsAreMadeByKindAtTheirDialogUnitPlace)
{
    SampleDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(qobject_cast<QLineEdit*>(dialog.ItemWidget(kName)));
    auto* notes = qobject_cast<QPlainTextEdit*>(dialog.ItemWidget(kNotes));
    ASSERT_TRUE(notes);
    EXPECT_TRUE(notes->isReadOnly());
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.ItemWidget(kLabel))->alignment() & Qt::AlignRight,
        Qt::AlignRight);
    EXPECT_FALSE(dialog.IsItemEnabled(kGo));
    // kCheck sits at dialog-unit rectangle (10, 52, 80, 12), mapped on the dialog's own measured
    // base units.
    EXPECT_EQ(dialog.ItemRect(kCheck), MapDialogRect(10, 52, 80, 12, dialog.DialogBaseUnits()));
    // The client width is the template's 120 units mapped with the same base units.
    EXPECT_EQ(dialog.ClientRect().Width(),
        MapDialogRect(0, 0, 120, 110, dialog.DialogBaseUnits()).Width());
    EXPECT_EQ(dialog.Widget()->windowTitle().toStdString(), "Sample");
    // The push button's caption also becomes its accessible name.
    EXPECT_EQ(dialog.ItemWidget(kGo)->accessibleName().toStdString(), "Go");
}

TEST(Dialog, DataExchangeGoesBothWays)
{
    SampleDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.ItemText(kName), "初始");  // the initialisation exchanged to the controls
    EXPECT_EQ(dialog.ItemText(kNotes), "line 1\nline 2");
    // Writing to the control leaves the member unchanged until UpdateData(true) copies the
    // controls back into the members.
    dialog.SetItemText(kName, "改过");
    EXPECT_EQ(dialog.name, "初始");
    dialog.UpdateData(true);
    EXPECT_EQ(dialog.name, "改过");
    dialog.notes = "other";
    dialog.UpdateData(false);
    EXPECT_EQ(dialog.ItemText(kNotes), "other");
}

TEST(Dialog, EnterEscButtonsAndAcceleratorsSendCommands)
{
    SampleDialog dialog;
    // Ctrl+G maps to kGo and Ctrl+K to kCheck. The window is then made active so the key clicks
    // reach its shortcuts.
    dialog.AddAccelerator("Ctrl+G", kGo);
    dialog.AddAccelerator("Ctrl+K", kCheck);
    ASSERT_TRUE(dialog.Create());
    QWidget* window = dialog.Widget();
    window->activateWindow();
    QApplication::setActiveWindow(window);

    // Enter goes straight to the single-line edit and still arrives as IDOK through OnOK, rather
    // than being consumed by the edit.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.ItemWidget(kName), &enter);
    EXPECT_EQ(dialog.commands, (std::vector<int>{IDOK}));

    QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);  // Go is disabled: nothing
    EXPECT_EQ(dialog.commands, (std::vector<int>{IDOK}));
    dialog.EnableItem(kGo, true);
    QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
    // The click toggles the auto check box, so the state reads 1. It also sends kCheck as a
    // command, which is why kCheck appears in the list even though Ctrl+K is ignored later.
    static_cast<QAbstractButton*>(dialog.ItemWidget(kCheck))->click();
    EXPECT_EQ(dialog.IsButtonChecked(kCheck), 1);
    dialog.ShowItem(kCheck, false);
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);  // hidden: nothing
    EXPECT_EQ(dialog.commands, (std::vector<int>{IDOK, kGo, kCheck}));

    // Escape in the edit runs OnCancel. That records IDCANCEL and then closes the window through
    // the base handler.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog.ItemWidget(kName), &esc);
    EXPECT_EQ(dialog.commands.back(), IDCANCEL);
    EXPECT_EQ(dialog.Result(), IDCANCEL);
    EXPECT_FALSE(window->isVisible());
}

// A custom control whose class name is not registered makes Create fail without leaving a window,
// and DoModal then reports -1.
TEST(Dialog, ACustomControlOfAnUnknownClassFailsTheDialog)
{
    DialogTemplate broken = SampleDialog::MakeTemplate();
    ControlTemplate custom = Control(200, ControlKind::Custom, "", WS_BORDER);
    custom.className = "NoSuchClass";
    broken.controls.push_back(custom);
    Dialog dialog(broken);
    EXPECT_FALSE(dialog.Create());
    EXPECT_FALSE(dialog.Exists());
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST(ListViewControl, ColumnsAndItemsInReportView)
{
    SampleDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ListView* list = dialog.ListViewItem(kList);
    ASSERT_NE(list, nullptr);
    // ListViewItem returns null for a control that is not a list view.
    EXPECT_EQ(dialog.ListViewItem(kName), nullptr);
    EXPECT_EQ(list->ColumnCount(), 0);
    // InsertColumn returns where the column landed. Index 5 with one column appends at 1, and the
    // later insert at 1 pushes that 250-wide column to index 2.
    EXPECT_EQ(list->InsertColumn(0, "ID", LVCFMT_LEFT, 30), 0);
    EXPECT_EQ(list->InsertColumn(5, "名称", LVCFMT_LEFT, 250), 1);
    EXPECT_EQ(list->InsertColumn(1, "中间", LVCFMT_RIGHT, 60), 1);
    EXPECT_EQ(list->ColumnCount(), 3);
    EXPECT_EQ(list->ColumnTitle(2), "名称");
    EXPECT_EQ(list->ColumnWidth(2), 250);
    EXPECT_EQ(list->ColumnWidth(0), 30);

    // Items follow the same rule: 9 appends "33" at 1, and inserting "1" at 0 moves "16" to row 1
    // and "33" to row 2. Row 3 and column 3 are out of range, so SetItemText returns false.
    EXPECT_EQ(list->InsertItem(0, "16"), 0);
    EXPECT_EQ(list->InsertItem(9, "33"), 1);
    EXPECT_EQ(list->InsertItem(0, "1"), 0);
    EXPECT_TRUE(list->SetItemText(1, 2, "扫描器"));
    EXPECT_FALSE(list->SetItemText(3, 0, "no such item"));
    EXPECT_FALSE(list->SetItemText(0, 3, "no such column"));
    EXPECT_EQ(list->ItemCount(), 3);
    EXPECT_EQ(list->ItemText(1, 0), "16");
    EXPECT_EQ(list->ItemText(1, 2), "扫描器");
    EXPECT_EQ(list->ItemText(2, 0), "33");
    // Clearing the items keeps the three columns.
    list->DeleteAllItems();
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_EQ(list->ColumnCount(), 3);
}

}  // namespace
