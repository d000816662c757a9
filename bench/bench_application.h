// The QApplication a grid benchmark needs for its widget: created on first use, on the offscreen
// platform unless the caller chose one (a real X server, to measure there).
#pragma once

#include <QApplication>

inline QApplication& BenchApplication()
{
    static int argc = 1;
    static char name[] = "clavora-bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: as a static it would go after Qt's own statics at exit, and the input
    // devices it owns crash in their destructors then. The process ends right after anyway.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}
