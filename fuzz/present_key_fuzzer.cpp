// The whole presentation of a key file holding the input: loading, filling the key view (grid
// rows, lists, panes) and clavora-info's JSON line and text report. The JSON line must always be
// one valid JSON object.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "fuzz/qt_application.h"
#include "present/key_grid.h"
#include "present/key_view.h"
#include "tools/info_report.h"

namespace {

// One view for the process, its grid built once, as clavora-info presents path after path.
KeyView& View()
{
    static KeyView* view = [] {
        auto* made = new KeyView;
        made->cardTemplatePresent = false;
        if (!SetUpKeyGrid(made->grid, false, 0))
            std::abort();
        return made;
    }();
    return *view;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureQtApplication();
    const std::string path = WriteInputFile(data, size);
    KeyView& view = View();
    const PresentResult result = PresentKeyFile(view, path);
    const std::string json = JsonReport(path, result, view);
    if (json.empty() || json.back() != '\n')
        std::abort();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size() - 1)), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        std::abort();
    const bool shown = result.status == PresentStatus::Shown;
    if (document.object().value("ok").toBool() != shown)
        std::abort();
    if (shown)
        (void)TextReport(path, result, view);
    else if (FailureMessage(path, result).empty() || result.reason.empty())
        std::abort();
    return 0;
}
