// The forms of clavora-info --salvage, on the plain run's reports.
#include "tools/info_salvage.h"

#include "tools/info_report.h"
#include "tools/json_text.h"

namespace {

std::string DamageJson(const std::optional<KeyDamage>& damage)
{
    if (!damage)
        return "null";
    std::string out = "{\"container\": ";
    AppendJsonString(out, KeyContainerName(damage->container));
    out += ", \"reason\": ";
    AppendJsonString(out, damage->reason);
    out += ", \"offset\": ";
    out += damage->offset ? std::to_string(*damage->offset) : "null";
    out += '}';
    return out;
}

}  // namespace

std::string SalvageJson(const std::string& path, const PresentResult& result, const KeyView& view)
{
    std::string out = JsonReport(path, result, view);
    if (result.status != PresentStatus::Shown && result.status != PresentStatus::Salvaged)
        return out;
    // The report ends with "}\n": the damage joins the object as its last key.
    out.resize(out.size() - 2);
    out += ", \"damaged\": " + DamageJson(result.damage) + "}\n";
    return out;
}

std::string SalvageText(const std::string& path, const PresentResult& result, const KeyView& view)
{
    std::string out;
    if (result.damage)
        out = "已损坏：" + std::string(KeyContainerName(result.damage->container)) + ": " +
            result.damage->reason + "（以下内容未经校验）\n";
    return out + TextReport(path, result, view);
}
