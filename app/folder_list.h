// The folder list: the key files of the shown key's folder, as a ring that Next and Previous turn.
// After Build the last entry is the shown file and the others are the files of its folder that
// match its extension; each step shows one entry and rotates the list so that the last entry is
// again the file shown last.
#pragma once

#include <optional>
#include <string>
#include <vector>

class FolderList {
public:
    // Rebuilds the list around path: every entry (files and folders) of its folder that matches
    // "*" followed by its extension (".*" when it has none), in name order, except the path
    // itself, which comes last, unchanged. The path need not exist.
    void Build(const std::string& path);

    // Next and Previous step only through a list of more than one entry.
    bool CanStep() const { return entries_.size() > 1; }

    // The path to show next: the first entry, which then moves to the end. Nothing when the list
    // cannot step.
    std::optional<std::string> Next();
    // The path to show: the last entry but one; the last entry then moves to the front.
    std::optional<std::string> Previous();

    const std::vector<std::string>& Entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
};
