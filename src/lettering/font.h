// The glyph code's font and its loading into the character generator.
//
// FontGlyphs holds an 8x14 bitmap for each code 80h-FFh: entry n is code
// 80h + n, 14 rows from the top, one byte per row with bit 7 the leftmost
// pixel. The entries of the frame characters B0h-DFh are all zero: those
// codes keep the adapter's own shapes and are never loaded. The bitmaps are
// generated from DejaVu Sans Mono by scripts/render-font (see
// docs/glyph-code.md); joining forms carry their stroke on the baseline row
// to the cell's edge, so that joined letters meet.
//
// Loading puts the glyphs of 80h-89h at 30h-39h too, so the ASCII digits the
// program writes look like the glyph code's digits. A terminal shows Unicode
// characters instead of cells of pixels (glyph_display.h); the bitmaps serve
// a display that draws pixels and the font sheet.
#pragma once

#include <array>
#include <cstdint>

namespace natter::lettering {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 14;
// The row (0 = top) on which the joining strokes lie.
inline constexpr int kGlyphBaselineRow = 10;

using GlyphBitmap = std::array<std::uint8_t, kGlyphHeight>;

extern const std::array<GlyphBitmap, 128> FontGlyphs;

// One load into the character generator: `count` glyphs from FontGlyphs
// entry `first_entry` on to the codes from `first_code`.
struct FontLoad {
  std::uint8_t first_code;
  std::uint8_t first_entry;
  std::uint8_t count;
};
inline constexpr std::array<FontLoad, 3> kFontLoads{{
    {0x30, 0, 10},   // the ASCII digits take the glyph code's digits
    {0x80, 0, 48},   // 80h-AFh
    {0xE0, 96, 32},  // E0h-FFh
}};

// The bitmap code `c` shows once the font is loaded, or nullptr for a code
// that keeps the adapter's own shape.
const GlyphBitmap* LoadedGlyph(std::uint8_t c);

}  // namespace natter::lettering
