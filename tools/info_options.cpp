// Parsing clavora-info's command line. "--" ends the options, so that a key file whose name
// starts with "-" can still be named.
#include "tools/info_options.h"

const char* const INFO_USAGE =
    "Usage: clavora-info [--json] [--template FILE | --no-template] [--card OUT.pdf|OUT.png] "
    "PATH...\n"
    "       clavora-info --explain [--json] PATH...\n"
    "Shows what the Clavora viewer shows for each licence key file PATH.\n"
    "\n"
    "  --json           one JSON object per PATH, one per line (JSON Lines)\n"
    "  --explain        instead of the key, each container's verdict on the file, in the\n"
    "                   order they are tried: accepted, not this container, or damaged\n"
    "  --template FILE  use FILE as the card template (adds the licence agreement rows)\n"
    "  --no-template    run as if there were no card template\n"
    "  --card OUT       also draw the key's registration card into OUT: a PDF, or a PNG at\n"
    "                   300 dpi (one PATH, and a card template, needed)\n"
    "  --help           show this text\n"
    "\n"
    "Without --template or --no-template the card template Clavora.cdl is looked up beside\n"
    "the program, then in $XDG_CONFIG_HOME/clavora/. Dates follow LC_ALL, LC_TIME or LANG.\n"
    "Exit status: 0 when every PATH was shown, 1 when some PATH failed, 2 for a usage error.\n";

std::optional<InfoOptions> ParseInfoOptions(
    const std::vector<std::string>& arguments, std::string* error)
{
    InfoOptions options;
    bool templateGiven = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            options.paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--explain") {
            options.explain = true;
        } else if (argument == "--template" || argument == "--no-template") {
            if (templateGiven) {
                *error = "--template and --no-template may be given only once";
                return std::nullopt;
            }
            templateGiven = true;
            if (argument == "--no-template") {
                options.templateChoice = TemplateChoice::None;
            } else if (i + 1 == arguments.size()) {
                *error = "--template needs a FILE";
                return std::nullopt;
            } else {
                options.templateChoice = TemplateChoice::File;
                options.templatePath = arguments[++i];
            }
        } else if (argument == "--card") {
            if (i + 1 == arguments.size()) {
                *error = "--card needs a file OUT.pdf or OUT.png";
                return std::nullopt;
            }
            options.cardPath = arguments[++i];
        } else {
            *error = "unknown option " + argument;
            return std::nullopt;
        }
    }
    if (!options.help && options.paths.empty()) {
        *error = "no PATH given";
        return std::nullopt;
    }
    if (!options.help && options.explain && !options.cardPath.empty()) {
        *error = "--explain shows no key, so it draws no card: --card cannot go with it";
        return std::nullopt;
    }
    if (!options.help && !options.cardPath.empty() && options.paths.size() != 1) {
        *error = "--card draws the card of one key: give exactly one PATH";
        return std::nullopt;
    }
    return options;
}
