// The folder overview window: its template, the scan's rows taken in on a timer, the filter,
// the export, refresh and stop.
#include "app/overview_window.h"

#include "archive/audit_csv.h"
#include "present/card_template.h"
#include "keyfile/key_file.h"
#include "platform/app_paths.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/private_folder.h"
#include "platform/single_instance.h"
#include "present/string_table.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <initializer_list>

namespace {

constexpr Anchors L_T{true, true, false, false};
constexpr Anchors T_R{false, true, true, false};
constexpr Anchors L_B{true, false, false, true};
constexpr Anchors L_R_B{true, false, true, true};
constexpr Anchors L_T_R_B{true, true, true, true};

// The widths of the columns in dialog units (quarters of an average character).
constexpr int kColumnWidths[kOverviewColumnCount] = {
    130, 40, 62, 92, 34, 44, 46, 46, 38, 38, 90, 120, 80, 60};

// The grid grows by steps of rows within a time slice per poll, so the user interface thread
// stays free for input and painting between polls.
constexpr size_t kRowsPerStep = 500;
constexpr auto kPollBudget = std::chrono::milliseconds(15);

OverviewControl Control(int id, ControlKind kind, int caption, int x, int y, int cx, int cy,
    uint32_t style, Anchors anchors, int accessibleName = 0)
{
    return OverviewControl{MakeControl(id, kind, caption ? std::string(LoadText(caption)) : "", x,
                               y, cx, cy, style,
                               accessibleName ? std::string(LoadText(accessibleName)) : ""),
        anchors};
}

std::vector<OverviewControl> MakeControls()
{
    using K = ControlKind;
    std::vector<OverviewControl> controls = {
        Control(IDC_OV_SUBFOLDERS, K::CheckBox, IDS_OVERVIEW_SUBFOLDERS, 5, 5, 80, 12,
            BS_AUTOCHECKBOX | WS_TABSTOP, L_T),
        Control(IDC_OV_FILTER_LABEL, K::Static, IDS_OVERVIEW_FILTER, 88, 7, 26, 9, SS_RIGHT, L_T),
        Control(IDC_OV_FILTER, K::Edit, 0, 116, 5, 120, 12,
            WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, L_T, IDS_OVERVIEW_FILTER_NAME),
        Control(IDC_OV_EXPORT, K::PushButton, IDS_OVERVIEW_EXPORT, 490, 4, 50, 14, WS_TABSTOP,
            T_R),
        Control(IDC_OV_REFRESH, K::PushButton, IDS_OVERVIEW_REFRESH, 545, 4, 50, 14, WS_TABSTOP,
            T_R),
        Control(IDC_OV_GRID, K::Custom, 0, 5, 22, 590, 256, WS_BORDER | WS_TABSTOP, L_T_R_B,
            IDS_OVERVIEW_TABLE_NAME),
        Control(IDC_OV_PROGRESS, K::ProgressBar, 0, 5, 283, 150, 11, 0, L_B,
            IDS_OVERVIEW_PROGRESS_NAME),
        Control(IDC_OV_STOP, K::PushButton, IDS_OVERVIEW_STOP, 160, 282, 40, 13, WS_TABSTOP, L_B),
        Control(IDC_OV_STATUS, K::Static, 0, 205, 284, 390, 10, 0, L_R_B,
            IDS_OVERVIEW_STATUS_NAME),
    };
    for (OverviewControl& entry : controls)
        if (entry.control.id == IDC_OV_GRID)
            entry.control.className = GRID_WINDOW_CLASS;
    return controls;
}

// A text of the string table with %1, %2, … replaced by the arguments.
std::string Fill(int textId, std::initializer_list<std::string> arguments)
{
    std::string text(LoadText(textId));
    int number = 1;
    for (const std::string& argument : arguments) {
        const std::string slot = "%" + std::to_string(number++);
        if (size_t at = text.find(slot); at != std::string::npos)
            text.replace(at, slot.size(), argument);
    }
    return text;
}

std::string Count(size_t value) { return std::to_string(value); }

}  // namespace

const std::vector<OverviewControl>& OverviewControls()
{
    static const std::vector<OverviewControl> controls = MakeControls();
    return controls;
}

DialogTemplate OverviewTemplate()
{
    DialogTemplate overview = SizableWindowTemplate(IDD_OVERVIEW,
        std::string(LoadText(IDS_OVERVIEW_TITLE)), Size{600, 300}, OverviewControls());
    overview.exStyle = WS_EX_APPWINDOW;
    return overview;
}

std::string OverviewDatabasePath()
{
    const std::string copy = KeyTempCopyPath();
    const std::string folder = copy.substr(0, copy.find_last_of('/'));
    MakePrivateFolder(folder);
    return folder + "/overview.db";
}

