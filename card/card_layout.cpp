// The card's field table and drawing order.
#include "card/card_layout.h"

namespace card {

// Entries are listed by number, so entry n - 1 has number n, as DrawCard's lookup needs. Fields 1
// to 11 lie between y 3700 and 19700, and fields 12 to 22 lie between 23200 and 27600. Several
// rows appear in both halves, such as ROW_SERIAL in fields 4 and 15. Field 1, for example, is 135
// mm wide and 5 mm high.
const std::array<CardLayoutField, kCardFieldCount> CardLayout{{
    {1, CardContent::Row, ROW_LICENCE_OWNER, {3500, 3700, 17000, 4200}},
    {2, CardContent::Row, ROW_APPLICATION_NAME, {3500, 4600, 17000, 5100}},
    {3, CardContent::Row, ROW_LICENCE_COUNT, {7500, 6400, 8600, 6900}},
    {4, CardContent::Row, ROW_SERIAL, {3400, 17200, 10100, 17700}},
    {5, CardContent::Row, ROW_SALE_DATE, {3400, 17900, 10100, 18400}},
    {6, CardContent::Row, ROW_RESELLER, {3400, 18500, 10100, 19000}},
    {7, CardContent::Row, ROW_COMPANY, {3400, 19200, 10100, 19700}},
    {8, CardContent::Row, ROW_NAME, {11900, 17200, 17300, 17700}},
    {9, CardContent::Address, ROW_GENERAL, {11900, 17900, 17300, 18400}},
    {10, CardContent::PhoneFax, ROW_GENERAL, {11900, 18500, 17300, 19000}},
    {11, CardContent::Row, ROW_EMAIL, {11900, 19200, 17300, 19700}},
    {12, CardContent::Row, ROW_APPLICATION_NAME, {5800, 23200, 17000, 23700}},
    {13, CardContent::Row, ROW_LICENCE_COUNT, {5600, 23900, 10100, 24400}},
    {14, CardContent::Period, ROW_DAYS_OF_USE, {5600, 24700, 10100, 25200}},
    {15, CardContent::Row, ROW_SERIAL, {5600, 25500, 10100, 26000}},
    {16, CardContent::Row, ROW_SALE_DATE, {5600, 26300, 10100, 26800}},
    {17, CardContent::Row, ROW_RESELLER, {5600, 27100, 10100, 27600}},
    {18, CardContent::Row, ROW_COMPANY, {11800, 23900, 17000, 24400}},
    {19, CardContent::Row, ROW_NAME, {11800, 24700, 17000, 25200}},
    {20, CardContent::Address, ROW_GENERAL, {11800, 25500, 17000, 26000}},
    {21, CardContent::PhoneFax, ROW_GENERAL, {11800, 26300, 17000, 26800}},
    {22, CardContent::Row, ROW_EMAIL, {11800, 27100, 17000, 27600}},
}};

// Each of the 22 numbers appears once. The pairs 4 and 15, 5 and 16, 9 and 20, and 10 and 21 are
// drawn one right after the other.
const std::array<int, kCardFieldCount> kCardDrawingOrder{
    1, 2, 3, 4, 15, 5, 16, 6, 7, 8, 9, 20, 10, 21, 11, 12, 13, 14, 17, 18, 19, 22};

}  // namespace card
