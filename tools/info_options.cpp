// Parsing clavora-info's command line. "--" ends the options, so that a key file whose name
// starts with "-" can still be named.
#include "tools/info_options.h"

#include "card/card_output.h"

// Printed for --help and after a usage error. It names the options ParseInfoOptions recognises, so
// the two change together.
const char* const INFO_USAGE =
    "Usage: clavora-info [--json] [--template FILE | --no-template] [--card OUT.pdf|OUT.png] "
    "PATH...\n"
    "       clavora-info --explain [--json] PATH...\n"
    "       clavora-info --audit [--json | --csv] [--today YYYY-MM-DD] [--expiring DAYS]\n"
    "                    [--jobs N] [--db FILE] [--all-files] PATH...\n"
    "       clavora-info --salvage [--json] PATH...\n"
    "       clavora-info --map [--json] PATH\n"
    "       clavora-info --diff [--json] [--all] [--template FILE | --no-template] A B\n"
    "Shows what the Clavora viewer shows for each licence key file PATH.\n"
    "\n"
    "  --json           one JSON object per PATH, one per line (JSON Lines)\n"
    "  --explain        instead of the key, each container's verdict on the file, in the\n"
    "                   order they are tried: accepted, not this container, or damaged\n"
    "  --salvage        a damaged key as far as it can still be read, marked unverified\n"
    "                   (\"damaged\": {container, reason, offset}; null for a sound key)\n"
    "  --map            every byte region of the file in order, and where each grid value\n"
    "                   comes from (one PATH)\n"
    "  --diff           what key B shows differently from key A; exit status 0 when they\n"
    "                   show the same, 1 when they differ, 2 when either cannot be read\n"
    "  --all            with --diff, list the equal rows too\n"
    "  --template FILE  use FILE as the card template (adds the licence agreement rows)\n"
    "  --no-template    run as if there were no card template\n"
    "  --card OUT       also draw the key's registration card into OUT: a PDF, or a PNG at\n"
    "                   300 dpi (one PATH, and a card template, needed)\n"
    "  --audit          one record per key file under the folders PATH (recursively):\n"
    "                   state, expiry, serial, customer, hash, same serial elsewhere\n"
    "  --csv            the audit as CSV (UTF-8 with a byte order mark)\n"
    "  --today DATE     the audit's day (YYYY-MM-DD; default: today)\n"
    "  --expiring DAYS  keys expiring within DAYS days are \"expiring\" (default 30)\n"
    "  --jobs N         read with N threads (default: one per core)\n"
    "  --db FILE        keep the archive in the SQLite database FILE; unchanged files are\n"
    "                   not read again\n"
    "  --all-files      audit every regular file, not only *.key and *.pdb\n"
    "  --help           show this text\n"
    "  --version        show the program's version\n"
    "\n"
    "Without --template or --no-template the card template Clavora.cdl is looked up beside\n"
    "the program, then in $XDG_CONFIG_HOME/clavora/. Dates follow LC_ALL, LC_TIME or LANG.\n"
    "Exit status: 0 when every PATH was shown, 1 when some PATH failed, 2 for a usage error.\n";

std::optional<InfoOptions> ParseInfoOptions(
    const std::vector<std::string>& arguments, std::string* error)
{
    InfoOptions options;
    // Set by either template option, so a second --template, a second --no-template, or one of
    // each is refused.
    bool templateGiven = false;
    // Once set by "--", every later argument is taken as a path. This includes one starting with
    // "-" and a second "--".
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" are paths, not options.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            options.paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--explain") {
            options.explain = true;
        } else if (argument == "--salvage") {
            options.salvage = true;
        } else if (argument == "--map") {
            options.map = true;
        } else if (argument == "--diff") {
            options.diff = true;
        } else if (argument == "--all") {
            options.all = true;
        } else if (argument == "--template" || argument == "--no-template") {
            if (templateGiven) {
                *error = "--template and --no-template may be given only once";
                return std::nullopt;
            }
            templateGiven = true;
            // --no-template takes no value, so nothing after it is consumed.
            if (argument == "--no-template") {
                options.templateChoice = TemplateChoice::None;
            } else if (i + 1 == arguments.size()) {
                *error = "--template needs a FILE";
                return std::nullopt;
            } else {
                options.templateChoice = TemplateChoice::File;
                // The pre-increment takes the next argument as the file, even one starting with
                // "-". The loop's own increment then moves past it.
                options.templatePath = arguments[++i];
            }
        } else if (argument == "--card") {
            // The last argument has no OUT after it to take.
            if (i + 1 == arguments.size()) {
                *error = "--card needs a file OUT.pdf or OUT.png";
                return std::nullopt;
            }
            options.cardPath = arguments[++i];
            // Refused here, before any key is printed, rather than after the key's report.
            if (!card::CardFileFormatOf(options.cardPath)) {
                *error = "--card OUT must end in .pdf or .png: " + options.cardPath;
                return std::nullopt;
            }
        } else if (const int taken = TakeAuditOption(arguments, i, options.audit, error)) {
            if (taken < 0)
                return std::nullopt;
        } else {
            *error = "unknown option " + argument;
            return std::nullopt;
        }
    }
    // --help and --version need no path; every other run needs at least one.
    if (!options.help && !options.version && options.paths.empty()) {
        *error = "no PATH given";
        return std::nullopt;
    }
    // Each check from here on is skipped for --help, so --help succeeds even when the other
    // options conflict.
    if (!options.help && !CheckAuditOptions(options, error))
        return std::nullopt;
    // The booleans add as integers. --explain with --map sums to 2 and is refused, and a plain run
    // sums to 0.
    if (!options.help &&
        options.explain + options.salvage + options.map + options.audit.enabled + options.diff >
            1) {
        *error =
            "--explain, --salvage, --map, --audit and --diff each show something else: give one";
        return std::nullopt;
    }
    // The mode count has already passed, so at most one mode is set by this point.
    if (!options.help && (options.salvage || options.map) && !options.cardPath.empty()) {
        *error = "no card is drawn from a salvaged or mapped key: --card cannot go with it";
        return std::nullopt;
    }
    // --map takes exactly one path: none or two are refused here.
    if (!options.help && options.map && options.paths.size() != 1) {
        *error = "--map maps one file: give exactly one PATH";
        return std::nullopt;
    }
    if (!options.help && options.explain && !options.cardPath.empty()) {
        *error = "--explain shows no key, so it draws no card: --card cannot go with it";
        return std::nullopt;
    }
    if (!options.help && options.all && !options.diff) {
        *error = "--all goes with --diff";
        return std::nullopt;
    }
    // The first path is A and the second is B, the order DiffKeyFiles compares them in.
    if (!options.help && options.diff && options.paths.size() != 2) {
        *error = "--diff compares two keys: give exactly two PATHs, A and B";
        return std::nullopt;
    }
    if (!options.help && options.diff && !options.cardPath.empty()) {
        *error = "--diff draws no card: --card cannot go with it";
        return std::nullopt;
    }
    // This check runs last, after the modes that refuse --card. A plain run with --card and two
    // paths fails here.
    if (!options.help && !options.cardPath.empty() && options.paths.size() != 1) {
        *error = "--card draws the card of one key: give exactly one PATH";
        return std::nullopt;
    }
    return options;
}
