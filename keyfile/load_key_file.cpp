// LoadKeyFile: tries the containers in their fixed order and keeps, for the inspector, the
// reason a refused file was refused, as the container that looked at it last stated it.
#include "keyfile/container_attempt.h"
#include "keyfile/key_file_access.h"

namespace {

std::optional<LoadedKey> Refuse(
    KeyLoadError* error, std::optional<KeyContainerKind> recognisedBy, std::string reason)
{
    if (error)
        *error = {recognisedBy, std::move(reason)};
    return std::nullopt;
}

}  // namespace

const char* KeyContainerName(KeyContainerKind kind)
{
    switch (kind) {
    case KeyContainerKind::PalmRecord:
        return "PalmRecord";
    case KeyContainerKind::PalmTaggedRecord:
        return "PalmTaggedRecord";
    case KeyContainerKind::ZnkfFile:
        return "ZnkfFile";
    case KeyContainerKind::LegacyFile:
        return "LegacyFile";
    case KeyContainerKind::TreeFile:
        return "TreeFile";
    }
    return "";
}

std::optional<LoadedKey> LoadKeyFile(const char* path, KeyLoadError* error)
{
    InstallKeyReading();
    // One open serves every container: reading a key takes no more system calls than that.
    KeyFileAccess file(path);
    if (!file.IsOpen())
        return Refuse(error, std::nullopt, file.WhyUnreadable());

    // No container accepts the file: the near misses and the tree reader's view tell why.
    std::string reason = "no container accepts the file";
    for (const KeyContainerKind kind : KEY_CONTAINER_ORDER) {
        ContainerAttempt attempt = TryContainer(kind, file, path);
        const ContainerVerdict& verdict = attempt.verdict;
        switch (verdict.verdict) {
        case ContainerVerdictKind::Accepted:
            return std::move(attempt.key);
        case ContainerVerdictKind::Damaged:
            return Refuse(error, kind, verdict.reason);
        case ContainerVerdictKind::NotThisContainer:
            if (verdict.nearMiss)  // only "ZNKF" files have them
                reason += "; not a \"ZNKF\" key: " + verdict.reason;
            else if (kind == KeyContainerKind::TreeFile)
                reason += "; " + verdict.reason;
            break;
        }
    }
    return Refuse(error, std::nullopt, reason);
}

std::vector<ContainerVerdict> ExplainKeyFile(const char* path, std::string* unreadable)
{
    std::vector<ContainerVerdict> verdicts;
    InstallKeyReading();
    KeyFileAccess file(path);
    *unreadable = file.WhyUnreadable();
    if (!file.IsOpen())
        return verdicts;
    for (const KeyContainerKind kind : KEY_CONTAINER_ORDER)
        verdicts.push_back(TryContainer(kind, file, path).verdict);
    return verdicts;
}
