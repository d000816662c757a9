// UTF-16 key texts to display texts.
#include "present/wide_text.h"

#include "keyfile/code_page.h"

std::string WideToNarrow(std::u16string_view text)
{
    // Text after the first NUL is dropped.
    std::string narrow = Utf16ToUtf8(text.substr(0, text.find(u'\0')));
    size_t end = narrow.find_last_not_of(" \t\n\v\f\r");
    // A text of only white space gives npos and ends empty.
    narrow.erase(end == std::string::npos ? 0 : end + 1);
    return narrow;
}
