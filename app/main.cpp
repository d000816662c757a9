// clavora, the viewer: the application object and the main window around one run.
#include "app/main_dialog.h"

#include <QApplication>

#include <string>

namespace {

// Start-up of the viewer: everything before the main window, the window's modal run, and what
// follows it.
int RunViewer(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("clavora");
    QApplication::setApplicationDisplayName("ZN Clavora");

    // Everything after the program name is one key file path, without surrounding quotes.
    std::string path;
    for (int i = 1; i < argc; ++i)
        path += (i > 1 ? " " : "") + std::string(argv[i]);
    while (!path.empty() && path.front() == '"')
        path.erase(0, 1);
    while (!path.empty() && path.back() == '"')
        path.pop_back();

    CMainDialog window(path);
    window.DoModal();
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunViewer(argc, argv); }
