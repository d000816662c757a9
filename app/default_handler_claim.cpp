// The steps: for each type "xdg-mime query default TYPE", and when it names nothing,
// "xdg-mime default clavora.desktop TYPE".
#include "app/default_handler_claim.h"

#include <QStandardPaths>

#include "app/associations.h"

namespace {

constexpr const char* kTypes[] = {KEY_FILE_TYPE, PALM_KEY_FILE_TYPE};
constexpr size_t kTypeCount = sizeof kTypes / sizeof kTypes[0];
constexpr int kStepTimeoutMs = 10000;

}  // namespace

DefaultHandlerClaim::DefaultHandlerClaim()
{
    process_.setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(&process_, &QProcess::finished, [this] { StepFinished(); });
    QObject::connect(&process_, &QProcess::errorOccurred, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            type_ = kTypeCount;  // the tool is gone: nothing more to do
    });
}

DefaultHandlerClaim::~DefaultHandlerClaim() { WaitUntilDone(); }

void DefaultHandlerClaim::Start()
{
    tool_ = QStandardPaths::findExecutable("xdg-mime").toStdString();
    if (tool_.empty() || process_.state() != QProcess::NotRunning)
        return;
    type_ = 0;
    Query();
}

void DefaultHandlerClaim::Query()
{
    setting_ = false;
    process_.start(QString::fromStdString(tool_), {"query", "default", kTypes[type_]});
}

void DefaultHandlerClaim::StepFinished()
{
    const bool noDefault = !setting_ && process_.exitStatus() == QProcess::NormalExit &&
        process_.exitCode() == 0 && process_.readAllStandardOutput().trimmed().isEmpty();
    if (noDefault) {
        setting_ = true;
        process_.start(
            QString::fromStdString(tool_), {"default", DESKTOP_ENTRY_NAME, kTypes[type_]});
        return;
    }
    if (++type_ < kTypeCount)
        Query();
}

void DefaultHandlerClaim::WaitUntilDone()
{
    // Each finished step starts the next one from within the wait.
    while (process_.state() != QProcess::NotRunning) {
        if (!process_.waitForFinished(kStepTimeoutMs)) {
            process_.kill();
            process_.waitForFinished();
            type_ = kTypeCount;
        }
    }
}
