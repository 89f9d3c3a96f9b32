/*
 * Edits texts in place: bytes mapped through NormTable, or one character removed.
 */
#include "kb/normalize.h"

#include <algorithm>

#include "lettering/glyph_code.h"

namespace natter::kb {

void NormalizeWord(Text& word) {
  for (std::size_t i = 0; i < word.size(); ++i) word[i] = lettering::NormTable[word[i]];
}

void DeleteChars(Text& text, std::uint8_t c) {
  // Without a match, the text stays untouched and no second Text is built.
  if (std::find(text.begin(), text.end(), c) == text.end()) return;
  Text kept;
  for (std::uint8_t b : text)
    if (b != c) kept.Append(b);
  text = kept;
}

}  // namespace natter::kb
