// clavora-info --diff A B: what key file B shows differently from key file A, as lines for people
// or as one JSON object, with diff's exit statuses.
#pragma once

#include <cstdio>
#include <string>

#include "present/key_compare.h"

class Profile;

struct DiffOptions {
    bool json = false;
    bool all = false;  // list the rows that are equal too
};

// Both files' paths, the comparison of what they show, and whether their bytes are equal.
struct KeyDiff {
    std::string pathA;
    std::string pathB;
    KeyComparison comparison;
    bool identical = false;
};

// "文件 A: …", "文件 B: …", then one line per differing row ("caption: old → new"), the products and
// limits only in B ("+ …"), only in A ("- …") and changed ("~ id: old → new"), a line per differing
// pane; "相同" (and "文件内容相同") when nothing differs. With options.all the equal rows too.
std::string DiffText(const KeyDiff& diff, const DiffOptions& options);
// {"a", "b", "same", "identical", "rows", "products", "limits", "licence_info", "support_info"}
// and a line feed.
std::string DiffJson(const KeyDiff& diff, const DiffOptions& options);

// Compares the key files a and b as a viewer with this card template shows them and writes the
// report to out. 0 when they show the same, 1 when they differ, 2 when either cannot be shown
// (the reason on err).
int DiffKeyFiles(const std::string& a, const std::string& b, const Profile* cardTemplate,
    const DiffOptions& options, std::FILE* out, std::FILE* err);
