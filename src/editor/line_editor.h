// EditLine: the one-line editor in which the person types a line.
//
// The field is right-aligned on one screen row: the line's last character
// (in screen order, the first in reading order) always stands on the field's
// right-end cell `field_col`, a space and the prompt stand at field_col + 1
// and + 2, and the line grows leftwards as the person types. Keys are
// translated into the glyph code (KeyToGlyph) and letters take the form that
// their right neighbour calls for (ShapeTyped); a typed non-letter settles
// the forms on both sides of it (ShapeBreak), and Enter settles the leftmost
// character (ShapeEnd).
//
// Coordinates: the field and the prompt are drawn by direct writes in screen
// coordinates; the cursor is moved in the current window's coordinates. The
// editor is meant for a window whose left edge is screen column 1 and whose
// bottom row is `field_row` (the transcript window), so window columns equal
// screen columns there.
//
// Keys: 32-255 type; Left, Right, Home (to the rightmost character), End (to
// the empty cell left of the line); Del removes the character under the
// cursor, Backspace the one right of it; F8 recalls `previous`, F9 puts it
// left of the line, Ctrl-Y empties the line; Enter and Esc end the edit.
// The ZWNJ key (kKeyZwnj) takes no cell: it settles the letters on both
// sides of the cursor as a typed space would, so that «خسته‌ام» keeps heh
// and alef apart. Numbers read left to right inside the line: digits typed
// in a row stand in the order typed, and Backspace next to a number takes
// its last digit (editor/number_run.h).
// Every other key is ignored. A key that would make the line longer than
// `max_len`, and a recall that would not fit, are dropped without a sound.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "platform/platform.h"

namespace natter::editor {

// The longest line the editor holds, whatever `max_len` says.
inline constexpr int kEditLineMax = 80;

// Edits `line` (its content on entry is shown and editable) until Enter or
// Esc and returns 13 or 27. On Enter the leftmost character is given its
// line-end form, unless the line is `max_len` long; on Esc `line` keeps what
// it holds. The prompt and the line stay drawn on `field_row`; the screen
// cursor is left on the editor's cursor cell.
// REQUIRES: max_len <= 80, field_col - max_len >= 1, field_col + 2 <= 80, and
// line.size() <= max_len.
std::uint16_t EditLine(platform::Platform& p, std::uint8_t prompt, Text& line, const Text& previous,
                       int field_col, int field_row, int max_len);

}  // namespace natter::editor
