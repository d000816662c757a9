// Wildcard matching and folder enumeration on POSIX.
#include "platform/wildcard_files.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

unsigned char Folded(char c)
{
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameLetter(char a, char b) { return Folded(a) == Folded(b); }

// A rest of the pattern that may match the end of the name: stars only, or ".*" followed by
// stars (the Windows rule that lets "*.*" match names without a dot).
bool MatchesEnd(std::string_view pattern)
{
    if (pattern.size() >= 2 && pattern[0] == '.' && pattern[1] == '*')
        pattern.remove_prefix(1);
    return pattern.find_first_not_of('*') == std::string_view::npos;
}

// Name order as the Windows file system lists a folder: without regard to case, exact bytes as
// the tie-break so that the order is total on a case-sensitive file system.
bool NameBefore(const std::string& a, const std::string& b)
{
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end(), SameLetter);
    if (mismatch.first == a.end() || mismatch.second == b.end())
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    return Folded(*mismatch.first) < Folded(*mismatch.second);
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    // Greedy matching with one backtracking point: the last star seen.
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    return MatchesEnd(pattern.substr(p));
}

std::vector<std::string> MatchingNames(const std::string& folder, std::string_view pattern)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(
        opendir(folder.empty() ? "." : folder.c_str()), closedir);
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (WildcardMatch(pattern, name))
            names.emplace_back(name);
    }
    std::sort(names.begin(), names.end(), NameBefore);
    return names;
}
