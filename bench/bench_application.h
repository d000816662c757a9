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
    static QApplication application(argc, argv);
    return application;
}
