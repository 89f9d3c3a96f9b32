// The glyph code: Natter's own 8-bit character code for Persian text.
//
// One table, kGlyphCode, describes every code 00h-FFh once: what kind of
// character it is, the Unicode character it shows, its Persian base letter,
// its joining class, its four forms and the keyboard key that types it. The
// tables that the lettering, the line editor, the word splitter and the
// normalisation index by code (KeyToGlyph, LetterTable, JoinClass,
// GlyphForms, NormTable) are all derived from it at compile time, and the
// rules that hold them together are checked by static_assert in glyph_code.cc.
//
// Layout: 00h-7Fh ASCII (30h-39h shown as the Persian digits once the font is
// loaded); 80h-89h the digits 0-9; 8Ah Arabic comma, 8Bh the joining stroke
// (kashida), 8Ch Arabic semicolon, FFh Arabic question mark; 8Dh-AFh and
// E0h-FEh the 66 letter codes, letters in alphabetical order, each letter's
// codes side by side (isolated, final, initial, medial where they exist);
// B0h-DFh the frame characters of code page 437.
//
// Joining classes and rows: class 1 joins its left neighbour only (initial),
// 2 both (medial), 3 its right neighbour only (final), 4 neither (isolated).
// Row r of GlyphForms is the letter's form with joining state r; row 4 is the
// normal form. A code that serves two states (most letters have one code for
// initial and medial and one for final and isolated) carries the class of
// the state its glyph is drawn in: medial for the joining code, isolated for
// the other.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "lettering/cp437.h"

