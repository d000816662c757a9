// Code page 936 through the C library's iconv; UTF-16 and UTF-8 by hand, since they are fixed
// arithmetic and need no tables.
#include "keyfile/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsAscii(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// One converter per thread, opened on first use: opening a converter loads the code page's
// tables, which would dominate the cost of converting a few short key texts.
class Cp936Decoder {
public:
    Cp936Decoder()
    {
        handle_ = iconv_open("UTF-8", "CP936");
        if (handle_ == kInvalid)
            handle_ = iconv_open("UTF-8", "GBK");
    }
    ~Cp936Decoder()
    {
        if (handle_ != kInvalid)
            iconv_close(handle_);
    }
    Cp936Decoder(const Cp936Decoder&) = delete;
    Cp936Decoder& operator=(const Cp936Decoder&) = delete;

    std::string Decode(std::string_view text)
    {
        std::string out;
        if (handle_ == kInvalid) {
            // Without the tables only ASCII can be trusted; say so in every other byte.
            for (unsigned char c : text)
                if (c < 0x80)
                    out += static_cast<char>(c);
                else
                    out += kReplacement;
            return out;
        }
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char chunk[1024];
        while (inLeft > 0) {
            char* outPtr = chunk;
            size_t outLeft = sizeof chunk;
            size_t r = iconv(handle_, &in, &inLeft, &outPtr, &outLeft);
            out.append(chunk, static_cast<size_t>(outPtr - chunk));
            if (r != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ: an invalid sequence; EINVAL: a lead byte cut off by the end of the text.
            // Either way one byte is given up and marked, and the rest is still converted.
            out += kReplacement;
            ++in;
            --inLeft;
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
    iconv_t handle_;
};

}  // namespace

std::string Cp936ToUtf8(std::string_view text)
{
    if (IsAscii(text))
        return std::string(text);
    thread_local Cp936Decoder decoder;
    return decoder.Decode(text);
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string Utf16LeToUtf8(const void* bytes, size_t byteCount)
{
    const auto* b = static_cast<const unsigned char*>(bytes);
    std::u16string units;
    for (size_t i = 0; bytes != nullptr && i + 1 < byteCount; i += 2) {
        char16_t unit = static_cast<char16_t>(b[i] | (b[i + 1] << 8));
        if (unit == 0)
            break;
        units += unit;
    }
    return Utf16ToUtf8(units);
}

bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra;
        char32_t min, value;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
            value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
            value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
            value = c & 0x07;
        } else
            return false;
        if (text.size() - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (d & 0x3F);
        }
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}
