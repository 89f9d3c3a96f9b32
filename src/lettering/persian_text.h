// Conversion between Unicode text in logical order and glyph-code text in
// screen order.
//
// Unicode stores a Persian sentence in reading order and leaves its shapes
// to the renderer; the glyph code stores it as Natter draws it: cells from
// left to right, each letter at the code of the form its neighbours give it.
// LogicalToGlyph runs the Unicode bidirectional algorithm (paragraph
// direction right-to-left, as every line of Natter is right-aligned) and the
// Arabic joining rules through GNU FriBidi, then picks each letter's code;
// GlyphToLogical goes back.
//
// Characters and codes:
//   - the 32 Persian letters, alef with madda and hamza: their letter codes;
//   - the characters of lettering/letter_folds.h (Arabic yeh and kaf, the
//     hamza seats, teh marbuta, vowel signs, ...): as the character that
//     table names, a left-out one without a cell and without a report;
//   - Persian (U+06F0-06F9) and Arabic-Indic (U+0660-0669) digits: 80h-89h;
//     ASCII digits stay 30h-39h;
//   - the Arabic comma, semicolon, question mark and kashida: their signs;
//   - printable ASCII (20h-7Eh): itself, mirrored where it stands in
//     right-to-left text ("(" drawn as ")");
//   - the code page 437 frame characters (U+2500 box drawing and shades):
//     their frame codes B0h-DFh;
//   - ZWNJ (U+200C): no cell, but the letters on either side do not join;
//   - anything else (other scripts, control characters, malformed UTF-8)
//     has no glyph code: it is left out and reported.
//
// The round trip GlyphToLogical(LogicalToGlyph(s)) gives back s exactly for
// text made of Persian letters, ZWNJ between two letters that could join,
// Persian and ASCII digits, printable ASCII and the four signs, with two
// exceptions that no screen-order text can settle. A left-to-right phrase and
// a number next to each other inside Persian text ("Windows 10") look the
// same on screen in either logical order, and GlyphToLogical reads such
// neighbours as one left-to-right phrase. And brackets beside left-to-right
// text can be read in several ways: between Persian words "(hi) and",
// "and (hi)" and "(and (hi" look the same. GlyphToLogical reads the brackets
// as pairs wherever a reading pairs them, as punctuation of the Persian text
// where they can be ("(hi) and"; "Windows (x64)" comes back as
// "(x64) Windows"); a bracket that pairs in no reading, as in a smiley,
// stays as it was written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace natter::lettering {

// A character of the source that has no glyph code.
struct UnknownChar {
  std::size_t column;  // 1-based position in the logical line, in characters
  char32_t character;  // U+FFFD for a malformed UTF-8 sequence
};

struct GlyphLine {
  // Glyph-code bytes in screen order (index 0 leftmost). Not cut to any
  // length: the caller decides what fits.
  std::string glyphs;
  // The characters left out, in logical order; empty when all converted.
  // A caller that wants strict conversion fails on a non-empty list; one
  // that wants the rest of the line simply ignores it.
  std::vector<UnknownChar> unknown;
};

// Converts one line (no line end) from logical order.
GlyphLine LogicalToGlyph(std::u32string_view line);
// The same for UTF-8; each byte of a malformed sequence is reported as one
// U+FFFD column.
GlyphLine LogicalToGlyph(std::string_view utf8_line);

// Converts a glyph-code text in screen order back to logical order: letters
// as their Persian base letters, 80h-89h as Persian digits, 30h-39h as ASCII
// digits, signs and frames as their characters, other ASCII as itself
// (control codes as their code page 437 shapes). A ZWNJ is put between two
// letters that could join but whose codes do not.
std::u32string GlyphToLogical32(std::string_view glyphs);
// The same as UTF-8.
std::string GlyphToLogical(std::string_view glyphs);
// GlyphToLogical32 always through the general way: each run of cells
// between right-to-left ones is settled by guesses that FriBidi confirms.
// The two above take it only for a text with a bracket beside left-to-right
// text or a digit; a text with no left-to-right letter and no digit is a
// table step a cell, any other goes the direct way below. All give the
// same text.
std::u32string GlyphToLogicalGeneral(std::string_view glyphs);
// The direct way: the same guesses in the same order, each confirmed by the
// rules of the bidirectional algorithm that a run of glyph codes between
// Arabic letters can meet, applied here to the run alone, without FriBidi.
// Sets `out` to what GlyphToLogicalGeneral gives and returns true, or
// returns false, leaving `out` as it was, for a text with a cell it leaves
// to FriBidi (a bracket, whose pairing it does not model).
bool GlyphToLogicalDirect(std::string_view glyphs, std::u32string* out);

// The paragraph direction a terminal's own bidi layout gives a line: from
// its first strong character, or left to right throughout.
enum class BidiBase { kFirstStrong, kLeftToRight };

// What a terminal that lays out each line by the bidirectional algorithm
// itself (mirrored characters swapped in right-to-left runs) shows for
// `line`, from left to right.
std::u32string BidiTerminalView(std::u32string_view line,
                                BidiBase base = BidiBase::kFirstStrong);
// The line to give such a terminal so that it shows `shown` (characters
// from left to right) as it stands; `shown` itself when no line does.
std::u32string ForBidiTerminal(std::u32string_view shown, BidiBase base = BidiBase::kFirstStrong);

}  // namespace natter::lettering
