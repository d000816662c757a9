// clavora, the viewer: the application object and the main window around one run.
#include "app/main_dialog.h"
#include "app/startup.h"
#include "platform/single_instance.h"

#include "clavora_version.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Start-up of the viewer: everything before the main window, the window's modal run, and what
// follows it.
int RunViewer(int argc, char** argv)
{
    // A second start needs no application object: it hands its path over and ends at once.
    ViewerStartup startup(argc, argv);
    if (std::optional<int> handedOver = startup.HandOverToRunningInstance())
        return *handedOver;

    QApplication application(argc, argv);
    // No display name: the desktop would append it to every window's title, and the floppy
    // copy's box is titled "Error" alone.
    QApplication::setApplicationName("clavora");
    // Qt's own dialogs and buttons (print, open, the message box's details) speak the user's
    // language, as the desktop's other programs do.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    startup.PrepareFirstInstance();

    CMainDialog window(startup.CommandLinePath());
    startup.ServeHandOvers([&window](const std::string& path) {
        if (QWidget* widget = window.Widget())
            BringToFront(*widget);
        if (!path.empty())
            window.OpenKeyFile(path);
    });
    window.DoModal();
    startup.Finish();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Answered before anything else: no window, and no contact with a running viewer, which
    // would otherwise take "--version" for a key file to show.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("clavora %s\n", CLAVORA_VERSION);
        return 0;
    }
    return RunViewer(argc, argv);
}
