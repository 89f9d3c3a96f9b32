/*
 * Folds text in one pass, dropping zero results, so a U+0000 in the input vanishes too.
 */
#include "lettering/letter_folds.h"

namespace natter::lettering {

std::u32string FoldLetters(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t cp : text)
    if (char32_t f = FoldLetter(cp); f != 0) out.push_back(f);
  return out;
}

}  // namespace natter::lettering
