// The screen as UTF-8 text, the way a terminal shows it.
//
// Used when Natter ends, to leave the last screen readable in the terminal
// (as a DOS console would), and when the output is not a terminal at all.
#pragma once

#include <string>

#include "screen/video_mem.h"

namespace natter::screen {

// Rows 1 to the last row that is not blank, each without trailing spaces
// and ended by "\n"; cells shown through the glyph code's display mapping.
std::string ScreenText(const VideoMem& video);

// What the terminal shows at cell (col, row), both 1-based, of `v`: the
// cell's glyph in the form its right-hand neighbour on the row calls for.
char32_t ShownChar(const VideoMem& v, int col, int row);

// One row (1-25) of cells as UTF-8, all 80 cells.
std::string RowText(const VideoMem& video, int row);

}  // namespace natter::screen
