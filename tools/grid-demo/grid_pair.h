// The two-grid window of grid-demo: a read-only grid of licence data on the left and an empty
// editable grid on the right, side by side, both allowing drag and drop, to copy, cut, paste and
// drag cell text between them and to and from other programs.
#pragma once

// Shows the window at the screen's top-left corner and runs until it is closed. Each grid is
// `gridWidth` × `height` pixels; rows are 22 pixels high, the number column 40 wide and every
// other column 90.
int RunGridPair(int gridWidth, int height);
