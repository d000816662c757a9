// clavora-info --explain: each container's verdict on a file, in the order the containers are
// tried, as text for people or as one JSON line.
#pragma once

#include <string>
#include <vector>

#include "keyfile/key_file.h"

struct KeyExplanation {
    std::string path;
    std::string unreadable;  // why nothing could be read at path; empty when the file was read
    std::vector<ContainerVerdict> verdicts;

    // The verdict that decides what the viewer does, as LoadKeyFile takes it: the first that
    // accepts the file or finds it damaged; NULL when none does.
    const ContainerVerdict* Deciding() const;
    bool Shown() const;
};

KeyExplanation ExplainKey(const std::string& path);

// "PATH: shown as KIND" (or why not), then one indented line per container.
std::string ExplainText(const KeyExplanation& explanation);
// {"path": P, "ok": B, "kind": K or "reason": R, "verdicts": [{"container": K, "verdict": V,
// "reason": R}, ...]} and a line feed.
std::string ExplainJson(const KeyExplanation& explanation);
