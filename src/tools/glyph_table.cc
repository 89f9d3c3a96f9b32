// natter-tools glyph-table: prints the glyph code.
#include "tools/glyph_table.h"

#include <cstdio>
#include <string_view>

#include "lettering/glyph_code.h"
#include "lettering/utf8.h"
#include "tools/subcommand.h"

namespace natter::tools {
namespace {

using lettering::GlyphKind;

// Indexed by the numeric value of GlyphKind, so the names must stay in the order of that enum.
constexpr std::string_view kKindNames[] = {"ascii", "digit", "letter", "sign", "frame"};

// The mask keeps the number to two digits, which with the closing NUL just fill buf.
std::string Hex2(unsigned v) {
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

std::string CodePoint(char32_t cp) {
  // Zero stands for no character and gives an empty column.
  if (cp == 0) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

constexpr std::string_view kUsage =
    "usage: natter-tools glyph-table\n"
    "\n"
    "Prints the glyph code as tab-separated text: a header row, then one row\n"
    "per code 00h-FFh with the columns code, unicode, char, kind, letter,\n"
    "class, row1, row2, row3, row4 and key. unicode and char give what a\n"
    "terminal shows for the code once the font is loaded (for a letter, the\n"
    "presentation form its glyph is drawn from); letter is the Persian base\n"
    "letter; row1-row4 are the codes of the four forms; key is the ASCII key\n"
    "that types the code.\n";

int Run(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    return 0;
  }
  if (argc != 1) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
    return 2;
  }
  std::string text = GlyphTableText();
  // stdout is buffered, so a full disk may show only when the buffer is flushed; without the
  // fflush check the exit status could be 0 for a table that was cut off.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "glyph-table: cannot write the table\n");
    return 2;
  }
  return 0;
}

}  // namespace

std::string GlyphTableText() {
  std::string out = "code\tunicode\tchar\tkind\tletter\tclass\trow1\trow2\trow3\trow4\tkey\n";
  for (unsigned c = 0; c < 256; ++c) {
    const lettering::GlyphInfo& g = lettering::kGlyphCode[c];
    out += Hex2(c) + '\t' + CodePoint(g.shown) + '\t';
    // The tabs around a column are written whether or not it has a value, so an empty one still
    // counts and each row keeps its eleven.
    if (g.shown != 0) lettering::AppendUtf8(g.shown, &out);
    out += '\t';
    out += kKindNames[static_cast<int>(g.kind)];
    out += '\t' + CodePoint(g.letter) + '\t' + std::to_string(g.join_class);
    for (std::uint8_t r : g.rows) out += '\t' + Hex2(r);
    out += '\t';
    // Only space to tilde is printed. A control character such as a tab or line feed here would
    // split the column or the row.
    if (g.key >= 0x20 && g.key < 0x7F) out += static_cast<char>(g.key);
    out += '\n';
  }
  return out;
}

const Registration kRegistration{
    {"glyph-table", "print the glyph code as tab-separated text", &Run}};

}  // namespace natter::tools
