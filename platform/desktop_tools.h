// Running the desktop's database tools (update-mime-database, update-desktop-database,
// xdg-mime): as a process with an argument list, never through a shell, so that no path can be
// read as a command. A tool that is not installed is skipped; failures are not reported.
#pragma once

#include <string>
#include <vector>

// Runs program (looked up in PATH) with arguments and waits for it, at most a few seconds.
// Returns whether it ran and exited with status 0.
bool RunDesktopTool(const std::string& program, const std::vector<std::string>& arguments);
