// The glyph code as a table of text, for authors and for the documentation.
#pragma once

#include <string>

namespace natter::tools {

// One header row and one row per code 00h-FFh, columns separated by tabs,
// each row ending in a line feed:
//   code     two hex digits
//   unicode  U+XXXX of the character a terminal shows for the code once the
//            font is loaded (for a letter, the presentation form its glyph is
//            drawn from)
//   char     that character
//   kind     ascii, digit, letter, sign or frame
//   letter   letters: U+XXXX of the Persian base letter; otherwise empty
//   class    joining class 1-4
//   row1-4   the code of each form, two hex digits
//   key      the printable ASCII key that types the code; empty if none
std::string GlyphTableText();

}  // namespace natter::tools
