// Dialog font choice and the dialog unit conversion.
#include "platform/dialog_units.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

// The floor that DialogFont applies to the pixel size it derives from the template's point size.
constexpr int kLegibleHanPixels = 12;

bool CoversChinese(const QString& family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
}

// Takes the first family that has Simplified Chinese: the wanted face, then the application's
// font, then the first installed Chinese family. When no installed family has it, the result is
// the application's family anyway.
QString ChineseCapableFamily(const QString& wanted)
{
    if (QFontDatabase::hasFamily(wanted) && CoversChinese(wanted))
        return wanted;
    const QString general = QApplication::font().family();
    if (CoversChinese(general))
        return general;
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return families.isEmpty() ? general : families.first();
}

}  // namespace

QFont DialogFont(const std::string& face, int pointSize)
{
    QFont font(ChineseCapableFamily(QString::fromStdString(face)));
    // Points to pixels at the logical 96 dpi that Qt scales from, as Windows sizes dialog fonts.
    const int pixels = int(std::lround(pointSize * 96.0 / 72.0));
    // For example, 8 points gives 8 × 96 / 72 = 10.67, rounded to 11 and raised to 12 pixels,
    // while 10 points gives 13.33 and stays at 13.
    font.setPixelSize(std::max(pixels, kLegibleHanPixels));
    return font;
}

BaseUnits MeasureBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters / 26 is twice the average width, so (… + 1) / 2 rounds halves up: an advance of 390
    // pixels gives 15, then 8 (an average of 7.5).
    return BaseUnits{(letters / 26 + 1) / 2, metrics.height()};
}

int DialogUnitsToPixels(int units, int baseUnit, int divisor)
{
    // Widened so that a large unit count times the base cannot overflow int.
    const long long product = (long long)units * baseUnit;
    const long long half = divisor / 2;
    // Rounds halves away from zero on both signs, because integer division truncates toward zero:
    // 5 × 7 / 4 gives (35 + 2) / 4 = 9, and −5 gives −9.
    return int(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

Rect MapDialogRect(int x, int y, int cx, int cy, BaseUnits base)
{
    // Right and bottom are left and top plus the converted size, not converted sums. With x = 1,
    // cx = 1 and a base of 6, left is 2 and right is 4, whereas converting 2 units would give 3.
    const int left = DialogUnitsToPixels(x, base.x, 4);
    const int top = DialogUnitsToPixels(y, base.y, 8);
    return Rect{left, top, left + DialogUnitsToPixels(cx, base.x, 4),
        top + DialogUnitsToPixels(cy, base.y, 8)};
}
