// COverviewWindow: the folder overview — every key file of a folder in one table, with its state
// (valid, expiring, expired, without expiry, refused), read on a thread of its own so the rows
// appear as they are read while this window and the main window stay responsive. Above the
// table: subfolders on or off, a filter, the CSV export of the rows shown and a refresh; below
// it, while the folder is read, a progress bar with a stop button. Opening a row shows its key
// in the main window. The viewer's own audit database keeps a folder opened again quick.
#pragma once

#include "app/anchor_layout.h"
#include "app/overview_grid.h"
#include "app/overview_scan.h"
#include "app/overview_table.h"
#include "platform/dialog.h"

#include <functional>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// Controls of the overview window.
constexpr int IDD_OVERVIEW = 140;
constexpr int IDC_OV_SUBFOLDERS = 1101;
constexpr int IDC_OV_FILTER_LABEL = 1102;
constexpr int IDC_OV_FILTER = 1103;
constexpr int IDC_OV_EXPORT = 1104;
constexpr int IDC_OV_REFRESH = 1105;
constexpr int IDC_OV_GRID = 1106;
constexpr int IDC_OV_PROGRESS = 1107;
constexpr int IDC_OV_STOP = 1108;
constexpr int IDC_OV_STATUS = 1109;

// The timer that takes the scan's rows into the table.
constexpr uintptr_t OVERVIEW_POLL_TIMER = 1;
constexpr unsigned kOverviewPollMilliseconds = 30;

using OverviewControl = AnchoredControl;
const std::vector<OverviewControl>& OverviewControls();
DialogTemplate OverviewTemplate();

// Where the viewer keeps its audit database: in its private cache folder, made when missing.
std::string OverviewDatabasePath();

class COverviewWindow : public Dialog {
public:
    using OpenKey = std::function<void(const std::string& path)>;
    // The owner is the main window: its modal run lets only its own windows take input.
    COverviewWindow(Window* owner, OpenKey open);
    ~COverviewWindow() override;

    // Shows the window for the folder and starts reading it; false when the window could not
    // be made.
    bool ShowFolder(const std::string& folder);
    const std::string& Folder() const { return folder_; }
    bool Scanning() const { return scan_ != nullptr; }

    // Writes the rows shown, in path order, as the audit's CSV to path; the cause when it fails.
    std::string ExportShownRows(const std::string& path) const;

    // Commands.
    void OnRefresh();
    void OnStop();
    void OnExport();
    void OnFilterChanged();

    OverviewTable& Table() { return table_; }
    COverviewGrid& Grid() { return grid_; }

    void DoDataExchange(DataExchange& exchange) override;
    bool OnInitDialog() override;
    // Enter opens the focused row when the table has the focus.
    void OnOK() override;
    void OnCancel() override;
    void OnSize(int width, int height) override;
    void OnTimer(uintptr_t timerId) override;

private:
    void StartScan();
    void EndScan();
    // Takes what the scan has read into the table and the grid, within a short time slice.
    void TakeScanRows();
    void ShowScanState();
    void ShowSummary();
    void SetUpColumns();

    OverviewTable table_;
    COverviewGrid grid_{table_};
    CAnchorLayout layout_;
    OpenKey open_;
    std::string folder_;
    std::unique_ptr<OverviewScan> scan_;
    std::deque<OverviewRows> pendingRows_;  // taken from the scan, not in the table yet
    std::vector<SkippedFolder> skipped_;
    bool stopped_ = false;
    std::string error_;
};
