// The offscreen GUI application.
#include "platform/offscreen_gui.h"

#include <QGuiApplication>

namespace {

// QGuiApplication keeps references to its argument count and vector for its whole life.
int argumentCount = 3;
char programName[] = "clavora";
char platformOption[] = "-platform";
char platformName[] = "offscreen";
char* arguments[] = {programName, platformOption, platformName, nullptr};

}  // namespace

OffscreenGui::OffscreenGui()
{
    if (!QCoreApplication::instance())
        app_ = std::make_unique<QGuiApplication>(argumentCount, arguments);
}

OffscreenGui::~OffscreenGui() = default;
