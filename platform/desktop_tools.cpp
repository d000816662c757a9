// Desktop tools through QProcess.
#include "platform/desktop_tools.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

constexpr int kToolTimeoutMs = 10000;

}  // namespace

bool RunDesktopTool(const std::string& program, const std::vector<std::string>& arguments)
{
    // findExecutable searches PATH and gives an empty string when the tool is not installed, so a
    // missing tool is skipped and reported as false.
    const QString found = QStandardPaths::findExecutable(QString::fromStdString(program));
    if (found.isEmpty())
        return false;
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    // The tool's output and error streams go to the null device and are never read.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(found, list);
    // waitForFinished is false on a timeout and also when the start failed. Killing and waiting
    // again keeps the QProcess from being destroyed while its child still runs.
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    // A crash counts as failure even if the exit code it leaves is 0.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
