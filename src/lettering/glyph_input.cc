#include "lettering/glyph_input.h"

#include <array>
#include <cstddef>

#include "lettering/glyph_code.h"
#include "lettering/letter_folds.h"

namespace natter::lettering {
namespace {

// The code of one character, worked out from the tables.
constexpr std::uint8_t Compute(char32_t cp) {
  if (cp < 0x80) return 0;
  if (cp >= 0x06F0 && cp <= 0x06F9) return static_cast<std::uint8_t>(0x80 + (cp - 0x06F0));
  if (cp >= 0x0660 && cp <= 0x0669) return static_cast<std::uint8_t>(0x80 + (cp - 0x0660));
  cp = FoldLetter(cp);
  if (cp == '.') return '.';
  if (std::uint8_t code = CodeOfLetter(cp); code != 0) return code;
  return CodeOfSign(cp);
}

// The Arabic block, where a Persian keyboard's keys all are, worked out at
// compile time: a typed letter is one table step.
constexpr char32_t kBlockFirst = 0x0600;
constexpr std::size_t kBlockSize = 0x100;

constexpr std::array<std::uint8_t, kBlockSize> BuildBlock() {
  std::array<std::uint8_t, kBlockSize> codes{};
  for (std::size_t i = 0; i < kBlockSize; ++i)
    codes[i] = Compute(kBlockFirst + static_cast<char32_t>(i));
  return codes;
}
constexpr std::array<std::uint8_t, kBlockSize> kBlock = BuildBlock();

}  // namespace

std::uint8_t GlyphForUnicode(char32_t cp) {
  if (cp < 0x80) return 0;
  if (const char32_t i = cp - kBlockFirst; i < kBlockSize) return kBlock[i];
  return Compute(cp);
}

}  // namespace natter::lettering
