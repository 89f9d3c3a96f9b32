// How a terminal shows the glyph code.
//
// A terminal has no character generator to load, so each cell is shown as
// one Unicode character. Before the font is loaded the cells show the
// adapter's code page 437 shapes (ASCII digits at 30h-39h, accented letters
// and symbols at 80h-FFh). Once it is loaded, 30h-39h and 80h-89h show as
// Persian digits, the signs as their Arabic characters and every letter as
// the Arabic presentation form that its cell and its right-hand neighbour
// call for: the code's class says whether it joins its left neighbour, and
// it joins its right neighbour when that cell holds a form that joins
// towards its left (and the letter can join at all; hamza never does). A
// line shaped by the lettering rules therefore looks as standard Arabic-
// script shaping draws it; a lam followed by an alef stays two cells.
// Frames (B0h-DFh) always keep their shapes.
#pragma once

#include <cstdint>
#include <string>

#include "base/text.h"

namespace natter::lettering {

// What the terminal shows for code `c` whose right-hand neighbour on the
// screen row is `right` (pass has_right = false at the row's end).
char32_t ShownGlyph(std::uint8_t c, bool has_right, std::uint8_t right, bool font_loaded);

// UTF-8 of what a terminal shows for `glyph_text` as one row of cells, from
// left to right.
std::string ShownText(const Text& glyph_text, bool font_loaded);

}  // namespace natter::lettering
