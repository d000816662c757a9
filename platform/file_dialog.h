// The open-file dialog. Its filter comes in the "text|patterns|text|patterns||" form of the
// string table: pairs of a description and ';'-separated patterns, ended by an empty pair.
#pragma once

#include <optional>
#include <string>
#include <vector>

class Window;

struct OpenFileOptions {
    std::string filter;            // "text|patterns|…||"
    std::string defaultExtension;  // added to a typed name that has none
    std::string initialFolder;     // empty: the process's current folder
};

// One choice of the filter: its description and the patterns of the files it shows.
struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// The filter's choices in order. A description without patterns ends the list, as the empty
// pair does. "*.*" means every file, as it does on Windows, where names without a dot match it.
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

// Runs the dialog modally over the owner; the chosen file's full path, nothing when cancelled.
// The read-only check box of the Windows dialog does not exist here.
std::optional<std::string> ShowOpenFileDialog(Window* owner, const OpenFileOptions& options);

// The save-file dialog: the full path of the file to write, nothing when cancelled. The user is
// asked before an existing file is replaced.
std::optional<std::string> ShowSaveFileDialog(Window* owner, const OpenFileOptions& options);

// The folder dialog: the chosen folder's full path, nothing when cancelled.
std::optional<std::string> ShowFolderDialog(Window* owner, const std::string& initialFolder);
