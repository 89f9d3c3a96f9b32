#include "lettering/glyph_display.h"

#include <gtest/gtest.h>

#include "lettering/cp437.h"
#include "lettering/glyph_code.h"

namespace natter::lettering {
namespace {

Text Bytes(std::initializer_list<std::uint8_t> b) { return Text::FromBytes(b.begin(), b.size()); }

TEST(ShownGlyphTest, BeforeTheFontEverythingIsCodePage437) {
  EXPECT_EQ(ShownGlyph('7', false, 0, false), U'7');
  EXPECT_EQ(ShownGlyph(0x80, false, 0, false), U'Ç');
  EXPECT_EQ(ShownGlyph(0xE3, true, 0xE3, false), U'π');
  EXPECT_EQ(ShownGlyph(0xC9, false, 0, false), U'╔');
  EXPECT_EQ(ShownGlyph(0x01, false, 0, false), U'☺');
  EXPECT_EQ(ShownGlyph(0x00, false, 0, false), U' ');
}

TEST(ShownGlyphTest, AfterTheFontDigitsSignsAndFrames) {
  struct {
    std::uint8_t c;
    char32_t want;
  } cases[] = {
      {'0', U'۰'}, {'9', U'۹'}, {0x80, U'۰'}, {0x85, U'۵'}, {0x8A, U'،'}, {0x8B, U'ـ'},
      {0x8C, U'؛'}, {0xFF, U'؟'}, {0xC9, U'╔'}, {0xB0, U'░'}, {0xDB, U'█'}, {'a', U'a'},
      {' ', U' '},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShownGlyph(c.c, false, 0, true), c.want) << std::hex << int(c.c);
}

// A letter's left join comes from its class, its right join from the cell
// on its right.
TEST(ShownGlyphTest, LetterFormFromClassAndRightNeighbour) {
  struct {
    std::uint8_t c;
    bool has_right;
    std::uint8_t right;
    char32_t want;
  } cases[] = {
      {0x90, false, 0, U'ﺑ'},    // beh joining code, nothing right: initial
      {0x90, true, 0x90, U'ﺒ'},  // right neighbour joins left: medial
      {0x90, true, ' ', U'ﺑ'},
      {0x8F, false, 0, U'ﺏ'},    // beh normal code: isolated
      {0x8F, true, 0x90, U'ﺐ'},  // ... or final
      {0x8F, true, 0x8B, U'ﺐ'},  // the kashida joins too
      {0x8F, true, 0x8E, U'ﺏ'},  // alef does not join its left
      {0x8E, true, 0x90, U'ﺎ'},  // alef after a joining beh: final
      {0x8E, true, 0xA1, U'ﺍ'},  // after reh: isolated
      {0xFE, true, 0x90, U'ﺀ'},  // hamza never joins
      {0xE2, true, 0x90, U'ﻌ'},  // ain's initial code shown medial when joined on the right
      {0xE1, true, 0x8F, U'ﻉ'},  // ain's final code: its right join follows the neighbour
      {0xF0, true, 0x90, U'ﻞ'},  // lam final
      {0xF1, true, 0x8F, U'ﻟ'},  // lam before alef: two cells, no ligature
      {0xFB, true, 0xFD, U'ﯽ'},  // yeh final
      {0x90, true, 0x80, U'ﺑ'},  // a digit on the right does not join
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShownGlyph(c.c, c.has_right, c.right, true), c.want) << std::hex << int(c.c);
}

TEST(ShownTextTest, OneRowInScreenOrder) {
  // "سلام" as stored: meem, alef, lam (joining), seen (joining).
  Text salam = Bytes({0xF2, 0x8E, 0xF1, 0xA5});
  EXPECT_EQ(ShownText(salam, true), "ﻡﺎﻠﺳ");
  EXPECT_EQ(ShownText(salam, false), "≥Ä±Ñ");
  EXPECT_EQ(ShownText(Text("12 ab"), true), "۱۲ ab");
  EXPECT_EQ(ShownText(Text(""), true), "");
}

}  // namespace
}  // namespace natter::lettering
