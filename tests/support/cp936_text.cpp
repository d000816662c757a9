// iconv's own encoder, so that fixtures do not depend on the decoder they are meant to test.
#include "support/cp936_text.h"

#include <iconv.h>

#include <stdexcept>

std::string Utf8ToCp936(std::string_view utf8)
{
    iconv_t cd = iconv_open("CP936", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::invalid_argument("no code page 936 encoder");
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1) || inLeft != 0)
        throw std::invalid_argument("not representable in code page 936: " + std::string(utf8));
    out.resize(out.size() - outLeft);
    return out;
}
