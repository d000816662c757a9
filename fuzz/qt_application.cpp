// Qt wants its application object before fonts or widgets are touched, and only one per process.
#include "fuzz/qt_application.h"

#include <QApplication>
#include <cstdlib>

void EnsureQtApplication()
{
    if (QCoreApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "clavora-fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}
