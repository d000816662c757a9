// The offscreen GUI application.
#include "platform/offscreen_gui.h"

#include <QGuiApplication>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// QGuiApplication keeps references to its argument count and vector for its whole life.
int argumentCount = 3;
char programName[] = "clavora";
char platformOption[] = "-platform";
char platformName[] = "offscreen";
char* arguments[] = {programName, platformOption, platformName, nullptr};

// Qt wants a private runtime folder and warns on standard error when the session names none (a
// console login, a cron job). Give it the user's own 0700 folder under /tmp, as it would take anyway.
void EnsureRuntimeFolder()
{
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir)
        return;
    const std::string folder = "/tmp/runtime-" + std::to_string(getuid());
    struct stat info { };
    if (mkdir(folder.c_str(), 0700) != 0 &&
        (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()))
        return;  // someone else's or not a folder: leave it to Qt's own fallback
    chmod(folder.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace

OffscreenGui::OffscreenGui()
{
    if (!QCoreApplication::instance()) {
        EnsureRuntimeFolder();
        app_ = std::make_unique<QGuiApplication>(argumentCount, arguments);
    }
}

OffscreenGui::~OffscreenGui() = default;
