// Reading the card template: field sections, the barcode section, offsets and period texts.
#include "card/card_field.h"

#include <gtest/gtest.h>

#include "platform/win_types.h"

namespace card {
namespace {

// Default rectangle handed to ReadCardField. It comes back unchanged when the field's section sets
// no edges, and the offsets test adds OffsetX and OffsetY to its edges.
constexpr CardRect kRect{3500, 3700, 17000, 4200};

// With no template at all, every setting falls back: the given rectangle, a font height of 400
// from kDefaultFontHeight, normal weight, Arial, and left-top single-line drawing.
TEST(CardField, EmptyTemplateGivesFourMillimetreArialLeftTopSingleLine)
{
    const Profile empty = Profile::Parse("");
    const CardField field =
        ReadCardField(empty, 1, kDefaultFontHeight, kRect, ReadCardOffsets(empty));
    EXPECT_EQ(field.rect, kRect);
    EXPECT_FALSE(field.hidden);
    // DT_LEFT and DT_TOP are zero in Win32, so the bits that show are DT_NOPREFIX, which makes an
    // ampersand print literally, and DT_SINGLELINE, which is present because MultiLine is unset.
    EXPECT_EQ(field.format, DT_NOPREFIX | DT_LEFT | DT_TOP | DT_SINGLELINE);

    LogFont expected;
    expected.height = 400;
    expected.weight = FW_NORMAL;
    expected.charSet = 204;
    expected.SetFaceName("Arial");
    EXPECT_EQ(field.font, expected);
}

TEST(CardField, EveryKeyOfTheSectionApplies)
{
    const Profile cardTemplate = Profile::Parse(
        "[field7]\n"  // section names compare without regard to case
        "Left=100\nTop=200\nRight=300\nBottom=400\n"
        "FontName=\"文泉驿微米黑\"\nFontHeight=550\nFontAttrBold=5\nFontAttrItalic=257\n"
        "AlignHoriz=2\nAlignVertic=1\nMultiLine=1\nWordBreak=1\nHide=0\n");
    // The offsets are empty, so the four edges are taken exactly as written.
    const CardField field = ReadCardField(cardTemplate, 7, kDefaultFontHeight, kRect, {});
    EXPECT_EQ(field.rect, (CardRect{100, 200, 300, 400}));
    EXPECT_EQ(field.font.FaceName(), "文泉驿微米黑");
    EXPECT_EQ(field.font.height, 550);
    // FontAttrBold=5 still gives FW_BOLD, so the key's value is not used as a weight.
    EXPECT_EQ(field.font.weight, FW_BOLD);
    EXPECT_EQ(field.font.italic, 1);  // the low byte of 257
    // MultiLine=1 drops DT_SINGLELINE. AlignHoriz=2 maps to DT_RIGHT, AlignVertic=1 maps to
    // DT_VCENTER, and WordBreak=1 adds DT_WORDBREAK.
    EXPECT_EQ(field.format, DT_NOPREFIX | DT_RIGHT | DT_VCENTER | DT_WORDBREAK);
    // Another field's section is not consulted.
    EXPECT_EQ(ReadCardField(cardTemplate, 8, kDefaultFontHeight, kRect, {}).rect, kRect);
}

TEST(CardField, AlignmentCodesOutsideTheirRangeMeanLeftAndTop)
{
    const struct {
        const char* keys;
        uint32_t alignment;
    } cases[] = {
        {"AlignHoriz=1", DT_CENTER},
        {"AlignHoriz=2", DT_RIGHT},
        {"AlignHoriz=3", DT_LEFT},
        {"AlignHoriz=-1", DT_LEFT},
        {"AlignVertic=1", DT_VCENTER},
        {"AlignVertic=2", DT_BOTTOM},
        {"AlignVertic=9", DT_TOP},
        {"AlignHoriz=x", DT_LEFT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const Profile cardTemplate = Profile::Parse(std::string("[Field1]\n") + c.keys + "\n");
        const CardField field = ReadCardField(cardTemplate, 1, kDefaultFontHeight, kRect, {});
        // The mask keeps only the nonzero alignment bits, so an expected DT_LEFT or DT_TOP (both
        // zero) means none of them is set: the codes 3, -1 and 9 and the non-number x fall back to
        // left or top.
        EXPECT_EQ(field.format & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM), c.alignment);
    }
}

TEST(CardField, HideAndLongFaceNames)
{
    const Profile cardTemplate = Profile::Parse("[Field9]\nHide=1\n"
                                                "[Field20]\nFontName=" +
        std::string(40, 'x') + "\n");
    EXPECT_TRUE(ReadCardField(cardTemplate, 9, kDefaultFontHeight, kRect, {}).hidden);
    const CardField field = ReadCardField(cardTemplate, 20, kDefaultFontHeight, kRect, {});
    EXPECT_FALSE(field.hidden);
    // The face name is cut to 31 characters, which is what a LOGFONT face name holds before its
    // terminator.
    EXPECT_EQ(field.font.FaceName(), std::string(31, 'x'));
}

TEST(CardField, OffsetsMoveEveryEdgeOfFieldsAndBarcode)
{
    // The offsets come from the [常规] section: X is -50 and Y is 200. Field 3 sets only Left=1000,
    // so its rect is {1000-50, 3700+200, 17000-50, 4200+200} = {950, 3900, 16950, 4400}.
    const Profile cardTemplate = Profile::Parse("[常规]\nOffsetX=-50\nOffsetY=200\n"
                                                "[Field3]\nLeft=1000\n"
                                                "[BarCode]\nTop=20000\n");
    const CardOffsets offsets = ReadCardOffsets(cardTemplate);
    EXPECT_EQ(ReadCardField(cardTemplate, 3, kDefaultFontHeight, kRect, offsets).rect,
        (CardRect{950, 3900, 16950, 4400}));
    // The barcode takes Top=20000 from [BarCode] and its other edges from kDefaultBarcodeRect,
    // then gets the same offsets: 20000+200 gives a top of 20200.
    EXPECT_EQ(ReadBarcodeRect(cardTemplate, kDefaultBarcodeRect, offsets),
        (CardRect{3950, 20200, 11950, 28900}));
    EXPECT_EQ(ReadBarcodeRect(Profile::Parse(""), kDefaultBarcodeRect, {}), kDefaultBarcodeRect);
}

TEST(PeriodText, TemplateReplacesKnownPeriodsOnly)
{
    // The spaces around the equals sign in "730 = 两年" reach neither the key nor the value.
    const Profile cardTemplate = Profile::Parse("[Period]\n365=一年\n730 = 两年\n");
    EXPECT_EQ(PeriodText(cardTemplate, "365"), "一年");
    EXPECT_EQ(PeriodText(cardTemplate, "730"), "两年");
    // A period with no key in [Period] comes back exactly as given.
    EXPECT_EQ(PeriodText(cardTemplate, "30"), "30");
    EXPECT_EQ(PeriodText(Profile::Parse(""), "365"), "365");
}

}  // namespace
}  // namespace card
