// The command line of clavora-info:
//   clavora-info [--json] [--template FILE | --no-template] [--card OUT.pdf|OUT.png] PATH...
//   clavora-info --explain [--json] PATH...
//   clavora-info --audit ... PATH... (tools/audit_options.h)
//   clavora-info --salvage [--json] PATH...
//   clavora-info --map [--json] PATH
//   clavora-info --diff [--json] [--all] [--template FILE | --no-template] A B
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/audit_options.h"

enum class TemplateChoice {
    Lookup,  // the viewer's lookup: beside the executable, then in the configuration folder
    File,    // --template FILE
    None,    // --no-template
};

struct InfoOptions {
    bool json = false;
    bool help = false;
    bool version = false;
    bool explain = false;  // each container's verdict instead of the key
    bool salvage = false;  // a damaged key's readable part, marked unverified
    bool map = false;      // the regions of the one PATH and the source of each grid value
    bool diff = false;     // the two PATHs compared instead of shown
    bool all = false;      // --diff lists the equal rows too
    TemplateChoice templateChoice = TemplateChoice::Lookup;
    std::string templatePath;
    std::string cardPath;  // --card OUT: the registration card of the one PATH goes there
    AuditOptions audit;    // --audit and its options
    std::vector<std::string> paths;
};

// The options, or nullopt with *error saying what is wrong with the command line.
std::optional<InfoOptions> ParseInfoOptions(
    const std::vector<std::string>& arguments, std::string* error);

// The usage text printed by --help and after a usage error.
extern const char* const INFO_USAGE;
