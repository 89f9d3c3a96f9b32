// Numbers inside a right-to-left line: typed and erased so that they read
// left to right, as in any Persian text.
//
// The editor's line is in screen order and grows leftwards: each typed
// character goes left of the one before it. A number is the exception. A
// run of digits (ASCII or the glyph code's), with a full stop between two
// digits as its decimal separator (٫ is typed as one), is read left to
// right, so that typing ۲ and then ۵ shows ۲۵:
//
//   - a digit typed with the cursor at a number's left (the cursor stays
//     where typing leaves it) goes to the right end of that number, and the
//     cursor stays at its left, where the next letter goes;
//   - a full stop typed after a number stands left of it, as a sentence's
//     full stop does; when a digit follows, the stop joins the number as
//     its separator and the digit follows it at the right end;
//   - inside a number, or at its right end, a digit or a full stop goes
//     where the cursor is and the cursor moves past it, to the right;
//   - Backspace with the cursor at a number's left takes away the number's
//     last character (its right end), the one typed last; a full stop left
//     at the number's end goes back to its left.
//
// Positions are as in the editor: `cursor` is CursorIndex, the count of
// characters left of the insertion point (0-based line[cursor - 1] stands
// left of it, line[cursor] right of it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/text.h"

namespace natter::editor {

// Types `ch` (a translated key) into `line` where it reads as part of a
// number, shaping the letters beside it as a typed non-letter does, and
// returns the cursor index afterwards. nullopt when `ch` is no digit or full
// stop or does not belong to a number there: the editor then inserts it at
// the cursor as usual. REQUIRES: cursor <= line.size() < Text::kMax.
std::optional<std::size_t> TypeIntoNumber(Text& line, std::size_t cursor, std::uint8_t ch);

// Backspace: removes the character right of the cursor, or, with the cursor
// at a number's left, the number's last character. The cursor index does
// not change. REQUIRES: cursor < line.size().
void EraseRightOfCursor(Text& line, std::size_t cursor);

}  // namespace natter::editor
