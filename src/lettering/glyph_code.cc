// The structure rules of the glyph code, checked when Natter is compiled.
//
// Every table in glyph_code.h is derived from kGlyphCode; these checks make
// sure that what was written there still has the shape the lettering, the
// line editor, the word splitter and the normalisation rely on.
#include "lettering/glyph_code.h"

namespace natter::lettering {
namespace {

constexpr bool InLetterRange(int c) { return (c >= 0x8D && c <= 0xAF) || (c >= 0xE0 && c <= 0xFE); }

constexpr int CountLetters() {
  int n = 0;
  for (int c = 0; c < 256; ++c) n += IsLetter(static_cast<std::uint8_t>(c)) ? 1 : 0;
  return n;
}
static_assert(CountLetters() == 66, "66 letter codes");

constexpr bool LettersWhereTheyBelong() {
  for (int c = 0; c < 256; ++c)
    if (IsLetter(static_cast<std::uint8_t>(c)) != InLetterRange(c)) return false;
  return true;
}
static_assert(LettersWhereTheyBelong(), "letters fill 8Dh-AFh and E0h-FEh, nothing else");

constexpr bool KindsByRange() {
  for (int c = 0; c < 256; ++c) {
    GlyphKind k = kGlyphCode[c].kind;
    bool sign = c == 0x8A || c == 0x8B || c == 0x8C || c == 0xFF;
    if (c >= 0x80 && c <= 0x89 && k != GlyphKind::kDigit) return false;
    if (sign != (k == GlyphKind::kSign)) return false;
    if ((c >= 0xB0 && c <= 0xDF) != (k == GlyphKind::kFrame)) return false;
  }
  return true;
}
static_assert(KindsByRange(), "digits, signs and frames at their codes");

constexpr bool ClassesHold() {
  for (int c = 0; c < 256; ++c) {
    int cls = JoinClass[c];
    if (cls < 1 || cls > 4) return false;
    if (!IsLetter(static_cast<std::uint8_t>(c)) && cls != (c == 0x8B ? 2 : 4)) return false;
  }
  return true;
}
static_assert(ClassesHold(), "classes 1-4; non-letters class 4 except the kashida (2)");

constexpr bool RowsOfNonLetters() {
  for (int c = 0; c < 256; ++c) {
    if (IsLetter(static_cast<std::uint8_t>(c))) continue;
    for (int r = 1; r <= 3; ++r)
      if (GlyphForm(r, static_cast<std::uint8_t>(c)) != c) return false;
    int want = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    if (GlyphForm(4, static_cast<std::uint8_t>(c)) != want) return false;
  }
  return true;
}
static_assert(RowsOfNonLetters(), "rows 1-3 keep non-letters, row 4 upper-cases a-z");

// Every form of a letter is a code of the same letter, all its codes share
// their rows, and each row holds a code whose class fits the row: a form
// that joins towards its left in rows 1 and 2 (when the letter can do so at
// all), one that does not in rows 3 and 4.
constexpr bool LetterRowsHold() {
  for (int c = 0; c < 256; ++c) {
    auto u = static_cast<std::uint8_t>(c);
    if (!IsLetter(u)) continue;
    // Found by index, not pointer: GCC cannot fold a pointer comparison in a
    // constant expression when built with the null sanitizer.
    int index = -1;
    for (std::size_t i = 0; i < kPersianLetters.size(); ++i)
      if (kPersianLetters[i].base == kGlyphCode[u].letter) index = static_cast<int>(i);
    if (index < 0) return false;
    const PersianLetter& letter = kPersianLetters[static_cast<std::size_t>(index)];
    const PersianLetter* l = &letter;
    bool dual = l->joining == Joining::kDual;
    bool own_row = false;
    for (int r = 1; r <= 4; ++r) {
      std::uint8_t f = GlyphForm(r, u);
      if (f < 0x80 || !IsLetter(f) || kGlyphCode[f].letter != l->base) return false;
      for (int s = 1; s <= 4; ++s)
        if (GlyphForm(s, f) != GlyphForm(s, u)) return false;
      bool joins_left = JoinsLeft(f);
      if (joins_left != (dual && r <= 2)) return false;
      // The class of a code names one of the states it serves.
      if (f == u && JoinClass[u] == r) own_row = true;
    }
    if (!own_row && l->joining == Joining::kDual) return false;
  }
  return true;
}
static_assert(LetterRowsHold(), "letter rows and classes fit together");

constexpr bool NormTableHolds() {
  for (int c = 0; c < 256; ++c) {
    int n = NormTable[c];
    if (NormTable[n] != n) return false;         // normalising twice changes nothing
    if ((c < 0x80) != (n < 0x80)) return false;  // halves stay apart
  }
  return true;
}
static_assert(NormTableHolds(), "NormTable is idempotent and keeps the halves apart");

constexpr int CountDistinctNorm() {
  std::array<bool, 256> seen{};
  int n = 0;
  for (int c = 0; c < 256; ++c)
    if (!seen[NormTable[c]]) {
      seen[NormTable[c]] = true;
      ++n;
    }
  return n;
}
static_assert(CountDistinctNorm() == 198, "198 distinct normal forms");

constexpr int CountMovedUpper() {
  int n = 0;
  for (int c = 0x80; c < 256; ++c) n += NormTable[c] != c ? 1 : 0;
  return n;
}
static_assert(CountMovedUpper() == 32, "32 extra letter forms");

constexpr bool KeysClaimedOnce() {
  for (int k = 0; k < 256; ++k) {
    int claims = 0;
    for (int c = 0; c < 256; ++c) claims += kGlyphCode[c].key == k ? 1 : 0;
    bool printable = k >= 0x20 && k < 0x7F;
    bool control = k < 0x20 || k == 0x7F;
    if ((printable || control) && claims != 1) return false;
    if (!printable && !control && claims != 0) return false;
  }
  return true;
}
static_assert(KeysClaimedOnce(), "every key types exactly one code");

constexpr bool IsPunctuationKey(int k) {
  return k == 0x22 || k == 0x27 || k == 0x2C || (k >= 0x3A && k <= 0x3C) ||
         (k >= 0x3E && k <= 0x40) || (k >= 0x5B && k <= 0x60) || (k >= 0x7B && k <= 0x7E);
}

constexpr bool KeyToGlyphHolds() {
  for (int k = 0; k < 256; ++k) {
    bool identity = k <= 0x21 || (k >= 0x23 && k <= 0x26) || (k >= 0x28 && k <= 0x2B) ||
                    (k >= 0x2D && k <= 0x2F) || k == 0x3D || k >= 0x7F;
    if (identity && KeyToGlyph[k] != k) return false;
    if (k >= '0' && k <= '9' && KeyToGlyph[k] != 0x80 + (k - '0')) return false;
    bool letter_key = (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z');
    if (letter_key && !IsLetter(KeyToGlyph[k])) return false;
  }
  for (int k = 'A'; k <= 'Z'; ++k)
    if (KeyToGlyph[k] == KeyToGlyph[k + 0x20]) return false;
  int letters = 0, signs = 0, ascii = 0;
  for (int k = 0; k < 0x7F; ++k) {
    if (!IsPunctuationKey(k)) continue;
    std::uint8_t g = KeyToGlyph[k];
    if (IsLetter(g)) ++letters;
    else if (kGlyphCode[g].kind == GlyphKind::kSign) ++signs;
    else if (g < 0x80 && g != k) ++ascii;
  }
  if (letters != 13 || signs != 3 || ascii != 3) return false;
  std::array<bool, 256> typed{};
  int distinct = 0;
  for (int k = 0; k < 0x7F; ++k) {
    std::uint8_t g = KeyToGlyph[k];
    if (IsLetter(g) && !typed[g]) {
      typed[g] = true;
      ++distinct;
    }
  }
  return distinct == 65;
}
static_assert(KeyToGlyphHolds(), "KeyToGlyph has the keyboard's structure");

constexpr bool LettersHaveCodes() {
  for (const PersianLetter& l : kPersianLetters)
    if (CodeOfLetter(l.base) == 0) return false;
  return true;
}
static_assert(LettersHaveCodes(), "every Persian letter has its normal form");

}  // namespace
}  // namespace natter::lettering
