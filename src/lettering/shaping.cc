/*
 * Swaps the codes beside a break, or at a finished line's left end, for forms looked up by join
 * class; the line's length stays the same.
 */
#include "lettering/shaping.h"

#include <cassert>

#include "lettering/glyph_code.h"

namespace natter::lettering {

void ShapeBreak(Text& line, std::size_t k) {
  assert(k <= line.size());
  // Also keeps the unsigned k - 1 from wrapping at 0.
  if (k > 0) {
    std::uint8_t p = line[k - 1];
    line[k - 1] = GlyphForm(RowForLeft[JoinClass[p]], p);
  }
  if (k < line.size()) {
    std::uint8_t n = line[k];
    line[k] = GlyphForm(RowForRight[JoinClass[n]], n);
  }
}

void ShapeEnd(Text& line) {
  if (line.empty()) return;
  std::uint8_t p = line[0];
  switch (JoinClass[p]) {
    case 2:
      line[0] = GlyphForm(3, p);
      break;
    case 3:
      break;
    default:
      line[0] = GlyphForm(4, p);
      break;
  }
}

}  // namespace natter::lettering
