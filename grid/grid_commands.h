// The edit commands a grid window handles, with the framework's standard command ids, so that a
// host's menu or accelerator table can send them to the grid like to any edit control.
#pragma once

constexpr int ID_EDIT_COPY = 0xE122;
constexpr int ID_EDIT_CUT = 0xE123;
constexpr int ID_EDIT_PASTE = 0xE125;
constexpr int ID_EDIT_SELECT_ALL = 0xE12A;
