// Characters that Persian text carries but the glyph code has no code for,
// and what Natter writes in their place.
//
// Text pasted from elsewhere, or typed on an Arabic layout, holds letters
// that Persian spelling writes with one of its own letters (the hamza seats,
// teh marbuta, Arabic yeh and kaf) and vowel signs that Persian leaves out.
// Typing and importing both take them through this one table, so a word
// reads the same whichever way it came in; the word splitter then finds its
// keyword as usual. `docs/glyph-code.md` lists the table for authors.
#pragma once

#include <string>
#include <string_view>

namespace natter::lettering {

struct LetterFold {
  char32_t from;
  char32_t to;  // 0: the character is left out
};

// The reviewed table, in code order.
inline constexpr LetterFold kLetterFolds[] = {
    {0x0623, 0x0627},  // alef with hamza above -> alef
    {0x0624, 0x0648},  // waw with hamza -> waw
    {0x0625, 0x0627},  // alef with hamza below -> alef
    {0x0626, 0x06CC},  // yeh with hamza -> yeh (رئیس as رییس)
    {0x0629, 0x0647},  // teh marbuta -> heh
    {0x0643, 0x06A9},  // Arabic kaf -> keheh
    {0x0649, 0x06CC},  // alef maksura -> yeh
    {0x064A, 0x06CC},  // Arabic yeh -> yeh
    {0x064B, 0},       // fathatan
    {0x064C, 0},       // dammatan
    {0x064D, 0},       // kasratan
    {0x064E, 0},       // fatha
    {0x064F, 0},       // damma
    {0x0650, 0},       // kasra
    {0x0651, 0},       // shadda
    {0x0652, 0},       // sukun
    {0x0654, 0},       // hamza above (the ezafe sign of خانهٔ)
    {0x066B, 0x002E},  // Arabic decimal separator -> full stop (۲٫۵ as ۲.۵)
    {0x0670, 0},       // superscript alef
    {0x0671, 0x0627},  // alef wasla -> alef
    {0x06C0, 0x0647},  // heh with yeh above -> heh (خانهٔ as خانه)
    {0x06C2, 0x0647},  // heh goal with hamza above -> heh
};

// What `cp` becomes: its replacement, 0 when it is left out, or `cp` itself
// when the table does not name it.
constexpr char32_t FoldLetter(char32_t cp) {
  for (const LetterFold& f : kLetterFolds)
    if (f.from == cp) return f.to;
  return cp;
}

// Whether the table names `cp`.
constexpr bool IsFolded(char32_t cp) {
  for (const LetterFold& f : kLetterFolds)
    if (f.from == cp) return true;
  return false;
}

// `text` with every character folded (left-out characters removed).
std::u32string FoldLetters(std::u32string_view text);

}  // namespace natter::lettering
