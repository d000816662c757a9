// The cell's compact text: texts on both sides of the 23 bytes kept inline, copies and moves that
// leave each text its own storage, a text assigned a view of itself, and an empty view with no
// data.
#include "grid/grid_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(CellText, KeepsEveryLengthAcrossCopiesAndMoves)
{
    for (size_t length : {0, 1, 22, 23, 24, 25, 300}) {
        SCOPED_TRACE(length);
        std::string text(length, '\0');
        for (size_t i = 0; i < length; ++i)
            text[i] = char('a' + i % 26);
        if (length > 3)
            text[2] = '\0';  // an inner zero byte is part of the text
        CellText cell;
        cell.assign(text);
        EXPECT_EQ(cell.str(), text);

        CellText copy(cell);
        cell.assign("changed");
        EXPECT_EQ(copy.str(), text) << "the copy has a text of its own";
        CellText moved(std::move(copy));
        EXPECT_EQ(moved.str(), text);
        EXPECT_EQ(copy.str(), "");
        CellText assigned;
        assigned.assign(std::string(40, 'x'));
        assigned = moved;
        EXPECT_EQ(assigned.str(), text);
        assigned = std::move(moved);
        EXPECT_EQ(assigned.str(), text);

        assigned.assign(assigned.view());
        EXPECT_EQ(assigned.str(), text) << "assigned a view of itself";
        assigned.assign(assigned.view().substr(length / 2));
        EXPECT_EQ(assigned.str(), text.substr(length / 2));
        assigned.clear();
        EXPECT_EQ(assigned.str(), "");
        // An empty view may have no data at all (an empty value of a key); the sanitizer pass
        // catches a copy from its null pointer.
        cell.assign(std::string_view{});
        EXPECT_EQ(cell.str(), "");
    }
}

TEST(CellText, CellRecordStaysSmall)
{
    EXPECT_LE(sizeof(CellText), 24u);
    EXPECT_LE(sizeof(GridCell), 56u);
}

}  // namespace
