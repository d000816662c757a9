// Wildcard enumeration of a folder, the way the Windows file functions list "*.key": "*" and "?"
// compared case-insensitively, files and folders alike, in name order. Folder browsing and the
// floppy probe list key files through it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether name matches pattern. "*" stands for any run of characters, "?" for one; letters
// compare without regard to case. As on Windows, a pattern ending in ".*" also matches a name
// without any dot, so "*.*" matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The names (not paths) of the entries of folder that match pattern, "." and ".." left out,
// sorted by name without regard to case. An empty folder text means the current folder. A folder
// that cannot be read gives no names.
std::vector<std::string> MatchingNames(const std::string& folder, std::string_view pattern);
