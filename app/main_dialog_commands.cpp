// The main window's commands: showing a key, Open, Next, Previous, Refresh, the floppy copy,
// Print and the enable check box.
#include "app/main_dialog.h"

#include "app/floppy.h"
#include "app/resource_ids.h"
#include "app/startup.h"
#include "app/status_box.h"
#include "card/card_output.h"
#include "keyfile/key_file.h"
#include "platform/file_dialog.h"
#include "platform/list_view.h"
#include "platform/message_box.h"
#include "platform/print_dialog.h"
#include "platform/replace_file.h"
#include "present/card_template.h"
#include "present/key_grid.h"
#include "present/key_rows.h"
#include "present/string_table.h"

#include <sys/stat.h>

#include <cerrno>
#include <initializer_list>

namespace {

// The rows the enable check box opens for typing: the customer's details, then the reseller.
constexpr int kCustomerRows[] = {ROW_COMPANY, ROW_NAME, ROW_COUNTRY, ROW_CITY, ROW_ADDRESS,
    ROW_PHONE, ROW_FAX, ROW_EMAIL, ROW_RESELLER};

// The pattern with its "%s" slots filled in order.
std::string WithNames(std::string_view pattern, std::initializer_list<std::string> names)
{
    std::string text(pattern);
    size_t from = 0;
    for (const std::string& name : names) {
        const size_t slot = text.find("%s", from);
        if (slot == std::string::npos)
            break;
        text.replace(slot, 2, name);
        from = slot + name.size();
    }
    return text;
}

std::string WithName(std::string_view pattern, const std::string& name)
{
    return WithNames(pattern, {name});
}

void Fill(ListView* list, const std::vector<ListItem>& items)
{
    if (!list)
        return;
    list->DeleteAllItems();
    for (const ListItem& item : items) {
        const int row = list->InsertItem(list->ItemCount(), item[0]);
        list->SetItemText(row, 1, item[1]);
        list->SetItemText(row, 2, item[2]);
    }
}

}  // namespace

void CMainDialog::ShowKeyFile(const std::string& path)
{
    UpdateData(true);
    const std::string temporaryCopy = KeyTempCopyPath();
    const bool copied = MakeKeyTempCopy(path.c_str());
    const int copyError = errno;
    const PresentResult result = Present(path, KeyReading::Checked);
    if (result.status == PresentStatus::NoFile)
        return;
    if (path != temporaryCopy)
        NoteKeyCopy(copied ? 0 : copyError);
    FillLists();
    if (result.status == PresentStatus::Refused) {
        // The previous key's texts leave the screen before the box says that this file is none.
        UpdateData(false);
        SetShownKey(ShownKey::None);
        if (ShowRefusal(result))
            ShowSalvagedKey(path);
        return;
    }
    SetShownKey(ShownKey::Checked);
    UpdateData(false);
}

PresentResult CMainDialog::Present(const std::string& path, KeyReading reading)
{
    const std::optional<Profile> cardTemplate =
        cardTemplatePresent_ ? LoadCardTemplate(cardTemplatePath_) : std::nullopt;
    const std::string temporaryCopy = KeyTempCopyPath();
    return PresentKeyFile(view_, path,
        PresentContext{cardTemplate ? &*cardTemplate : nullptr, temporaryCopy, reading});
}

void CMainDialog::FillLists()
{
    Fill(ListViewItem(IDC_PRODUCTS), view_.products);
    Fill(ListViewItem(IDC_LIMITS), view_.limits);
}

void CMainDialog::BuildFolderList(const std::string& path)
{
    folders_.Build(path);
    UpdateCommandStates();
}

void CMainDialog::OpenKeyFile(const std::string& path)
{
    ShowKeyFile(path);
    BuildFolderList(path);
}

