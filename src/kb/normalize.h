// Keyword normalisation: the one form in which keywords are stored and
// typed words are looked up.
//
// A letter of the glyph code has a code for each joining form it needs, so
// the same word can be written with different codes. Normalising replaces
// every character by its entry in NormTable (the letter's normal form, and
// a-z upper-cased), so that a keyword from a knowledge base and a word typed
// by the person meet whatever forms they were written with.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace natter::kb {

// Replaces every character c of `word` by NormTable[c]; the length stays.
// Normalising a normalised text changes nothing.
void NormalizeWord(Text& word);

// Removes every occurrence of `c` from `text`; the other characters keep
// their order.
void DeleteChars(Text& text, std::uint8_t c);

}  // namespace natter::kb
