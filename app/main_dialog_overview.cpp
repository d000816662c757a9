// The main window and the folder overview: which folder it shows, and a row opened in it shown
// here as Open would show it.
#include "app/main_dialog.h"

#include "app/overview_window.h"
#include "platform/file_dialog.h"
#include "platform/single_instance.h"

void CMainDialog::OnOverview()
{
    const std::string& key = view_.currentPath;
    if (const size_t slash = key.find_last_of('/'); slash != std::string::npos) {
        OpenOverview(slash == 0 ? std::string("/") : key.substr(0, slash));
        return;
    }
    if (std::optional<std::string> folder = ShowFolderDialog(this, {}))
        OpenOverview(*folder);
}

void CMainDialog::OpenOverview(const std::string& folder)
{
    if (!overview_) {
        overview_ = std::make_unique<COverviewWindow>(this, [this](const std::string& path) {
            OpenKeyFile(path);
            if (Widget())
                BringToFront(*Widget());
        });
    }
    overview_->ShowFolder(folder);
}
