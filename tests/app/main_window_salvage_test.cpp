// The readable part of a damaged key in the main window: the refusal box offers it only for a file
// a container recognised, and the key then shows in grey under the warning line with the damage,
// with no card or floppy copy to be made; Refresh refuses the file again.
#include "main_window_fixture.h"

#include "app/resource_ids.h"
#include "present/key_grid.h"
#include "present/key_rows.h"
#include "present/string_table.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {

COLORREF ValueColour(const CGridCtrl& grid, KeyRow row)
{
    CellData cell;
    cell.row = row - ROW_GENERAL;
    cell.column = 1;
    cell.mask = GCF_FGCOLOR;
    EXPECT_TRUE(grid.FetchCell(cell));
    return cell.textColor;
}

class MainWindowSalvageTest : public MainWindowTest {
protected:
    // Shows path through trigger and answers the refusal box with the readable-part button when
    // salvage is set (else OK); returns whether the box offered that button.
    static bool AnswerRefusal(const std::function<void()>& trigger, bool salvage)
    {
        bool offered = false;
        const bool boxShown = AnswerModal<QMessageBox>(trigger, [&](QMessageBox& box) {
            QAbstractButton* readable = nullptr;
            for (QAbstractButton* button : box.buttons())
                if (button->text().toStdString() == LoadText(IDS_SHOW_READABLE_PART))
                    readable = button;
            offered = readable != nullptr;
            if (salvage && readable)
                readable->click();
            else
                box.accept();
        });
        EXPECT_TRUE(boxShown);
        return offered;
    }
};

TEST_F(MainWindowSalvageTest, TheReadablePartOfADamagedKeyShowsUnverified)
{
    InstallCardTemplate();
    auto window = OpenWindow();
    window->OpenKeyFile(Sample("legacy.key"));
    const std::string serial = GetRowValue(window->Grid(), ROW_SERIAL);
    ASSERT_FALSE(serial.empty());
    const Rect gridPlace = window->ItemRect(IDC_KEY_GRID);

    // The damaged sample is the legacy sample with a changed checksum.
    EXPECT_TRUE(AnswerRefusal([&] { window->OpenKeyFile(Sample("damaged-checksum.key")); }, true));
    EXPECT_TRUE(window->IsItemVisible(IDC_DAMAGE_WARNING));
    const std::string warning = window->ItemText(IDC_DAMAGE_WARNING);
    EXPECT_TRUE(warning.starts_with(
        std::string(LoadText(IDS_DAMAGED_KEY_WARNING)) + "legacy checksum mismatch"))
        << warning;
    EXPECT_EQ(GetRowValue(window->Grid(), ROW_SERIAL), serial);
    EXPECT_EQ(ValueColour(window->Grid(), ROW_SERIAL), COLORREF{0x00808080});
    for (int id : {IDC_PRINT, IDC_COPY_TO_FLOPPY, IDC_COPY_AFTER_PRINT})
        EXPECT_FALSE(window->IsItemEnabled(id)) << id;
    EXPECT_TRUE(window->IsItemEnabled(IDC_REFRESH));
    // The grid moved down below the line.
    EXPECT_GE(window->ItemRect(IDC_KEY_GRID).top, window->ItemRect(IDC_DAMAGE_WARNING).bottom);
    EXPECT_EQ(window->ItemRect(IDC_KEY_GRID).bottom, gridPlace.bottom);

    // Refresh reads the file again, and it is refused again with the same offer.
    EXPECT_TRUE(AnswerRefusal([&] { window->OnRefresh(); }, false));
    EXPECT_FALSE(window->IsItemVisible(IDC_DAMAGE_WARNING));
    EXPECT_EQ(window->ItemRect(IDC_KEY_GRID), gridPlace);
    EXPECT_EQ(GetRowValue(window->Grid(), ROW_SERIAL), "");

    // A sound key afterwards is drawn in the grid's own colour, with its card.
    window->OpenKeyFile(Sample("legacy.key"));
    EXPECT_EQ(ValueColour(window->Grid(), ROW_SERIAL), window->Grid().TextColor());
    EXPECT_TRUE(window->IsItemEnabled(IDC_PRINT));
}

TEST_F(MainWindowSalvageTest, AFileNoContainerRecognisesHasNoReadablePartToOffer)
{
    auto window = OpenWindow();
    const std::string noise = WriteFile("noise.key", std::string(300, '\x5A'));
    EXPECT_FALSE(AnswerRefusal([&] { window->OpenKeyFile(noise); }, true));
    EXPECT_FALSE(window->IsItemVisible(IDC_DAMAGE_WARNING));
    EXPECT_TRUE(
        AnswerRefusal([&] { window->OpenKeyFile(Sample("damaged-check-word.key")); }, false));
    EXPECT_FALSE(window->IsItemVisible(IDC_DAMAGE_WARNING));
}

}  // namespace
