// The 8-bit logical font description (the 60-byte LOGFONT record) and its conversion to and from
// Qt fonts. Every font the program asks for — grid cells, card fields — is described this way.
#pragma once

#include <cstdint>
#include <string_view>

class QFont;

constexpr int LF_FACESIZE = 32;

// Weights and the few other field values the program sets.
constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_SEMIBOLD = 600;
constexpr int32_t FW_BOLD = 700;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t DEFAULT_QUALITY = 0;
constexpr uint8_t NONANTIALIASED_QUALITY = 3;
constexpr uint8_t ANTIALIASED_QUALITY = 4;
constexpr uint8_t FIXED_PITCH = 0x01;
constexpr uint8_t FF_ROMAN = 0x10;
constexpr uint8_t FF_SWISS = 0x20;
constexpr uint8_t FF_MODERN = 0x30;
constexpr uint8_t FF_SCRIPT = 0x40;
constexpr uint8_t FF_DECORATIVE = 0x50;

struct LogFont {
    // Negative: character (em) height in logical units; positive: cell height; 0: default size.
    int32_t height = 0;
    int32_t width = 0;  // average character width; 0 keeps the face's own proportions
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;  // 0 means normal (400)
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;  // kept for the record; text is always drawn from UTF-8
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    char faceName[LF_FACESIZE] = {};

    // The face name up to its terminating zero.
    std::string_view FaceName() const;
    // Stores at most 31 bytes, cut at a UTF-8 character boundary, always zero-terminated.
    void SetFaceName(std::string_view name);

    friend bool operator==(const LogFont&, const LogFont&) = default;
};
static_assert(sizeof(LogFont) == 60, "LogFont must keep the layout of the 8-bit LOGFONT record");

// Pixel-based conversion (one logical unit = one pixel); needs a running Qt GUI application
// when the height is positive, because a cell height is fitted against the font's metrics.
QFont MakeQFont(const LogFont& font);
LogFont LogFontFromQFont(const QFont& font);
