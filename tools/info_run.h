// clavora-info as a whole: reads the command line, decides the card template once, builds the
// key grid once and presents every PATH through it, writing one report per PATH.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Exit status: 0 when every PATH was shown, 1 when some PATH failed, 2 for a usage error.
int RunClavoraInfo(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);
