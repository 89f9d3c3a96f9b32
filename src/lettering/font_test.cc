#include "lettering/font.h"

#include <gtest/gtest.h>

#include <set>

#include "lettering/glyph_code.h"
#include "lettering/glyph_display.h"

namespace natter::lettering {
namespace {

bool Pixel(const GlyphBitmap& g, int row, int col) { return (g[row] & (0x80 >> col)) != 0; }

bool Blank(const GlyphBitmap& g) {
  for (std::uint8_t b : g)
    if (b != 0) return false;
  return true;
}

TEST(FontTest, LoadsGiveTheDigitsTwiceAndLeaveFramesAndAsciiAlone) {
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const GlyphBitmap* g = LoadedGlyph(static_cast<std::uint8_t>(c));
    if (c >= 0x30 && c <= 0x39) {
      EXPECT_EQ(g, &FontGlyphs[c - 0x30]);  // the glyph code's digits
    } else if (c >= 0x80 && (c < 0xB0 || c > 0xDF)) {
      EXPECT_EQ(g, &FontGlyphs[c - 0x80]);
    } else {
      EXPECT_EQ(g, nullptr);
    }
  }
  for (int n = 0x30; n < 0x60; ++n) {
    EXPECT_TRUE(Blank(FontGlyphs[n])) << std::hex << 0x80 + n;
  }
}

// Every drawn code has a glyph of its own: no two letters, digits or signs
// look the same.
TEST(FontTest, EveryCodeHasItsOwnGlyph) {
  std::set<GlyphBitmap> seen;
  for (int c = 0x80; c < 0x100; ++c) {
    if (c >= 0xB0 && c <= 0xDF) continue;
    const GlyphBitmap& g = FontGlyphs[c - 0x80];
    EXPECT_FALSE(Blank(g)) << std::hex << c;
    EXPECT_TRUE(seen.insert(g).second) << std::hex << c << " looks like another code";
  }
}

// Joined cells meet on the baseline row: a form that joins its left
// neighbour reaches the left edge, and one that joins its right neighbour,
// or is a letter's final form, the right edge. A form that does not join
// its left neighbour keeps off the left edge, so no two cells seem joined
// that are not.
TEST(FontTest, JoiningStrokesReachTheCellEdgesOnTheBaseline) {
  for (int c = 0x80; c < 0x100; ++c) {
    if (c >= 0xB0 && c <= 0xDF) continue;
    SCOPED_TRACE(c);
    const GlyphBitmap& g = FontGlyphs[c - 0x80];
    const int join = JoinClass[c];
    const PersianLetter* letter = LetterOf(static_cast<std::uint8_t>(c));
    const bool final_form =
        letter != nullptr && letter->joining != Joining::kNone && GlyphForm(3, c) == c;
    EXPECT_EQ(Pixel(g, kGlyphBaselineRow, 0), join == 1 || join == 2);
    if (join == 2 || join == 3 || final_form) {
      EXPECT_TRUE(Pixel(g, kGlyphBaselineRow, 7));
    }
  }
  // The kashida is nothing but the joining stroke.
  for (int r = 0; r < kGlyphHeight; ++r)
    EXPECT_EQ(FontGlyphs[0x8B - 0x80][r], r == kGlyphBaselineRow ? 0xFF : 0x00);
}

}  // namespace
}  // namespace natter::lettering