namespace natter::lettering {

enum class GlyphKind : std::uint8_t { kAscii, kDigit, kLetter, kSign, kFrame };

// How a Persian letter joins: on both sides (beh, seen, ...), only towards
// the letter before it (alef, dal, reh, waw, ...), or not at all (hamza).
enum class Joining : std::uint8_t { kDual, kRight, kNone };

struct PersianLetter {
  char32_t base;  // the letter's Unicode character (U+06xx)
  Joining joining;
  // Arabic presentation form for each joining state, indexed by state - 1
  // (initial, medial, final, isolated). A letter that cannot join towards
  // its left repeats its isolated and final forms.
  std::array<char32_t, 4> forms;
};

// The 34 letters of the code, in alphabetical order.
inline constexpr std::array<PersianLetter, 34> kPersianLetters{{
    {0x0622, Joining::kRight, {0xFE81, 0xFE82, 0xFE82, 0xFE81}},  // alef with madda
    {0x0627, Joining::kRight, {0xFE8D, 0xFE8E, 0xFE8E, 0xFE8D}},  // alef
    {0x0628, Joining::kDual, {0xFE91, 0xFE92, 0xFE90, 0xFE8F}},  // beh
    {0x067E, Joining::kDual, {0xFB58, 0xFB59, 0xFB57, 0xFB56}},  // peh
    {0x062A, Joining::kDual, {0xFE97, 0xFE98, 0xFE96, 0xFE95}},  // teh
    {0x062B, Joining::kDual, {0xFE9B, 0xFE9C, 0xFE9A, 0xFE99}},  // theh
    {0x062C, Joining::kDual, {0xFE9F, 0xFEA0, 0xFE9E, 0xFE9D}},  // jeem
    {0x0686, Joining::kDual, {0xFB7C, 0xFB7D, 0xFB7B, 0xFB7A}},  // tcheh
    {0x062D, Joining::kDual, {0xFEA3, 0xFEA4, 0xFEA2, 0xFEA1}},  // hah
    {0x062E, Joining::kDual, {0xFEA7, 0xFEA8, 0xFEA6, 0xFEA5}},  // khah
    {0x062F, Joining::kRight, {0xFEA9, 0xFEAA, 0xFEAA, 0xFEA9}},  // dal
    {0x0630, Joining::kRight, {0xFEAB, 0xFEAC, 0xFEAC, 0xFEAB}},  // thal
    {0x0631, Joining::kRight, {0xFEAD, 0xFEAE, 0xFEAE, 0xFEAD}},  // reh
    {0x0632, Joining::kRight, {0xFEAF, 0xFEB0, 0xFEB0, 0xFEAF}},  // zain
    {0x0698, Joining::kRight, {0xFB8A, 0xFB8B, 0xFB8B, 0xFB8A}},  // jeh
    {0x0633, Joining::kDual, {0xFEB3, 0xFEB4, 0xFEB2, 0xFEB1}},  // seen
    {0x0634, Joining::kDual, {0xFEB7, 0xFEB8, 0xFEB6, 0xFEB5}},  // sheen
    {0x0635, Joining::kDual, {0xFEBB, 0xFEBC, 0xFEBA, 0xFEB9}},  // sad
    {0x0636, Joining::kDual, {0xFEBF, 0xFEC0, 0xFEBE, 0xFEBD}},  // dad
    {0x0637, Joining::kDual, {0xFEC3, 0xFEC4, 0xFEC2, 0xFEC1}},  // tah
    {0x0638, Joining::kDual, {0xFEC7, 0xFEC8, 0xFEC6, 0xFEC5}},  // zah
    {0x0639, Joining::kDual, {0xFECB, 0xFECC, 0xFECA, 0xFEC9}},  // ain
    {0x063A, Joining::kDual, {0xFECF, 0xFED0, 0xFECE, 0xFECD}},  // ghain
    {0x0641, Joining::kDual, {0xFED3, 0xFED4, 0xFED2, 0xFED1}},  // feh
    {0x0642, Joining::kDual, {0xFED7, 0xFED8, 0xFED6, 0xFED5}},  // qaf
    {0x06A9, Joining::kDual, {0xFB90, 0xFB91, 0xFB8F, 0xFB8E}},  // keheh
    {0x06AF, Joining::kDual, {0xFB94, 0xFB95, 0xFB93, 0xFB92}},  // gaf
    {0x0644, Joining::kDual, {0xFEDF, 0xFEE0, 0xFEDE, 0xFEDD}},  // lam
    {0x0645, Joining::kDual, {0xFEE3, 0xFEE4, 0xFEE2, 0xFEE1}},  // meem
    {0x0646, Joining::kDual, {0xFEE7, 0xFEE8, 0xFEE6, 0xFEE5}},  // noon
    {0x0648, Joining::kRight, {0xFEED, 0xFEEE, 0xFEEE, 0xFEED}},  // waw
    {0x0647, Joining::kDual, {0xFEEB, 0xFEEC, 0xFEEA, 0xFEE9}},  // heh
    {0x06CC, Joining::kDual, {0xFBFE, 0xFBFF, 0xFBFD, 0xFBFC}},  // yeh
    {0x0621, Joining::kNone, {0xFE80, 0xFE80, 0xFE80, 0xFE80}},  // hamza
}};

struct GlyphInfo {
  GlyphKind kind = GlyphKind::kAscii;
  // The character a terminal shows for this code once the font is loaded;
  // for a letter, the presentation form its font glyph is drawn from. 0 when
  // the code shows nothing.
  char32_t shown = 0;
  char32_t letter = 0;  // letters: the Persian base letter; otherwise 0
  std::uint8_t join_class = 4;
  std::array<std::uint8_t, 4> rows{};  // rows[r - 1]: the code of form r
  // The printable ASCII key (20h-7Eh) or control key (00h-1Fh, 7Fh) that
  // types this code; -1 when no key does.
  std::int16_t key = -1;
};

namespace glyph_detail {

struct CodeEntry {
  std::uint8_t code;
  GlyphInfo info;
};

constexpr GlyphInfo Letter(char32_t shown, char32_t base, int join_class,
                           std::array<std::uint8_t, 4> rows, int key) {
  return {GlyphKind::kLetter, shown, base, static_cast<std::uint8_t>(join_class), rows,
          static_cast<std::int16_t>(key == 0 ? -1 : key)};
}
constexpr GlyphInfo Sign(std::uint8_t code, char32_t shown, int join_class, int key) {
  return {GlyphKind::kSign, shown, 0, static_cast<std::uint8_t>(join_class),
          {code, code, code, code}, static_cast<std::int16_t>(key == 0 ? -1 : key)};
}

// Codes 80h-AFh and E0h-FFh other than the digits. Letter(shown, base letter,
// class, rows 1-4, key).
inline constexpr CodeEntry kUpperCodes[] = {
    {0x8A, Sign(0x8A, 0x060C, 4, 0)},    // Arabic comma
    {0x8B, Sign(0x8B, 0x0640, 2, '_')},  // joining stroke (kashida)
    {0x8C, Sign(0x8C, 0x061B, 4, '"')},  // Arabic semicolon
    {0x8D, Letter(0xFE81, 0x0622, 4, {0x8D, 0x8D, 0x8D, 0x8D}, 'H')},  // alef with madda آ
    {0x8E, Letter(0xFE8D, 0x0627, 4, {0x8E, 0x8E, 0x8E, 0x8E}, 'h')},  // alef ا
    {0x8F, Letter(0xFE8F, 0x0628, 4, {0x90, 0x90, 0x8F, 0x8F}, 'f')},  // beh ب
    {0x90, Letter(0xFE92, 0x0628, 2, {0x90, 0x90, 0x8F, 0x8F}, 'F')},  // beh ب
    {0x91, Letter(0xFB56, 0x067E, 4, {0x92, 0x92, 0x91, 0x91}, 'm')},  // peh پ
    {0x92, Letter(0xFB59, 0x067E, 2, {0x92, 0x92, 0x91, 0x91}, '\\')},  // peh پ
    {0x93, Letter(0xFE95, 0x062A, 4, {0x94, 0x94, 0x93, 0x93}, 'j')},  // teh ت
    {0x94, Letter(0xFE98, 0x062A, 2, {0x94, 0x94, 0x93, 0x93}, 'J')},  // teh ت
    {0x95, Letter(0xFE99, 0x062B, 4, {0x96, 0x96, 0x95, 0x95}, 'e')},  // theh ث
    {0x96, Letter(0xFE9C, 0x062B, 2, {0x96, 0x96, 0x95, 0x95}, 'E')},  // theh ث
    {0x97, Letter(0xFE9D, 0x062C, 4, {0x98, 0x98, 0x97, 0x97}, '[')},  // jeem ج
    {0x98, Letter(0xFEA0, 0x062C, 2, {0x98, 0x98, 0x97, 0x97}, '{')},  // jeem ج
    {0x99, Letter(0xFB7A, 0x0686, 4, {0x9A, 0x9A, 0x99, 0x99}, ']')},  // tcheh چ
    {0x9A, Letter(0xFB7D, 0x0686, 2, {0x9A, 0x9A, 0x99, 0x99}, '}')},  // tcheh چ
    {0x9B, Letter(0xFEA1, 0x062D, 4, {0x9C, 0x9C, 0x9B, 0x9B}, 'p')},  // hah ح
    {0x9C, Letter(0xFEA4, 0x062D, 2, {0x9C, 0x9C, 0x9B, 0x9B}, 'P')},  // hah ح
    {0x9D, Letter(0xFEA5, 0x062E, 4, {0x9E, 0x9E, 0x9D, 0x9D}, 'o')},  // khah خ
    {0x9E, Letter(0xFEA8, 0x062E, 2, {0x9E, 0x9E, 0x9D, 0x9D}, 'O')},  // khah خ
    {0x9F, Letter(0xFEA9, 0x062F, 4, {0x9F, 0x9F, 0x9F, 0x9F}, 'n')},  // dal د
    {0xA0, Letter(0xFEAB, 0x0630, 4, {0xA0, 0xA0, 0xA0, 0xA0}, 'b')},  // thal ذ
    {0xA1, Letter(0xFEAD, 0x0631, 4, {0xA1, 0xA1, 0xA1, 0xA1}, 'v')},  // reh ر
    {0xA2, Letter(0xFEAF, 0x0632, 4, {0xA2, 0xA2, 0xA2, 0xA2}, 'c')},  // zain ز
    {0xA3, Letter(0xFB8A, 0x0698, 4, {0xA3, 0xA3, 0xA3, 0xA3}, 'C')},  // jeh ژ
    {0xA4, Letter(0xFEB1, 0x0633, 4, {0xA5, 0xA5, 0xA4, 0xA4}, 's')},  // seen س
    {0xA5, Letter(0xFEB4, 0x0633, 2, {0xA5, 0xA5, 0xA4, 0xA4}, 'S')},  // seen س
    {0xA6, Letter(0xFEB5, 0x0634, 4, {0xA7, 0xA7, 0xA6, 0xA6}, 'a')},  // sheen ش
    {0xA7, Letter(0xFEB8, 0x0634, 2, {0xA7, 0xA7, 0xA6, 0xA6}, 'A')},  // sheen ش
    {0xA8, Letter(0xFEB9, 0x0635, 4, {0xA9, 0xA9, 0xA8, 0xA8}, 'w')},  // sad ص
    {0xA9, Letter(0xFEBC, 0x0635, 2, {0xA9, 0xA9, 0xA8, 0xA8}, 'W')},  // sad ص
    {0xAA, Letter(0xFEBD, 0x0636, 4, {0xAB, 0xAB, 0xAA, 0xAA}, 'q')},  // dad ض
    {0xAB, Letter(0xFEC0, 0x0636, 2, {0xAB, 0xAB, 0xAA, 0xAA}, 'Q')},  // dad ض
    {0xAC, Letter(0xFEC1, 0x0637, 4, {0xAD, 0xAD, 0xAC, 0xAC}, 'x')},  // tah ط
    {0xAD, Letter(0xFEC4, 0x0637, 2, {0xAD, 0xAD, 0xAC, 0xAC}, 'X')},  // tah ط
    {0xAE, Letter(0xFEC5, 0x0638, 4, {0xAF, 0xAF, 0xAE, 0xAE}, 'z')},  // zah ظ
    {0xAF, Letter(0xFEC8, 0x0638, 2, {0xAF, 0xAF, 0xAE, 0xAE}, 'Z')},  // zah ظ
    {0xE0, Letter(0xFEC9, 0x0639, 4, {0xE2, 0xE3, 0xE1, 0xE0}, 'u')},  // ain ع
    {0xE1, Letter(0xFECA, 0x0639, 3, {0xE2, 0xE3, 0xE1, 0xE0}, 'V')},  // ain ع
    {0xE2, Letter(0xFECB, 0x0639, 1, {0xE2, 0xE3, 0xE1, 0xE0}, 'U')},  // ain ع
    {0xE3, Letter(0xFECC, 0x0639, 2, {0xE2, 0xE3, 0xE1, 0xE0}, 'B')},  // ain ع
    {0xE4, Letter(0xFECD, 0x063A, 4, {0xE6, 0xE7, 0xE5, 0xE4}, 'y')},  // ghain غ
    {0xE5, Letter(0xFECE, 0x063A, 3, {0xE6, 0xE7, 0xE5, 0xE4}, 'N')},  // ghain غ
    {0xE6, Letter(0xFECF, 0x063A, 1, {0xE6, 0xE7, 0xE5, 0xE4}, 'Y')},  // ghain غ
    {0xE7, Letter(0xFED0, 0x063A, 2, {0xE6, 0xE7, 0xE5, 0xE4}, '@')},  // ghain غ
    {0xE8, Letter(0xFED1, 0x0641, 4, {0xE9, 0xE9, 0xE8, 0xE8}, 't')},  // feh ف
    {0xE9, Letter(0xFED4, 0x0641, 2, {0xE9, 0xE9, 0xE8, 0xE8}, 'T')},  // feh ف
    {0xEA, Letter(0xFED5, 0x0642, 4, {0xEB, 0xEB, 0xEA, 0xEA}, 'r')},  // qaf ق
    {0xEB, Letter(0xFED8, 0x0642, 2, {0xEB, 0xEB, 0xEA, 0xEA}, 'R')},  // qaf ق
    {0xEC, Letter(0xFB8E, 0x06A9, 4, {0xED, 0xED, 0xEC, 0xEC}, ';')},  // keheh ک
    {0xED, Letter(0xFB91, 0x06A9, 2, {0xED, 0xED, 0xEC, 0xEC}, ':')},  // keheh ک
    {0xEE, Letter(0xFB92, 0x06AF, 4, {0xEF, 0xEF, 0xEE, 0xEE}, '\'')},  // gaf گ
    {0xEF, Letter(0xFB95, 0x06AF, 2, {0xEF, 0xEF, 0xEE, 0xEE}, '|')},  // gaf گ
    {0xF0, Letter(0xFEDD, 0x0644, 4, {0xF1, 0xF1, 0xF0, 0xF0}, 'g')},  // lam ل
    {0xF1, Letter(0xFEE0, 0x0644, 2, {0xF1, 0xF1, 0xF0, 0xF0}, 'G')},  // lam ل
    {0xF2, Letter(0xFEE1, 0x0645, 4, {0xF3, 0xF3, 0xF2, 0xF2}, 'l')},  // meem م
    {0xF3, Letter(0xFEE4, 0x0645, 2, {0xF3, 0xF3, 0xF2, 0xF2}, 'L')},  // meem م
    {0xF4, Letter(0xFEE5, 0x0646, 4, {0xF5, 0xF5, 0xF4, 0xF4}, 'k')},  // noon ن
    {0xF5, Letter(0xFEE8, 0x0646, 2, {0xF5, 0xF5, 0xF4, 0xF4}, 'K')},  // noon ن
    {0xF6, Letter(0xFEED, 0x0648, 4, {0xF6, 0xF6, 0xF6, 0xF6}, ',')},  // waw و
    {0xF7, Letter(0xFEE9, 0x0647, 4, {0xF9, 0xFA, 0xF8, 0xF7}, 'i')},  // heh ه
    {0xF8, Letter(0xFEEA, 0x0647, 3, {0xF9, 0xFA, 0xF8, 0xF7}, '^')},  // heh ه
    {0xF9, Letter(0xFEEB, 0x0647, 1, {0xF9, 0xFA, 0xF8, 0xF7}, 'I')},  // heh ه
    {0xFA, Letter(0xFEEC, 0x0647, 2, {0xF9, 0xFA, 0xF8, 0xF7}, '`')},  // heh ه
    {0xFB, Letter(0xFBFC, 0x06CC, 4, {0xFD, 0xFD, 0xFC, 0xFB}, 'd')},  // yeh ی
    {0xFC, Letter(0xFBFD, 0x06CC, 3, {0xFD, 0xFD, 0xFC, 0xFB}, 0)},  // yeh ی
    {0xFD, Letter(0xFBFF, 0x06CC, 2, {0xFD, 0xFD, 0xFC, 0xFB}, 'D')},  // yeh ی
    {0xFE, Letter(0xFE80, 0x0621, 4, {0xFE, 0xFE, 0xFE, 0xFE}, 'M')},  // hamza ء
    {0xFF, Sign(0xFF, 0x061F, 4, '?')},  // Arabic question mark
};

// ASCII codes typed by a key other than their own; every other printable
// ASCII code whose own key types a letter or a sign has no key at all.
struct AsciiKey {
  std::uint8_t code;
  char key;
};
inline constexpr AsciiKey kMovedAscii[] = {{'>', '<'}, {'<', '>'}, {',', '~'}};

// The printable keys that keep their own code (space, !, #-&, (-+, --/, =).
constexpr bool KeepsOwnCode(int k) {
  return (k >= 0x20 && k <= 0x21) || (k >= 0x23 && k <= 0x26) || (k >= 0x28 && k <= 0x2B) ||
         (k >= 0x2D && k <= 0x2F) || k == 0x3D;
}

constexpr std::array<GlyphInfo, 256> BuildGlyphCode() {
  std::array<GlyphInfo, 256> t{};
  for (int c = 0; c < 256; ++c) {
    auto b = static_cast<std::uint8_t>(c);
    GlyphInfo& g = t[c];
    g.rows = {b, b, b, b};
    g.shown = Cp437ToUnicode(b);
    if (c < 0x80) {
      g.kind = GlyphKind::kAscii;
      if (c >= 'a' && c <= 'z') g.rows[3] = static_cast<std::uint8_t>(c - 'a' + 'A');
      if (c < 0x20 || c == 0x7F || KeepsOwnCode(c) || (c >= 'A' && c <= 'Z') ||
          (c >= 'a' && c <= 'z'))
        g.key = static_cast<std::int16_t>(c);
    } else if (c >= 0xB0 && c <= 0xDF) {
      g.kind = GlyphKind::kFrame;
    }
  }
  // ASCII letters are typed as Persian letters, so their own keys are taken.
  for (int c = 'A'; c <= 'Z'; ++c) t[c].key = -1;
  for (int c = 'a'; c <= 'z'; ++c) t[c].key = -1;
  for (const AsciiKey& m : kMovedAscii) t[m.code].key = m.key;
  for (int d = 0; d < 10; ++d) {
    // The ASCII digits show the font's digits; their keys type 80h-89h.
    t['0' + d].kind = GlyphKind::kDigit;
    t['0' + d].shown = 0x06F0 + d;
    t['0' + d].key = -1;
    GlyphInfo& g = t[0x80 + d];
    g.kind = GlyphKind::kDigit;
    g.shown = 0x06F0 + d;
    g.key = static_cast<std::int16_t>('0' + d);
  }
  for (const CodeEntry& e : kUpperCodes) t[e.code] = e.info;
  return t;
}

}  // namespace glyph_detail

// Every code's description; see the opening comment.
inline constexpr std::array<GlyphInfo, 256> kGlyphCode = glyph_detail::BuildGlyphCode();

namespace glyph_detail {

constexpr std::array<std::uint8_t, 256> BuildKeyToGlyph() {
  std::array<std::uint8_t, 256> t{};
  for (int k = 0; k < 256; ++k) t[k] = static_cast<std::uint8_t>(k);
  for (int c = 0; c < 256; ++c) {
    int k = kGlyphCode[c].key;
    if (k >= 0x20 && k < 0x7F) t[k] = static_cast<std::uint8_t>(c);
  }
  return t;
}
constexpr std::array<std::uint8_t, 256> BuildLetterTable() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = kGlyphCode[c].kind == GlyphKind::kLetter ? 1 : 0;
  return t;
}
constexpr std::array<std::uint8_t, 256> BuildJoinClass() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = kGlyphCode[c].join_class;
  return t;
}
constexpr std::array<std::array<std::uint8_t, 256>, 4> BuildGlyphForms() {
  std::array<std::array<std::uint8_t, 256>, 4> t{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 256; ++c) t[r][c] = kGlyphCode[c].rows[r];
  return t;
}

}  // namespace glyph_detail

