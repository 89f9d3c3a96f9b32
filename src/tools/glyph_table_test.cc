/*
 * Checks the tab-separated text of GlyphTableText by cutting it into lines and columns, and
 * compares it with the copy in docs/glyph-code.md. The first test pins the header, the number of
 * rows, the code column of each row and five rows in full. The second reads from the source tree
 * at NATTER_SOURCE_DIR and fails as soon as table and documentation differ.
 */
#include "tools/glyph_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace natter::tools {
namespace {

// Starts with one empty field, so n separators give n + 1 fields and empty ones are kept: a line
// feed at the end yields a last empty line.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == sep) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

TEST(GlyphTableTest, HasOneRowPerCodeWithElevenColumns) {
  std::vector<std::string> lines = Split(GlyphTableText(), '\n');
  ASSERT_EQ(lines.size(), 258u);  // header, 256 codes, empty after the last line feed
  EXPECT_EQ(lines[0], "code\tunicode\tchar\tkind\tletter\tclass\trow1\trow2\trow3\trow4\tkey");
  EXPECT_EQ(lines.back(), "");
  for (int c = 0; c < 256; ++c) {
    std::vector<std::string> cols = Split(lines[c + 1], '\t');
    ASSERT_EQ(cols.size(), 11u) << lines[c + 1];
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", c);
    EXPECT_EQ(cols[0], hex);
  }
  // A few rows in full: a letter, a digit, a moved ASCII key, a frame.
  EXPECT_EQ(lines[1 + 0x90], "90\tU+FE92\tﺒ\tletter\tU+0628\t2\t90\t90\t8F\t8F\tF");
  EXPECT_EQ(lines[1 + 0x81], "81\tU+06F1\t۱\tdigit\t\t4\t81\t81\t81\t81\t1");
  EXPECT_EQ(lines[1 + 0x2C], "2C\tU+002C\t,\tascii\t\t4\t2C\t2C\t2C\t2C\t~");
  EXPECT_EQ(lines[1 + 0x61], "61\tU+0061\ta\tascii\t\t4\t61\t61\t61\t41\t");
  EXPECT_EQ(lines[1 + 0xC9], "C9\tU+2554\t╔\tframe\t\t4\tC9\tC9\tC9\tC9\t");
}

TEST(GlyphTableTest, DocumentationHoldsTheSameTable) {
  std::ifstream in(std::string(NATTER_SOURCE_DIR) + "/docs/glyph-code.md");
  ASSERT_TRUE(in) << "docs/glyph-code.md";
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string doc = buf.str();
  const std::string open = "```tsv\n";
  auto start = doc.find(open);
  ASSERT_NE(start, std::string::npos) << "no ```tsv block";
  start += open.size();
  // The closing fence follows the table's last line feed directly, so the compared text includes
  // that line feed.
  auto end = doc.find("```", start);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(doc.substr(start, end - start), GlyphTableText())
      << "regenerate the table with: natter-tools glyph-table";
}

}  // namespace
}  // namespace natter::tools
