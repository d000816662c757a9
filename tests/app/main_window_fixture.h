// The real main window on the offscreen platform, in a private world (ShellTest): the sample
// keys, the sample card template put where the viewer looks for it (or not), and a way to answer
// the modal boxes a command opens while the command runs.
#pragma once

#include "app/main_dialog.h"
#include "shell_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class MainWindowTest : public ShellTest {
protected:
    static std::string Sample(const std::string& name)
    {
        const char* source = std::getenv("CLAVORA_SOURCE_DIR");
        return std::string(source ? source : ".") + "/samples/" + name;
    }

    // The sample template in the user's configuration folder, the second place it is looked for.
    void InstallCardTemplate()
    {
        std::filesystem::create_directories(Path("config/clavora"));
        std::filesystem::copy_file(Sample("Clavora.cdl"), Path("config/clavora/Clavora.cdl"),
            std::filesystem::copy_options::overwrite_existing);
    }

    std::unique_ptr<CMainDialog> OpenWindow(const std::string& commandLinePath = {})
    {
        auto window = std::make_unique<CMainDialog>(commandLinePath);
        EXPECT_TRUE(window->Create());
        QApplication::processEvents();
        return window;
    }

    // Runs trigger; the first modal dialog of type Box that opens meanwhile is handed to answer,
    // which must close it. False when none opened.
    template <class Box>
    static bool AnswerModal(
        const std::function<void()>& trigger, const std::function<void(Box&)>& answer)
    {
        bool answered = false;
        QElapsedTimer waited;
        waited.start();
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
            if (!box && waited.elapsed() > 10000) {
                // Another window came, or none: close it so that the test fails, not hangs.
                timer.stop();
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            if (!box || answered)
                return;
            answered = true;
            timer.stop();
            answer(*box);
            if (box->isVisible()) {
                // An answer that leaves the box open would hold the command's modal loop forever.
                ADD_FAILURE() << "the box \"" << box->windowTitle().toStdString()
                              << "\" stayed open after its answer";
                box->close();
            }
        });
        timer.start();
        trigger();
        return answered;
    }
};
