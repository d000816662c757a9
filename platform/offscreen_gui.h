// A GUI application for programs that draw into files without showing a window: fonts and
// painting need one, a display does not.
#pragma once

#include <memory>

class QGuiApplication;

class OffscreenGui {
public:
    // Creates an application on the offscreen platform unless the process already has one.
    OffscreenGui();
    ~OffscreenGui();
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

private:
    std::unique_ptr<QGuiApplication> app_;
};