// The glyph code a keyboard character stands for.
inline constexpr std::array<std::uint8_t, 256> KeyToGlyph = glyph_detail::BuildKeyToGlyph();
// Nonzero exactly for the 66 letter codes.
inline constexpr std::array<std::uint8_t, 256> LetterTable = glyph_detail::BuildLetterTable();
// Joining class 1-4 of every code.
inline constexpr std::array<std::uint8_t, 256> JoinClass = glyph_detail::BuildJoinClass();
// GlyphForms[r - 1][c]: the code of c's form r (r = 1..4).
inline constexpr std::array<std::array<std::uint8_t, 256>, 4> GlyphForms =
    glyph_detail::BuildGlyphForms();
// The normal form of every code: row 4 of GlyphForms.
inline constexpr std::array<std::uint8_t, 256> NormTable = GlyphForms[3];

// A row for each joining class, indexed by the class itself (1..4), as in
// RowForNew[JoinClass[c]].
struct RowsByClass {
  std::array<std::uint8_t, 4> rows;
  // REQUIRES: 1 <= join_class <= 4.
  constexpr std::uint8_t operator[](int join_class) const {
    assert(join_class >= 1 && join_class <= 4);
    return rows[static_cast<std::size_t>(join_class - 1)];
  }
};

// The rows the shaping rules choose: for a typed letter by its right
// neighbour's class, for the left and right neighbours of a typed
// non-letter by their own class.
inline constexpr RowsByClass RowForNew{{2, 2, 1, 1}};
inline constexpr RowsByClass RowForLeft{{1, 1, 4, 4}};
inline constexpr RowsByClass RowForRight{{4, 3, 3, 4}};

