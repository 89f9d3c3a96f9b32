#include "lettering/glyph_input.h"

#include "lettering/glyph_code.h"
#include "lettering/letter_folds.h"

namespace natter::lettering {

std::uint8_t GlyphForUnicode(char32_t cp) {
  if (cp < 0x80) return 0;
  if (cp >= 0x06F0 && cp <= 0x06F9) return static_cast<std::uint8_t>(0x80 + (cp - 0x06F0));
  if (cp >= 0x0660 && cp <= 0x0669) return static_cast<std::uint8_t>(0x80 + (cp - 0x0660));
  cp = FoldLetter(cp);
  if (cp == '.') return '.';
  if (std::uint8_t code = CodeOfLetter(cp); code != 0) return code;
  for (int c = 0x80; c < 256; ++c)
    if (kGlyphCode[c].kind == GlyphKind::kSign && kGlyphCode[c].shown == cp)
      return static_cast<std::uint8_t>(c);
  return 0;
}

}  // namespace natter::lettering