void CMainDialog::OnOpen()
{
    std::string floppyKey;
    const int floppyKeys = ProbeFloppy(floppyKey);
    if (floppyKeys == 1) {
        OpenKeyFile(floppyKey);
        return;
    }
    if (std::optional<std::string> chosen = AskForKeyFile(floppyKeys > 1))
        OpenKeyFile(*chosen);
}

std::optional<std::string> CMainDialog::AskForKeyFile(bool startOnFloppy)
{
    OpenFileOptions options;
    options.filter = LoadText(IDS_KEY_FILE_FILTER);
    options.defaultExtension = LoadText(IDS_KEY_DEFAULT_EXT);
    if (startOnFloppy)
        options.initialFolder = FloppyFolder();
    return ShowOpenFileDialog(this, options);
}

void CMainDialog::OnNext()
{
    if (std::optional<std::string> path = folders_.Next())
        ShowKeyFile(*path);
}

void CMainDialog::OnPrevious()
{
    if (std::optional<std::string> path = folders_.Previous())
        ShowKeyFile(*path);
}

// The views are rebuilt from the copy taken when the key was opened; the path stays the key's.
void CMainDialog::OnRefresh()
{
    if (const std::string problem = KeyCopyProblem(); !problem.empty()) {
        ShowMessageBox(this, problem, LoadText(IDS_APP_TITLE), MB_OK | MB_ICONWARNING);
        return;
    }
    ShowKeyFile(KeyTempCopyPath());
}

void CMainDialog::NoteKeyCopy(int error)
{
    keyCopyError_ = error;
    // A copy of the key shown before must not stand in for this one.
    if (error != 0)
        RemoveKeyTempCopy();
}

std::string CMainDialog::KeyCopyProblem() const
{
    int error = keyCopyError_;
    struct stat copy { };
    if (error == 0 && !view_.currentPath.empty() && stat(KeyTempCopyPath().c_str(), &copy) != 0)
        error = errno;
    if (error == 0)
        return {};
    return WithNames(LoadText(IDS_KEY_COPY_FAILED), {KeyTempCopyPath(), SystemMessage(error)});
}

void CMainDialog::CopyToFloppy()
{
    UpdateData(true);
    CStatusBox status(this);
    status.Create();
    const std::string& path = view_.currentPath;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    status.SetText(WithName(LoadText(IDS_COPYING_TO_FLOPPY), name));
    // Without the copy taken when the key was opened there is nothing to put on the floppy: the
    // box says which file is missing and why, not the bare "no such file" of the copy.
    std::string failure = KeyCopyProblem();
    const std::string details =
        WithNames(LoadText(IDS_FLOPPY_COPY_DETAILS), {FloppyFolder(), name});
    if (failure.empty())
        failure = CopyFileToFloppy(KeyTempCopyPath(), name);
    if (!failure.empty())
        ShowMessageBox(this, failure, LoadText(IDS_ERROR_TITLE), MB_OK | MB_ICONINFORMATION, details);
    status.DestroyWindow();
}

void CMainDialog::OnPrint()
{
    {
        CStatusBox status(this);
        status.Create();
        status.SetText(WithName(LoadText(IDS_PRINTING_CARD), view_.currentPath));
        PrintCard();
    }
    if (IsButtonChecked(IDC_COPY_AFTER_PRINT))
        CopyToFloppy();
}

void CMainDialog::PrintCard()
{
    UpdateData(true);
    // Read at each print, so that a template edited since start-up prints as it is now.
    std::optional<Profile> cardTemplate = LoadCardTemplate(cardTemplatePath_);
    if (!cardTemplate)
        return;
    std::unique_ptr<PrinterSurface> printer = ShowPrintDialog(nullptr, card::kCardDocumentName);
    if (printer)
        card::PrintCardPage(*printer, *cardTemplate, card::GridRowValues(view_.grid));
}

void CMainDialog::OnEnable()
{
    const bool editable = IsButtonChecked(IDC_ENABLE);
    for (int row : kCustomerRows)
        SetRowReadOnly(view_.grid, row, !editable);
}
