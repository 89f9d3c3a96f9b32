/*
 * Finds a code's bitmap by scanning the font's load ranges.
 */
#include "lettering/font.h"

namespace natter::lettering {

const GlyphBitmap* LoadedGlyph(std::uint8_t c) {
  for (const FontLoad& load : kFontLoads) {
    // Code E5h lies 5 past E0h, giving entry 96 + 5 = 101.
    if (c >= load.first_code && c - load.first_code < load.count)
      return &FontGlyphs[load.first_entry + (c - load.first_code)];
  }
  return nullptr;
}

}  // namespace natter::lettering