// The code of c's form `row` (1..4).
constexpr std::uint8_t GlyphForm(int row, std::uint8_t c) { return GlyphForms[row - 1][c]; }
constexpr bool IsLetter(std::uint8_t c) { return LetterTable[c] != 0; }
// Whether the code's form joins towards its left neighbour (class 1 or 2).
constexpr bool JoinsLeft(std::uint8_t c) { return JoinClass[c] <= 2; }

namespace glyph_detail {
// For each code, 1 + the index in kPersianLetters of its letter; 0 when it
// has none.
constexpr std::array<std::uint8_t, 256> BuildLetterIndex() {
  std::array<std::uint8_t, 256> index{};
  for (int c = 0; c < 256; ++c) {
    if (!IsLetter(static_cast<std::uint8_t>(c))) continue;
    for (std::size_t i = 0; i < kPersianLetters.size(); ++i) {
      if (kPersianLetters[i].base == kGlyphCode[c].letter) {
        index[c] = static_cast<std::uint8_t>(i + 1);
        break;
      }
    }
  }
  return index;
}
inline constexpr std::array<std::uint8_t, 256> kLetterIndex = BuildLetterIndex();
}  // namespace glyph_detail

// The Persian letter of a letter code; nullptr for any other code.
constexpr const PersianLetter* LetterOf(std::uint8_t c) {
  const std::uint8_t i = glyph_detail::kLetterIndex[c];
  return i == 0 ? nullptr : &kPersianLetters[i - 1u];
}
// The normal-form code of a Persian base letter; 0 when the code has none.
constexpr std::uint8_t CodeOfLetter(char32_t base) {
  for (int c = 0x80; c < 256; ++c)
    if (kGlyphCode[c].kind == GlyphKind::kLetter && kGlyphCode[c].letter == base &&
        NormTable[c] == c)
      return static_cast<std::uint8_t>(c);
  return 0;
}
// The code of a sign (Arabic comma, kashida, semicolon, question mark) by the
// character it shows; 0 for any other character.
constexpr std::uint8_t CodeOfSign(char32_t shown) {
  for (int c = 0x80; c < 256; ++c)
    if (kGlyphCode[c].kind == GlyphKind::kSign && kGlyphCode[c].shown == shown)
      return static_cast<std::uint8_t>(c);
  return 0;
}

}  // namespace natter::lettering
