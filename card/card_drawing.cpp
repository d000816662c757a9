// The card's drawing order, one field, and the barcode's module arithmetic.
#include "card/card_drawing.h"

#include <cstdlib>

#include "card/code39.h"
#include "present/card_template.h"

namespace card {
namespace {

constexpr COLORREF kBlack = Rgb(0, 0, 0);
constexpr COLORREF kWhite = Rgb(255, 255, 255);

// Template rectangles count y downward; MM_HIMETRIC counts it upward from the same origin.
Rect Himetric(const CardRect& r) { return Rect{r.left, -r.top, r.right, -r.bottom}; }

}  // namespace

// Reads the field's section at each call. Colours and font are changed only around DrawText and
// put back after it, so each field starts from the state DrawCard set.
void DrawCardField(DeviceContext& dc, const Profile& cardTemplate, int number,
    const std::string& text, int defaultFontHeight, const CardRect& defaultRect,
    CardOffsets offsets)
{
    const CardField field =
        ReadCardField(cardTemplate, number, defaultFontHeight, defaultRect, offsets);
    if (field.hidden)
        return;
    // Template y grows downward and MM_HIMETRIC y upward, so a top of 3700 and a bottom of 4200
    // become -3700 and -4200.
    Rect rect = Himetric(field.rect);
    const COLORREF previousText = dc.SetTextColor(kBlack);
    const COLORREF previousBackground = dc.SetBkColor(kWhite);
    const LogFont previousFont = dc.SelectFont(field.font);
    dc.DrawText(text, rect, field.format);
    dc.SelectFont(previousFont);
    dc.SetBkColor(previousBackground);
    dc.SetTextColor(previousText);
}

std::vector<CardRect> BarcodeBars(const std::string& text, const CardRect& rect)
{
    const std::string pattern = Code39Pattern(text);
    // With the default rectangle (8000 wide) and no encodable characters, the pattern is start
    // plus stop, 31 units, so the module is 8000 / 31 = 258 and 2 units stay empty at the right.
    // Start and stop keep the divisor above zero, and a pattern wider than the rectangle gives a
    // module of 0.
    const int module = std::abs(rect.right - rect.left) / PatternWidth(pattern);
    std::vector<CardRect> bars;
    int x = rect.left;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // The factor of 3 is the one PatternWidth uses, so the last element ends within the
        // rectangle's width. x also moves over spaces, which stay undrawn.
        const int width = (pattern[i] == '2' ? 3 : 1) * module;
        // Elements alternate bar and space, starting with a bar.
        if (i % 2 == 0)
            bars.push_back({x, rect.top, x + width, rect.bottom});
        x += width;
    }
    return bars;
}

void DrawBarcode(DeviceContext& dc, const Profile& cardTemplate, const std::string& text,
    const CardRect& defaultRect, CardOffsets offsets)
{
    const LogPen pen{PS_SOLID, 1, kBlack};
    const LogBrush brush{BS_SOLID, kBlack};
    for (const CardRect& bar :
        BarcodeBars(text, ReadBarcodeRect(cardTemplate, defaultRect, offsets))) {
        // The pen and brush are selected and restored around each bar, so the context is unchanged
        // after the loop.
        const LogPen previousPen = dc.SelectPen(pen);
        const LogBrush previousBrush = dc.SelectBrush(brush);
        const Rect r = Himetric(bar);
        dc.Rectangle(r.left, r.top, r.right, r.bottom);
        dc.SelectBrush(previousBrush);
        dc.SelectPen(previousPen);
    }
}

void DrawCard(DeviceContext& dc, const Profile& cardTemplate, const RowValues& rows)
{
    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_HIMETRIC);
    dc.SetBkMode(TRANSPARENT);

    const CardOffsets offsets = ReadCardOffsets(cardTemplate);
    // Built once before the loop, since two fields show each of these texts. The default 123 gives
    // country, city and address, in that order.
    const std::string address =
        AddressText(cardTemplate.GetInt(CARD_GENERAL_SECTION, "Address", 123), rows);
    const std::string phoneFax = PhoneFaxText(rows);
    for (int number : kCardDrawingOrder) {
        // Relies on CardLayout holding field n at index n - 1.
        const CardLayoutField& field = CardLayout[size_t(number - 1)];
        std::string text;
        switch (field.content) {
        case CardContent::Row:
            text = rows(field.row);
            break;
        case CardContent::Address:
            text = address;
            break;
        case CardContent::PhoneFax:
            text = phoneFax;
            break;
        case CardContent::Period:
            text = PeriodText(cardTemplate, rows(field.row));
            break;
        }
        DrawCardField(dc, cardTemplate, number, text, kDefaultFontHeight, field.rect, offsets);
    }
    DrawBarcode(dc, cardTemplate, rows(ROW_SERIAL), kDefaultBarcodeRect, offsets);

    dc.RestoreDC(saved);
}

}  // namespace card
