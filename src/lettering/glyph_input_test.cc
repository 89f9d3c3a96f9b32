#include "lettering/glyph_input.h"

#include <gtest/gtest.h>

#include "lettering/glyph_code.h"

namespace natter::lettering {
namespace {

TEST(GlyphForUnicodeTest, PersianKeyboardCharacters) {
  struct {
    char32_t cp;
    std::uint8_t want;
  } cases[] = {
      {U'ب', 0x8F}, {U'پ', 0x91}, {U'ع', 0xE0}, {U'ی', 0xFB}, {U'ک', 0xEC}, {U'گ', 0xEE},
      {U'آ', 0x8D}, {U'ء', 0xFE}, {U'ژ', 0xA3}, {U'ه', 0xF7},
      // Arabic variants and the hamza seats fold to the Persian letters
      // (lettering/letter_folds.h), the decimal separator to a full stop.
      {U'\u064A', 0xFB}, {U'\u0649', 0xFB}, {U'\u0643', 0xEC}, {U'ئ', 0xFB}, {U'أ', 0x8E},
      {U'إ', 0x8E}, {U'ٱ', 0x8E}, {U'ؤ', 0xF6}, {U'ة', 0xF7}, {U'ۀ', 0xF7}, {U'٫', '.'},
      // Persian and Arabic-Indic digits.
      {U'۰', 0x80}, {U'۹', 0x89}, {U'٠', 0x80}, {U'٧', 0x87},
      // The signs.
      {U'،', 0x8A}, {U'ـ', 0x8B}, {U'؛', 0x8C}, {U'؟', 0xFF},
      // No glyph code: ASCII (it is a key), ZWNJ (the key decoder gives it a
      // key of its own), vowel marks (left out), other scripts,
      // presentation forms.
      {U'a', 0}, {U'1', 0}, {U'\u200C', 0}, {U'\u064E', 0}, {U'\u0651', 0}, {U'\u0670', 0},
      {U'Ж', 0}, {U'€', 0}, {U'\uFE8F', 0}, {U'\U0001F600', 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GlyphForUnicode(c.cp), c.want) << std::hex << static_cast<unsigned>(c.cp);
}

// Every letter and digit of the code is reachable, each as its normal form.
TEST(GlyphForUnicodeTest, EveryLetterTypesItsNormalForm) {
  for (const PersianLetter& l : kPersianLetters) {
    std::uint8_t g = GlyphForUnicode(l.base);
    ASSERT_TRUE(IsLetter(g)) << std::hex << static_cast<unsigned>(l.base);
    EXPECT_EQ(kGlyphCode[g].letter, l.base);
    EXPECT_EQ(NormTable[g], g);
  }
}

}  // namespace
}  // namespace natter::lettering
