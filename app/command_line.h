// The command line: everything after the program name is one key file path. A desktop passes it
// as one argument; from a shell an unquoted path with blanks arrives in pieces, which are joined
// again with single blanks. Surrounding double quotes are removed — by the first instance all of
// them at either end, by a second start one opening quote and its closing quote when there is one.
#pragma once

#include <string>
#include <string_view>

// The arguments after the program name as one text.
std::string CommandLineText(int argc, const char* const* argv);

// The path the first instance opens: the text without the double quotes at its start and end.
std::string FirstInstancePath(std::string_view commandLine);

// The path a second start hands over: an opening double quote removed together with the closing
// one when the text ends in one (a path that lacks it keeps its last character), then made
// absolute against this process's folder, since the running instance works in another.
std::string HandOverPath(std::string_view commandLine);
