// Where the program finds its own files: the folder of its executable, the user's configuration
// folder, and the card template "Clavora.cdl" (beside the executable, else in the configuration
// folder: the executable's folder is often read-only and shared, so users keep theirs there).
#pragma once

#include <optional>
#include <string>
#include <vector>

// The full path of the running executable, as the system names it (case kept).
std::string ExecutablePath();

// The folder of the running executable, ending in "/".
std::string ExecutableFolder();

// $XDG_CONFIG_HOME/clavora/ ($HOME/.config/clavora/ when XDG_CONFIG_HOME is unset), ending in "/".
std::string ConfigFolder();

// The places the card template is looked for, in lookup order.
std::vector<std::string> CardTemplateCandidates();

// The first candidate that is an existing regular file.
std::optional<std::string> FindCardTemplate();