COverviewWindow::COverviewWindow(Window* owner, OpenKey open)
    : Dialog(OverviewTemplate(), owner), open_(std::move(open))
{
    RegisterGridWindowClass();
    MapCommand(IDC_OV_REFRESH, [this] { OnRefresh(); });
    MapCommand(IDC_OV_STOP, [this] { OnStop(); });
    MapCommand(IDC_OV_EXPORT, [this] { OnExport(); });
    MapCommand(IDC_OV_SUBFOLDERS, [this] { OnRefresh(); });
    MapCommand(IDC_OV_FILTER, [this] { OnFilterChanged(); });
    AddAccelerator("F5", IDC_OV_REFRESH);
    grid_.SetOpenHandler([this](const std::string& path) {
        if (open_)
            open_(path);
    });
}

// The scan's thread must be gone before the table it fills.
COverviewWindow::~COverviewWindow() { scan_.reset(); }

void COverviewWindow::DoDataExchange(DataExchange& exchange)
{
    Dialog::DoDataExchange(exchange);
    BindToDialogItem(exchange, IDC_OV_GRID, grid_);
}

bool COverviewWindow::OnInitDialog()
{
    Dialog::OnInitDialog();
    CheckButton(IDC_OV_SUBFOLDERS, 1);
    SetUpColumns();
    layout_.AddControls(*this, OverviewControls());
    // Smaller than this, the controls would shrink to nothing and pile on each other: the filter
    // field onto the status line.
    SetMinimumClientSize(layout_.SmallestClient());
    return true;
}

void COverviewWindow::SetUpColumns()
{
    // The header row was made before the grid had the dialog's font; it takes the height of the
    // rows made since.
    grid_.SetRowHeight(0, grid_.DefaultRowHeight());
    for (int column = 0; column < kOverviewColumnCount; ++column)
        grid_.SetColumnWidth(
            column, DialogUnitsToPixels(kColumnWidths[column], DialogBaseUnits().x, 4));
}

bool COverviewWindow::ShowFolder(const std::string& folder)
{
    EndScan();
    if (!Exists() && !Create())
        return false;
    BringToFront(*Widget());
    folder_ = folder;
    SetCaption(std::string(LoadText(IDS_OVERVIEW_TITLE)) + folder_);
    StartScan();
    return true;
}

void COverviewWindow::StartScan()
{
    EndScan();
    table_.Clear();
    grid_.ClearSelection();
    grid_.SetFocusedCell(-1, -1);
    grid_.ShowTableRows();
    skipped_.clear();
    stopped_ = false;
    error_.clear();

    AuditSettings settings;
    settings.roots = {folder_};
    settings.recursive = IsButtonChecked(IDC_OV_SUBFOLDERS) != 0;
    settings.databasePath = OverviewDatabasePath();
    // The card template the viewer uses, so that a row says what the main window would show.
    const std::optional<std::string> cardTemplate = FindCardTemplate();
    scan_ = std::make_unique<OverviewScan>(std::move(settings),
        cardTemplate ? LoadCardTemplate(*cardTemplate) : std::nullopt, folder_);

    ShowItem(IDC_OV_PROGRESS, true);
    ShowItem(IDC_OV_STOP, true);
    EnableItem(IDC_OV_STOP, true);
    SetItemProgress(IDC_OV_PROGRESS, 0, 0);
    SetTimer(OVERVIEW_POLL_TIMER, kOverviewPollMilliseconds);
    ShowScanState();
}

void COverviewWindow::EndScan()
{
    scan_.reset();
    pendingRows_.clear();
    KillTimer(OVERVIEW_POLL_TIMER);
}

void COverviewWindow::OnTimer(uintptr_t timerId)
{
    if (timerId == OVERVIEW_POLL_TIMER)
        TakeScanRows();
}

