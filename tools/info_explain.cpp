// The forms of clavora-info --explain. The verdicts come from the readers themselves
// (ExplainKeyFile), so the reasons are the ones the viewer's refusal carries.
#include "tools/info_explain.h"

#include "tools/json_text.h"

namespace {

// Gives the name printed for each verdict; the same strings fill the "verdict" field of the JSON
// form.
const char* VerdictName(ContainerVerdictKind verdict)
{
    switch (verdict) {
    case ContainerVerdictKind::Accepted:
        return "accepted";
    case ContainerVerdictKind::NotThisContainer:
        return "not this container";
    case ContainerVerdictKind::Damaged:
        return "damaged";
    }
    // Reached only for a value outside the three enumerators, which then prints as an empty name.
    return "";
}

// Why the file is not shown; empty when it is.
std::string Refusal(const KeyExplanation& explanation)
{
    // An unreadable file comes first: with nothing read, there is no verdict to point to.
    if (!explanation.unreadable.empty())
        return explanation.unreadable;
    // A null result means no container accepted the file or found it damaged. Either each one said
    // it was not theirs, or there were no verdicts.
    const ContainerVerdict* deciding = explanation.Deciding();
    if (!deciding)
        return "no container accepts the file";
    if (deciding->verdict == ContainerVerdictKind::Damaged)
        return std::string(KeyContainerName(deciding->container)) + " damaged: " + deciding->reason;
    // An accepted file has no refusal. The callers check Shown first, so this empty text is never
    // printed.
    return {};
}

}  // namespace

// The verdicts are in the order the containers are tried, so the first one other than
// NotThisContainer is the one that ends the search.
const ContainerVerdict* KeyExplanation::Deciding() const
{
    for (const ContainerVerdict& verdict : verdicts)
        if (verdict.verdict != ContainerVerdictKind::NotThisContainer)
            return &verdict;
    return nullptr;
}

bool KeyExplanation::Shown() const
{
    const ContainerVerdict* deciding = Deciding();
    // A deciding verdict of Damaged still leaves the file refused.
    return deciding && deciding->verdict == ContainerVerdictKind::Accepted;
}

KeyExplanation ExplainKey(const std::string& path)
{
    KeyExplanation explanation;
    explanation.path = path;
    // The reader fills unreadable itself. The verdict list is kept as returned, in trial order.
    explanation.verdicts = ExplainKeyFile(path.c_str(), &explanation.unreadable);
    return explanation;
}

std::string ExplainText(const KeyExplanation& explanation)
{
    std::string out = explanation.path + ": ";
    // Deciding is non-null whenever Shown is true, so the dereference happens only on that branch.
    out += explanation.Shown()
        ? std::string("shown as ") + KeyContainerName(explanation.Deciding()->container)
        : "refused: " + Refusal(explanation);
    out += '\n';
    for (const ContainerVerdict& verdict : explanation.verdicts) {
        out += "  ";
        out += KeyContainerName(verdict.container);
        out += ": ";
        out += VerdictName(verdict.verdict);
        out += ": " + verdict.reason + "\n";
    }
    return out;
}

std::string ExplainJson(const KeyExplanation& explanation)
{
    std::string out = "{\"path\": ";
    AppendJsonString(out, explanation.path);
    if (explanation.Shown()) {
        out += ", \"ok\": true, \"kind\": ";
        AppendJsonString(out, KeyContainerName(explanation.Deciding()->container));
    } else {
        out += ", \"ok\": false, \"reason\": ";
        AppendJsonString(out, Refusal(explanation));
    }
    out += ", \"verdicts\": [";
    for (size_t i = 0; i < explanation.verdicts.size(); ++i) {
        const ContainerVerdict& verdict = explanation.verdicts[i];
        // The first object has no leading comma; each later one gets ", " before its brace.
        out += i == 0 ? "{\"container\": " : ", {\"container\": ";
        AppendJsonString(out, KeyContainerName(verdict.container));
        out += ", \"verdict\": ";
        AppendJsonString(out, VerdictName(verdict.verdict));
        out += ", \"reason\": ";
        AppendJsonString(out, verdict.reason);
        out += '}';
    }
    out += "]}\n";
    return out;
}
