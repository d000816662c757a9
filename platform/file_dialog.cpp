// The open-file dialog on QFileDialog.
#include "platform/file_dialog.h"

#include "platform/ui_work.h"
#include "platform/window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

// Each separator ends a part, so n separators give n + 1 parts, adjacent separators give empty
// parts, and an empty text gives one empty part: "a|b||" gives "a", "b", "", "".
std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Qt's form of one choice: "description (pattern pattern)".
QString QtNameFilter(const FileFilter& choice)
{
    QStringList patterns;
    for (const std::string& pattern : choice.patterns)
        patterns << (pattern == "*.*" ? QStringLiteral("*") : QString::fromStdString(pattern));
    return QString::fromStdString(choice.description) + " (" + patterns.join(' ') + ")";
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(const std::string& filter)
{
    std::vector<FileFilter> choices;
    const std::vector<std::string> parts = SplitAt(filter, '|');
    // Walks the parts in pairs, and a trailing unpaired part is ignored.
    // "Keys|*.key;*.txt|All|*.*||" gives two choices, and at i = 4 the empty pair stops the loop.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() || parts[i + 1].empty())
            break;
        FileFilter choice{parts[i], {}};
        // Doubled or trailing ';' leave empty patterns here, which are dropped.
        for (const std::string& pattern : SplitAt(parts[i + 1], ';'))
            if (!pattern.empty())
                choice.patterns.push_back(pattern);
        choices.push_back(std::move(choice));
    }
    return choices;
}

namespace {

QString InitialFolder(const std::string& folder)
{
    return folder.empty() ? QDir::currentPath() : QString::fromStdString(folder);
}

std::optional<std::string> RunFileDialog(
    Window* owner, const OpenFileOptions& options, QFileDialog::AcceptMode mode)
{
    // Lives until the function returns, so it spans the whole modal run of the dialog.
    UiWorkScope work;
    QFileDialog dialog(owner ? owner->Widget() : nullptr, QString(),
        InitialFolder(options.initialFolder));
    dialog.setAcceptMode(mode);
    // Opening only accepts a file that exists; saving accepts any name.
    dialog.setFileMode(
        mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList filters;
    for (const FileFilter& choice : ParseFileFilter(options.filter))
        filters << QtNameFilter(choice);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromStdString(options.defaultExtension));
    // Cancelling, or accepting with nothing selected, yields no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Returned as an absolute path, resolved against the current folder when the dialog gave a
    // relative one.
    return QFileInfo(dialog.selectedFiles().first()).absoluteFilePath().toStdString();
}

}  // namespace

std::optional<std::string> ShowOpenFileDialog(Window* owner, const OpenFileOptions& options)
{
    return RunFileDialog(owner, options, QFileDialog::AcceptOpen);
}

std::optional<std::string> ShowSaveFileDialog(Window* owner, const OpenFileOptions& options)
{
    return RunFileDialog(owner, options, QFileDialog::AcceptSave);
}

std::optional<std::string> ShowFolderDialog(Window* owner, const std::string& initialFolder)
{
    UiWorkScope work;
    QFileDialog dialog(owner ? owner->Widget() : nullptr, QString(), InitialFolder(initialFolder));
    dialog.setFileMode(QFileDialog::Directory);
    // Files are hidden, so only folders can be picked.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFileInfo(dialog.selectedFiles().first()).absoluteFilePath().toStdString();
}
