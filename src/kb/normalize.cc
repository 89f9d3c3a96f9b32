#include "kb/normalize.h"

#include "lettering/glyph_code.h"

namespace natter::kb {

void NormalizeWord(Text& word) {
  for (std::size_t i = 0; i < word.size(); ++i) word[i] = lettering::NormTable[word[i]];
}

void DeleteChars(Text& text, std::uint8_t c) {
  Text kept;
  for (std::uint8_t b : text)
    if (b != c) kept.Append(b);
  text = kept;
}

}  // namespace natter::kb
