/*
 * ShownText asks ShownGlyph about each cell in turn, passing the raw code on its right, so no
 * joining state carries from cell to cell.
 */
#include "lettering/glyph_display.h"

#include "lettering/glyph_code.h"
#include "lettering/utf8.h"

namespace natter::lettering {

char32_t ShownGlyph(std::uint8_t c, bool has_right, std::uint8_t right, bool font_loaded) {
  if (!font_loaded) return Cp437ToUnicode(c);
  const PersianLetter* letter = LetterOf(c);
  if (letter == nullptr) return kGlyphCode[c].shown;
  bool joins_left = JoinsLeft(c);
  bool joins_right = letter->joining != Joining::kNone && has_right && JoinsLeft(right);
  // Joining state: 1 left only, 2 both, 3 right only, 4 neither.
  int state = joins_left ? (joins_right ? 2 : 1) : (joins_right ? 3 : 4);
  // The forms are stored as initial, medial, final, isolated: 0x8F does not join left, so with
  // 0x90 on its right it gets state 3, forms[2], the final form.
  return letter->forms[state - 1];
}

std::string ShownText(const Text& glyph_text, bool font_loaded) {
  std::string out;
  for (std::size_t i = 0; i < glyph_text.size(); ++i) {
    bool has_right = i + 1 < glyph_text.size();
    AppendUtf8(ShownGlyph(glyph_text[i], has_right, has_right ? glyph_text[i + 1] : 0, font_loaded),
               &out);
  }
  return out;
}

}  // namespace natter::lettering
