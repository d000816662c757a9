// LogFont: the face name field and the mapping to and from Qt fonts.
#include "platform/log_font.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <string>

namespace {

// SetFaceName keeps at most 31 bytes so that byte 31 holds the terminator, and it never splits a
// multi-byte character. Thirty bytes plus a 3-byte character would need 33, so only the 30 remain.
TEST(LogFont, FaceNameIsCutToThirtyOneBytesOnACharacterBoundary)
{
    LogFont font;
    font.SetFaceName("Liberation Sans");
    EXPECT_EQ(font.FaceName(), "Liberation Sans");

    std::string thirty(30, 'a');
    font.SetFaceName(thirty + "\xE5\xAE\x8B");  // the 3-byte character would end at byte 33
    EXPECT_EQ(font.FaceName(), thirty);
    font.SetFaceName(std::string(40, 'b'));
    EXPECT_EQ(font.FaceName(), std::string(31, 'b'));
    EXPECT_EQ(font.faceName[31], '\0');
    font.SetFaceName("");
    EXPECT_EQ(font.FaceName(), "");
}

TEST(LogFont, FieldsMapToQtFontProperties)
{
    LogFont font;
    // A negative height is the em size in pixels: -18 becomes pixel size 18, and LogFontFromQFont
    // turns it back into -18.
    font.height = -18;
    font.weight = FW_BOLD;
    font.italic = 1;
    font.underline = 1;
    font.strikeOut = 1;
    font.pitchAndFamily = FIXED_PITCH | FF_MODERN;
    font.SetFaceName("Liberation Mono");
    QFont qfont = MakeQFont(font);
    EXPECT_EQ(qfont.pixelSize(), 18);
    EXPECT_EQ(qfont.weight(), QFont::Bold);
    EXPECT_TRUE(qfont.italic());
    EXPECT_TRUE(qfont.underline());
    EXPECT_TRUE(qfont.strikeOut());
    EXPECT_TRUE(qfont.fixedPitch());
    EXPECT_EQ(qfont.family().toStdString(), "Liberation Mono");

    LogFont back = LogFontFromQFont(qfont);
    EXPECT_EQ(back.height, -18);
    EXPECT_EQ(back.weight, FW_BOLD);
    EXPECT_EQ(back.italic, 1);
    EXPECT_EQ(back.underline, 1);
    EXPECT_EQ(back.strikeOut, 1);
    EXPECT_EQ(back.FaceName(), "Liberation Mono");
    EXPECT_EQ(MakeQFont(LogFont{}).weight(), QFont::Normal) << "weight 0 means normal";
}

// A positive height asks for the whole character cell, so the metrics height lands within 1 of it.
// The negative form sets the em instead, whose cell is taller.
TEST(LogFont, PositiveHeightNamesTheCharacterCell)
{
    LogFont font;
    font.SetFaceName("Liberation Sans");
    for (int height : {12, 20, 47}) {
        font.height = height;
        EXPECT_NEAR(QFontMetrics(MakeQFont(font)).height(), height, 1) << height;
        font.height = -height;
        EXPECT_GT(QFontMetrics(MakeQFont(font)).height(), height)
            << "an em of " << height << " has a taller cell";
    }
}

}  // namespace
