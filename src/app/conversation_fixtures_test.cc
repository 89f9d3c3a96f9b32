// The fixtures of the end-to-end conversation test (tests/e2e/fixtures) are
// Natter files: glyph code in screen order. Each is kept beside the UTF-8
// source it was made from; these tests make it from its source again and
// compare, so that the end-to-end expectations come from the Persian as
// written, not from the code under test. On a mismatch the file made here
// is written under the build directory, ready to be copied over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/setup_file.h"
#include "app/texts.h"
#include "base/text.h"
#include "lettering/persian_text.h"
#include "platform/memory_platform.h"
#include "screen/screen_dump.h"
#include "screen/windows.h"

namespace natter::app {
namespace {

const std::string kFixtures = std::string(NATTER_SOURCE_DIR) + "/tests/e2e/fixtures/";

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  EXPECT_TRUE(f.good()) << path;
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> SourceLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Glyphs(const std::string& utf8) {
  const lettering::GlyphLine g = lettering::LogicalToGlyph(utf8);
  EXPECT_TRUE(g.unknown.empty()) << utf8;
  return g.glyphs;
}

// Compares the committed fixture with the one made from its source.
void ExpectFixture(const std::string& name, const std::string& made) {
  const std::string committed = ReadFile(kFixtures + name);
  if (committed == made) return;
  const std::string out = std::string(NATTER_BINARY_DIR) + "/fixtures/" + name;
  std::filesystem::create_directories(std::string(NATTER_BINARY_DIR) + "/fixtures");
  std::ofstream(out, std::ios::binary) << made;
  ADD_FAILURE() << "tests/e2e/fixtures/" << name << " differs from what its source gives; "
                << "the file made from the source is " << out;
}

// A knowledge base: the marker stays, the rest of each line is Persian in
// reading order; CR LF line ends.
TEST(ConversationFixturesTest, KnowledgeBase) {
  std::string made;
  for (const std::string& line : SourceLines(kFixtures + "talk.kb.txt")) {
    made += line.substr(0, 1) + Glyphs(line.substr(1)) + "\r\n";
  }
  ExpectFixture("talk.kb", made);
}

// The texts of the expected log, without the alignment: one per line of
// conversation.log.txt (see its opening comment).
std::vector<std::string> LogTexts() {
  std::vector<std::string> texts;
  const std::string bar = "\u00A6";
  for (const std::string& line : SourceLines(kFixtures + "conversation.log.txt")) {
    if (line.rfind("#", 0) == 0) continue;
    std::string text;
    for (std::size_t start = 0, end; (end = line.find(bar, start)) != std::string::npos;
         start = end + bar.size()) {
      const std::string part = line.substr(start, end - start);
      text += part.rfind("~", 0) == 0 ? Glyphs(part.substr(1)) : part;
    }
    texts.push_back(text);
  }
  return texts;
}

TEST(ConversationFixturesTest, ExpectedLog) {
  std::string made;
  for (const std::string& t : LogTexts()) {
    made += std::string(t.size() < 77 ? 77 - t.size() : 0, ' ') + t + "\r\n";
  }
  ExpectFixture("conversation.log", made);
}

// The screen the test expects after the reply to the fifth line: the
// header, the greeting and five exchanges in the transcript, and the
// editor's prompt on the bottom row; as the terminal shows it, each row
// without its trailing spaces.
TEST(ConversationFixturesTest, ExpectedScreen) {
  const std::vector<std::string> texts = LogTexts();
  ASSERT_GE(texts.size(), 16u);
  platform::MemoryPlatform p;
  p.Video().SetFontLoaded(true);
  screen::HeaderTexts header = app::StoredHeaderTexts();
  app::RestoreHeaderTail(header.tail);
  screen::ShowHeader(p.Con(), header);
  // Log lines 6-16: the greeting and the five exchanges.
  for (std::size_t i = 5; i < 16; ++i) screen::TranscriptLine(p.Con(), Text(texts[i]));
  screen::WriteAt(p.Con(), 80, 25, Text(" <"));
  std::string made;
  for (int row = 1; row <= 25; ++row) {
    std::string r = screen::RowText(p.Video(), row);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    made += r + "\n";
  }
  ExpectFixture("conversation.screen.txt", made);
}

}  // namespace
}  // namespace natter::app
