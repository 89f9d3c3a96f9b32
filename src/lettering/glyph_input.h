// Unicode characters typed on a Persian keyboard layout, as glyph codes.
//
// A terminal with a Persian layout sends the letters, digits and signs as
// UTF-8; each types the code of its normal form (the line editor then gives
// a letter the form its neighbours call for). Letters the code has none for
// fold to the Persian ones (lettering/letter_folds.h: Arabic yeh and kaf,
// the hamza seats, teh marbuta), and the Arabic decimal separator types a
// full stop (2Eh); Persian and Arabic-Indic digits type the digits 80h-89h;
// the Arabic comma, semicolon, question mark and the kashida type their
// signs. ASCII is not handled here: ASCII keys go through KeyToGlyph.
#pragma once

#include <cstdint>

namespace natter::lettering {

// The glyph code typed by `cp`; 0 when it has none (ASCII, ZWNJ, vowel
// marks, any other script), so that the caller drops the character. (The
// key decoder gives the ZWNJ a key of its own.)
std::uint8_t GlyphForUnicode(char32_t cp);

}  // namespace natter::lettering
