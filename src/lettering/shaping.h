// The three shaping rules that give typed letters their cursive forms.
//
// A line is a glyph-code text in screen order (index 0 is the leftmost
// cell). The person types leftwards, so a letter typed at index k has the
// letter typed just before it as its right neighbour, at index k of the old
// line. A typed letter always takes a form that joins towards its left,
// where the next letter will stand; that side is settled later, when a
// non-letter is typed beside it (ShapeBreak) or the line is finished
// (ShapeEnd).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "base/text.h"
#include "lettering/glyph_code.h"

namespace natter::lettering {

// The code to insert for letter `c` about to go to index k of `line` (the
// old line[k], if any, becomes its right neighbour): row 2 of c when that
// neighbour's form joins towards its left (class 1 or 2), row 1 otherwise or
// when k is the line's length. Nothing else is consulted or changed.
// REQUIRES: k <= line.size().
inline std::uint8_t ShapeTyped(std::uint8_t c, const Text& line, std::size_t k) {
  assert(k <= line.size());
  if (k < line.size()) return GlyphForm(RowForNew[JoinClass[line[k]]], c);
  return GlyphForm(1, c);
}

// A non-letter is about to be inserted at index k: the character to its left
// (line[k - 1]) loses its join to the right and the one to its right
// (line[k]) its join to the left, through RowForLeft and RowForRight.
// Either side is left alone when it does not exist. REQUIRES: k <= line.size().
void ShapeBreak(Text& line, std::size_t k);

// The line is finished: its leftmost character loses its join to the left
// (class 2 takes row 3, class 1 and 4 row 4, class 3 stays). An empty line
// stays empty.
void ShapeEnd(Text& line);

}  // namespace natter::lettering
