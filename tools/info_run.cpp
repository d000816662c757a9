// The inspector's run. Everything that is the same for every PATH — the card template, the grid
// with its rows, the locale — is done once, so that auditing thousands of keys costs little more
// than reading them.
#include "tools/info_run.h"

#include <memory>
#include <optional>

#include "card/card_output.h"
#include "clavora_version.h"
#include "platform/app_paths.h"
#include "platform/offscreen_gui.h"
#include "platform/profile.h"
#include "present/card_template.h"
#include "present/key_grid.h"
#include "present/key_view.h"
#include "tools/info_audit.h"
#include "tools/info_diff.h"
#include "tools/info_explain.h"
#include "tools/info_map.h"
#include "tools/info_options.h"
#include "tools/info_report.h"
#include "tools/info_salvage.h"

namespace {

void Write(std::FILE* stream, const std::string& text)
{
    // Writes the bytes exactly as they are, with no formatting, so texts with embedded zero bytes
    // or UTF-8 pass through unchanged.
    std::fwrite(text.data(), 1, text.size(), stream);
}

// --explain: no key is presented, so neither the card template nor the grid is needed.
int ExplainKeyFiles(const InfoOptions& options, std::FILE* out)
{
    // Stays 0 only if every path is shown; a failing path sets it to 1, but the loop still
    // explains the remaining paths.
    int status = 0;
    for (const std::string& path : options.paths) {
        const KeyExplanation explanation = ExplainKey(path);
        if (!explanation.Shown())
            status = 1;
        // The explanation is written for unshown keys as well, so each path gets exactly one
        // report on out.
        Write(out, options.json ? ExplainJson(explanation) : ExplainText(explanation));
    }
    return status;
}

}  // namespace

int RunClavoraInfo(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err)
{
    std::string usageError;
    std::optional<InfoOptions> options = ParseInfoOptions(arguments, &usageError);
    if (!options) {
        // The parser's reason, then the full usage text, both on err, and status 2.
        Write(err, "clavora-info: " + usageError + "\n" + INFO_USAGE);
        return 2;
    }
    if (options->help) {
        Write(out, INFO_USAGE);
        return 0;
    }
    if (options->version) {
        Write(out, std::string("clavora-info ") + CLAVORA_VERSION + "\n");
        return 0;
    }
    if (options->explain)
        return ExplainKeyFiles(*options, out);

    // Stays empty when no template is asked for, or when a looked-up one is missing or unreadable.
    // Only an explicit --template FILE that cannot be read is an error.
    std::optional<Profile> cardTemplate;
    if (options->templateChoice == TemplateChoice::File) {
        cardTemplate = LoadCardTemplate(options->templatePath);
        if (!cardTemplate) {
            Write(
                err, "clavora-info: cannot read the card template " + options->templatePath + "\n");
            return 2;
        }
    } else if (options->templateChoice == TemplateChoice::Lookup) {
        if (std::optional<std::string> found = FindCardTemplate())
            cardTemplate = LoadCardTemplate(*found);
    }

    // Diff reads only the first two paths and, like --explain, runs before the --card check below.
    if (options->diff) {
        return DiffKeyFiles(options->paths[0], options->paths[1],
            cardTemplate ? &*cardTemplate : nullptr, DiffOptions{options->json, options->all}, out,
            err);
    }

    // Drawing a card later dereferences cardTemplate, so --card without a template stops here with
    // status 2 before any path is read.
    if (!options->cardPath.empty() && !cardTemplate) {
        Write(err,
            "clavora-info: --card needs a card template: none was found (give one with --template "
            "FILE)\n");
        return 2;
    }
    if (options->audit.enabled)
        return RunInfoAudit(*options, cardTemplate ? &*cardTemplate : nullptr, out, err);

    // Drawing the card needs fonts and a painter, which need a GUI application (but no display).
    std::unique_ptr<OffscreenGui> gui;
    // Kept until the function returns, so the GUI application outlives every card write in the
    // loop.
    if (!options->cardPath.empty())
        gui = std::make_unique<OffscreenGui>();

    // One view and one grid serve every path; PresentKeyFile refills them for each path in turn.
    KeyView view;
    view.cardTemplatePresent = cardTemplate.has_value();
    // With no template, the seller passed is 0.
    if (!SetUpKeyGrid(view.grid, view.cardTemplatePresent,
            cardTemplate ? RememberSeller(*cardTemplate) : 0)) {
        Write(err, "clavora-info: out of memory while building the key grid\n");
        return 1;
    }
    const PresentContext context{cardTemplate ? &*cardTemplate : nullptr, {},
        options->salvage ? KeyReading::Salvage : KeyReading::Checked};

    if (options->map)
        return WriteKeyMap(options->paths.front(), options->json, view, context, out, err);

    int status = 0;
    bool first = true;
    // A salvaged key still counts as not shown, so it sets status to 1 even though its report is
    // printed.
    for (const std::string& path : options->paths) {
        PresentResult result = PresentKeyFile(view, path, context);
        bool shown = result.status == PresentStatus::Shown;
        if (!shown)
            status = 1;
        // JSON mode writes one line on out for every path, including failures; text mode sends
        // failures to err instead.
        if (options->json) {
            Write(out,
                options->salvage ? SalvageJson(path, result, view)
                                 : JsonReport(path, result, view));
        } else if (shown || result.status == PresentStatus::Salvaged) {
            // A blank line separates text reports. first changes only after a report is written,
            // so failed paths add no separator.
            Write(out,
                (first ? "" : "\n") +
                    (options->salvage ? SalvageText(path, result, view)
                                      : TextReport(path, result, view)));
            first = false;
        } else {
            // Flushing out before writing to err keeps messages in path order when both streams
            // reach the same terminal or file.
            std::fflush(out);
            Write(err, FailureLine(path, result));
        }
        // Only a shown key is drawn, never a salvaged one. The check before the audit guarantees
        // cardTemplate is set here.
        if (shown && !options->cardPath.empty()) {
            const card::CardFileResult card = card::WriteCardFile(
                options->cardPath, *cardTemplate, card::GridRowValues(view.grid));
            if (!card.ok) {
                std::fflush(out);
                Write(err, "clavora-info: " + card.error + "\n");
                status = 1;
            }
        }
    }
    return status;
}
