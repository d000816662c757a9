// Arrays of texts as JSON text, the form the archive database keeps them in (and users query with
// SQLite's JSON functions).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::string JsonTextArray(const std::vector<std::string>& texts);
void AppendJsonTextArray(std::string& out, const std::vector<std::string>& texts);

// The texts of a JSON array of strings; nullopt for anything else.
std::optional<std::vector<std::string>> ParseJsonTextArray(std::string_view json);
