#include "lettering/glyph_input.h"

#include "lettering/glyph_code.h"

namespace natter::lettering {
namespace {

// Letters of other Arabic-script layouts that Persian writes with its own.
struct Fold {
  char32_t from, to;
};
constexpr Fold kFolds[] = {
    {0x064A, 0x06CC},  // Arabic yeh -> Persian yeh
    {0x0649, 0x06CC},  // alef maksura -> Persian yeh
    {0x0643, 0x06A9},  // Arabic kaf -> keheh
};

}  // namespace

std::uint8_t GlyphForUnicode(char32_t cp) {
  if (cp < 0x80) return 0;
  if (cp >= 0x06F0 && cp <= 0x06F9) return static_cast<std::uint8_t>(0x80 + (cp - 0x06F0));
  if (cp >= 0x0660 && cp <= 0x0669) return static_cast<std::uint8_t>(0x80 + (cp - 0x0660));
  for (const Fold& f : kFolds)
    if (cp == f.from) cp = f.to;
  if (std::uint8_t code = CodeOfLetter(cp); code != 0) return code;
  for (int c = 0x80; c < 256; ++c)
    if (kGlyphCode[c].kind == GlyphKind::kSign && kGlyphCode[c].shown == cp)
      return static_cast<std::uint8_t>(c);
  return 0;
}

}  // namespace natter::lettering
