// Cell order for terminals that lay out Arabic-script text themselves
// whatever Natter asks: kitty always, mlterm once its own bidi layout is back
// on after Natter ends.
//
// kitty shapes every run of neighbouring non-blank cells (a run ends at a
// space, at a box-drawing or block character, and where the font face
// changes, as with bold) through HarfBuzz, and when the run's script is
// Arabic it lays the run out right to left: the characters of the run come
// out reversed and the mirrored signs (brackets, "<", ">") swapped, while
// colours stay in their cells and words keep their places. Natter's cells
// are already in screen order, so for such a terminal each of those runs is
// written in reading order with its mirrored signs swapped; the terminal's
// own layout then puts every character back in the cell Natter drew it in.
//
// What stays different there: a lam before an alef comes out as kitty's
// one-cell lam-alef ligature beside a blank cell. A zero-width non-joiner
// or joiner after the lam would prevent the ligature, but kitty then places
// the rest of the run one cell off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace natter::platform {

// The characters of one row, given in screen order with each cell's face
// (cells of different faces never share a run), in the order that a
// run-shaping terminal shows as `shown`. Only the characters move: cell i's
// colours stay cell i's.
std::vector<char32_t> OrderForRunShaping(const std::vector<char32_t>& shown,
                                         const std::vector<std::uint8_t>& face);

// The row to give mlterm, once its own bidi layout is on, so that it shows
// `shown` (screen order) as it stands. mlterm lays out the pieces of a line
// between box-drawing and block characters (U+2500-259F) one by one, each in
// its place: the piece before the first such character with the paragraph
// direction of its first strong character, every later piece left to right.
std::u32string OrderForMlterm(const std::u32string& shown);

// True when the environment names kitty: TERM=xterm-kitty, or
// KITTY_WINDOW_ID set (as it stays inside tmux or screen started in kitty).
bool IsRunShapingTerminal(const char* term, const char* kitty_window_id);

}  // namespace natter::platform
