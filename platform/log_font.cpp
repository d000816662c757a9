// LogFont helpers and the mapping between the LOGFONT fields and QFont properties.
#include "platform/log_font.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>

std::string_view LogFont::FaceName() const
{
    // strnlen is bounded by LF_FACESIZE, so a name filling all 32 bytes with no terminator still
    // ends inside the array.
    return std::string_view(faceName, strnlen(faceName, LF_FACESIZE));
}

void LogFont::SetFaceName(std::string_view name)
{
    // At most 31 bytes are kept, so the last byte stays zero. When the name is cut, the loop steps
    // back over UTF-8 continuation bytes to the start of the split character; for a 40-byte name
    // with a two-byte character at bytes 30 and 31, length goes from 31 to 30.
    size_t length = std::min(name.size(), size_t(LF_FACESIZE - 1));
    // Never leave half of a multi-byte character at the end.
    if (length < name.size())
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    // Zeroing the whole array keeps the bytes after the name zero, which the defaulted operator==
    // compares.
    std::memset(faceName, 0, sizeof faceName);
    std::memcpy(faceName, name.data(), length);
}

namespace {

QFont::StyleHint StyleHintOf(uint8_t pitchAndFamily)
{
    // The family sits in the high nibble; the pitch sits in the low two bits, read separately
    // below.
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
        return QFont::Serif;
    case FF_SWISS:
        return QFont::SansSerif;
    case FF_MODERN:
        return QFont::TypeWriter;
    case FF_SCRIPT:
        return QFont::Cursive;
    case FF_DECORATIVE:
        return QFont::Decorative;
    default:
        return QFont::AnyStyle;
    }
}

double ScreenDpiY()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = app->primaryScreen())
            return screen->logicalDotsPerInchY();
    // Without a GUI application or a primary screen, 96 dots per inch is assumed.
    return 96.0;
}

}  // namespace

QFont MakeQFont(const LogFont& font)
{
    QFont qfont;
    if (!font.FaceName().empty())
        qfont.setFamily(
            QString::fromUtf8(font.FaceName().data(), qsizetype(font.FaceName().size())));
    qfont.setStyleHint(StyleHintOf(font.pitchAndFamily));
    qfont.setFixedPitch((font.pitchAndFamily & 0x03) == FIXED_PITCH);
    // A weight of 0 becomes 400, and the value is clamped to Qt's 1 to 1000 range.
    qfont.setWeight(QFont::Weight(std::clamp(font.weight == 0 ? FW_NORMAL : font.weight, 1, 1000)));
    qfont.setItalic(font.italic != 0);
    qfont.setUnderline(font.underline != 0);
    qfont.setStrikeOut(font.strikeOut != 0);
    if (font.quality == NONANTIALIASED_QUALITY)
        qfont.setStyleStrategy(QFont::NoAntialias);
    else if (font.quality == ANTIALIASED_QUALITY)
        qfont.setStyleStrategy(QFont::PreferAntialias);

    // A negative height is the em size in pixels; 0 leaves QFont's default size.
    if (font.height < 0) {
        qfont.setPixelSize(-font.height);
    } else if (font.height > 0) {
        // A positive height names the whole character cell (ascent + descent): scale the em
        // size so that the face's cell comes out at that height.
        qfont.setPixelSize(font.height);
        // There is one proportional correction: asked for 20 with a measured cell of 24, the pixel
        // size becomes lround(20 × 20 / 24) = 17.
        int cell = QFontMetrics(qfont).height();
        if (cell > 0 && cell != font.height)
            qfont.setPixelSize(
                std::max(1, int(std::lround(double(font.height) * font.height / cell))));
    }
    if (font.width > 0) {
        int average = QFontMetrics(qfont).averageCharWidth();
        if (average > 0)
            qfont.setStretch(std::clamp(int(std::lround(100.0 * font.width / average)), 1, 4000));
    }
    return qfont;
}

LogFont LogFontFromQFont(const QFont& qfont)
{
    LogFont font;
    // A point-sized font is converted at the screen's DPI: 9 pt at 96 dpi is 12 px, stored as
    // height -12.
    double pixels =
        qfont.pixelSize() > 0 ? qfont.pixelSize() : qfont.pointSizeF() * ScreenDpiY() / 72.0;
    font.height = -int32_t(std::lround(pixels));
    font.weight = qfont.weight();
    font.italic = qfont.italic() ? 1 : 0;
    font.underline = qfont.underline() ? 1 : 0;
    font.strikeOut = qfont.strikeOut() ? 1 : 0;
    // Charset and quality are fixed defaults, and pitchAndFamily carries only the fixed-pitch bit,
    // so the family hint is not read back.
    font.charSet = DEFAULT_CHARSET;
    font.quality = DEFAULT_QUALITY;
    font.pitchAndFamily = qfont.fixedPitch() ? FIXED_PITCH : 0;
    font.SetFaceName(qfont.family().toStdString());
    return font;
}