void COverviewWindow::TakeScanRows()
{
    if (scan_) {
        // Room for the files found so far is made when the first rows come; rows come while the
        // walk goes on, and the grid's cells never move as it grows past that.
        const OverviewProgress progress = scan_->Progress();
        if (progress.read > 0 && size_t(grid_.RowTotal()) <= 1)
            grid_.ReserveRows(int(std::min<size_t>(progress.found, INT32_MAX - 1)) + 1);
        if (OverviewRows rows = scan_->TakeRows(); !rows.empty())
            pendingRows_.push_back(std::move(rows));
        for (SkippedFolder& skipped : scan_->TakeSkippedFolders())
            skipped_.push_back(std::move(skipped));
    }
    // The table and the grid catch up with the scan a slice at a time; a large batch (a folder
    // served by the database comes at tens of thousands of rows a poll) spreads over polls, but
    // every poll brings some rows, however busy the machine.
    const auto start = std::chrono::steady_clock::now();
    const bool behind = !pendingRows_.empty() || !grid_.ShowsAllRows();
    while (!pendingRows_.empty() || !grid_.ShowsAllRows()) {
        if (!pendingRows_.empty()) {
            table_.Append(pendingRows_.front(), kRowsPerStep);
            if (pendingRows_.front().empty())
                pendingRows_.pop_front();
        }
        grid_.ShowTableRows(kRowsPerStep);
        if (std::chrono::steady_clock::now() - start >= kPollBudget)
            break;
    }
    // The scan's end, with all its rows anew, is taken in a poll of its own.
    if (behind || !pendingRows_.empty() || !grid_.ShowsAllRows()) {
        ShowScanState();
        return;
    }
    if (!scan_) {
        KillTimer(OVERVIEW_POLL_TIMER);
        return;
    }
    std::optional<OverviewOutcome> outcome = scan_->TakeOutcome();
    if (!outcome) {
        ShowScanState();
        return;
    }
    // The final records carry what only the whole archive tells (the same serial in other
    // files); they come in path order, the order shown unless the user sorted.
    scan_.reset();
    KillTimer(OVERVIEW_POLL_TIMER);
    table_.Replace(std::move(outcome->rows));
    stopped_ = outcome->stopped;
    error_ = std::move(outcome->error);
    grid_.ShowTableRows();
    ShowItem(IDC_OV_PROGRESS, false);
    ShowItem(IDC_OV_STOP, false);
    ShowSummary();
}

void COverviewWindow::ShowScanState()
{
    if (!scan_)
        return;
    const OverviewProgress progress = scan_->Progress();
    const size_t found = std::max(progress.found, progress.read);
    SetItemProgress(IDC_OV_PROGRESS, int(std::min<size_t>(progress.read, INT32_MAX)),
        int(std::min<size_t>(found, INT32_MAX)));
    SetItemText(IDC_OV_STATUS, Fill(IDS_OVERVIEW_READING, {Count(progress.read), Count(found)}));
}

void COverviewWindow::ShowSummary()
{
    size_t refused = 0;
    size_t expired = 0;
    size_t expiring = 0;
    for (size_t index = 0; index < table_.RowCount(); ++index) {
        switch (table_.Row(index).record.state) {
        case KeyState::Refused:
            ++refused;
            break;
        case KeyState::Expired:
            ++expired;
            break;
        case KeyState::Expiring:
            ++expiring;
            break;
        default:
            break;
        }
    }
    std::string text = stopped_ ? std::string(LoadText(IDS_OVERVIEW_STOPPED)) : std::string();
    text += Fill(IDS_OVERVIEW_SUMMARY, {Count(table_.ShownCount()), Count(table_.RowCount()),
                                           Count(refused), Count(expired), Count(expiring)});
    if (!error_.empty())
        text += "  " + Fill(IDS_OVERVIEW_SCAN_FAILED, {error_});
    for (const SkippedFolder& skipped : skipped_)
        text += "  " + Fill(IDS_OVERVIEW_SKIPPED, {skipped.folder, skipped.why});
    SetItemText(IDC_OV_STATUS, text);
}

void COverviewWindow::OnRefresh()
{
    if (!folder_.empty())
        StartScan();
}

void COverviewWindow::OnStop()
{
    if (scan_)
        scan_->RequestStop();
    EnableItem(IDC_OV_STOP, false);
}

void COverviewWindow::OnFilterChanged()
{
    grid_.ClearSelection();
    grid_.SetFocusedCell(-1, -1);
    table_.SetFilter(ItemText(IDC_OV_FILTER));
    grid_.ShowTableRows();
    if (!scan_)
        ShowSummary();
}

std::string COverviewWindow::ExportShownRows(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return std::strerror(errno);
    out << AuditCsv(table_.ShownRecordsByPath());
    out.flush();
    if (!out)
        return std::strerror(errno);
    return {};
}

void COverviewWindow::OnExport()
{
    OpenFileOptions options;
    options.filter = LoadText(IDS_OVERVIEW_CSV_FILTER);
    options.defaultExtension = LoadText(IDS_OVERVIEW_CSV_EXT);
    options.initialFolder = folder_;
    std::optional<std::string> path = ShowSaveFileDialog(this, options);
    if (!path)
        return;
    if (std::string failure = ExportShownRows(*path); !failure.empty())
        ShowMessageBox(this, Fill(IDS_OVERVIEW_EXPORT_FAILED, {*path, failure}),
            std::string(LoadText(IDS_OVERVIEW_TITLE)) + folder_, MB_OK | MB_ICONWARNING);
}

void COverviewWindow::OnOK()
{
    if (grid_.HasFocus())
        grid_.OpenFocusedRow();
}

// Closing the window stops reading the folder; the window comes back with ShowFolder.
void COverviewWindow::OnCancel()
{
    EndScan();
    Dialog::OnCancel();
}

void COverviewWindow::OnSize(int, int) { layout_.Apply(*this); }
