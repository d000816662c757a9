// System colours, message font and wheel settings taken from the running Qt GUI application.
#include "platform/system_metrics.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

namespace {

// A plain QCoreApplication, or none at all, counts as no GUI application, so the palette, font and
// style hint calls below run only when a QGuiApplication exists.
bool HaveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

struct SystemColourRole {
    int index;
    QPalette::ColorRole role;
    COLORREF classic;  // the colour of the classic desktop scheme, used without an application
};

// Only these indexes are known; SysColor gives 0 for any other index, with or without an
// application.
constexpr SystemColourRole SYSTEM_COLOUR_ROLES[] = {
    {COLOR_WINDOW, QPalette::Base, Rgb(255, 255, 255)},
    {COLOR_WINDOWTEXT, QPalette::Text, Rgb(0, 0, 0)},
    {COLOR_HIGHLIGHT, QPalette::Highlight, Rgb(0, 0, 128)},
    {COLOR_HIGHLIGHTTEXT, QPalette::HighlightedText, Rgb(255, 255, 255)},
    {COLOR_BTNFACE, QPalette::Button, Rgb(212, 208, 200)},
    {COLOR_BTNSHADOW, QPalette::Dark, Rgb(128, 128, 128)},
    {COLOR_BTNHIGHLIGHT, QPalette::Light, Rgb(255, 255, 255)},
    {COLOR_3DDKSHADOW, QPalette::Shadow, Rgb(64, 64, 64)},
    {COLOR_3DLIGHT, QPalette::Midlight, Rgb(212, 208, 200)},
    {COLOR_INFOBK, QPalette::ToolTipBase, Rgb(255, 255, 225)},
};

}  // namespace

COLORREF SysColor(int index)
{
    for (const SystemColourRole& entry : SYSTEM_COLOUR_ROLES) {
        if (entry.index != index)
            continue;
        if (!HaveGuiApplication())
            return entry.classic;
        // The Active colour group is read, so the colour does not follow the window's focus state.
        QColor colour = QGuiApplication::palette().color(QPalette::Active, entry.role);
        // Only red, green and blue are kept; the palette's alpha is dropped.
        return Rgb(uint8_t(colour.red()), uint8_t(colour.green()), uint8_t(colour.blue()));
    }
    return 0;
}

LogFont MessageFont()
{
    if (HaveGuiApplication())
        return LogFontFromQFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // Without a GUI application there is no system font to ask for, so a fixed normal-weight sans
    // serif face is returned instead.
    LogFont font;
    font.height = -12;
    font.weight = FW_NORMAL;
    font.charSet = DEFAULT_CHARSET;
    font.pitchAndFamily = FF_SWISS;
    font.SetFaceName("Sans Serif");
    return font;
}

int WheelScrollLines()
{
    // Three lines per wheel step when no GUI application exists to ask.
    if (!HaveGuiApplication())
        return 3;
    return QGuiApplication::styleHints()->wheelScrollLines();
}
