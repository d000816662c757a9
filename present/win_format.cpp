// The small wsprintfA-style formatter. Written out rather than handed to snprintf so that a
// format never reaches the C library's varargs machinery with a mismatched argument.
#include "present/win_format.h"

namespace {

// Prepends each remainder, so digits come out most significant first; the do-while makes zero give
// "0". For 255 in base 16: "f", then "ff".
std::string Digits(uint32_t value, unsigned base, bool upper)
{
    const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), symbols[value % base]);
        value /= base;
    } while (value != 0);
    return digits;
}

}  // namespace

std::string FormatNumbers(std::string_view format, std::initializer_list<uint32_t> args)
{
    std::string out;
    const uint32_t* next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // A lone % at the very end prints as itself.
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        ++i;
        bool leftAlign = false, zeroPad = false;
        // Flags may come in any order and repeat; when both are given, "-" wins because it is
        // tested first.
        for (; i < format.size() && (format[i] == '-' || format[i] == '0'); ++i)
            (format[i] == '-' ? leftAlign : zeroPad) = true;
        size_t width = 0;
        for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
            width = width * 10 + static_cast<size_t>(format[i] - '0');
        if (i < format.size() && format[i] == 'l')
            ++i;  // 32-bit either way
        // A format that ends inside a conversion stops the output there.
        if (i == format.size())
            break;

        char conversion = format[i];
        // Any other character, a second % included, prints as itself and takes no argument.
        if (conversion != 'd' && conversion != 'i' && conversion != 'u' && conversion != 'x' &&
            conversion != 'X') {
            out += conversion;
            continue;
        }
        // With no argument left, the conversion prints nothing, not even padding.
        if (next == args.end())
            continue;
        uint32_t value = *next++;
        std::string sign, digits;
        if ((conversion == 'd' || conversion == 'i') && static_cast<int32_t>(value) < 0) {
            sign = "-";
            // Negating in unsigned arithmetic gives the magnitude without signed overflow, so
            // 0x80000000 prints as -2147483648.
            digits = Digits(0u - value, 10, false);
        } else {
            digits =
                Digits(value, conversion == 'x' || conversion == 'X' ? 16 : 10, conversion == 'X');
        }
        size_t length = sign.size() + digits.size();
        // The sign counts toward the width: "%05d" of -42 has length 3 and padding 2, giving
        // "-0042".
        size_t padding = width > length ? width - length : 0;
        if (leftAlign)
            out += sign + digits + std::string(padding, ' ');
        else if (zeroPad)
            out += sign + std::string(padding, '0') + digits;
        else
            out += std::string(padding, ' ') + sign + digits;
    }
    return out;
}

std::string SignedText(uint32_t value) { return FormatNumbers("%d", {value}); }

std::string IdText(uint32_t id, const char* format)
{
    return id != 0 ? FormatNumbers(format, {id, id}) : "";
}

std::string FormatDottedDate(int day, int month, int year)
{
    return FormatNumbers("%02u.%02u.%04u",
        {static_cast<uint32_t>(day), static_cast<uint32_t>(month), static_cast<uint32_t>(year)});
}
