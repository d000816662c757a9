// UTF-8 to code page 936 through iconv, for fixtures that must hold texts the way the systems
// that wrote key files and card templates stored them.
#pragma once

#include <string>
#include <string_view>

// Throws std::invalid_argument for text that code page 936 cannot hold: a fixture mistake.
std::string Utf8ToCp936(std::string_view utf8);
