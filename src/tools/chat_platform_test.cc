#include "tools/chat_platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lettering/glyph_code.h"
#include "platform/keyboard.h"

namespace natter::tools {
namespace {

// The keys of `input`, read from a memory stream (no file descriptor) or,
// with `from_file`, from a file, which the platform reads in blocks.
std::vector<std::uint16_t> Keys(std::string input, int n, bool from_file = false) {
  std::FILE* in = nullptr;
  if (from_file) {
    in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
  } else {
    in = fmemopen(input.data(), input.size(), "r");
  }
  ChatPlatform p(in);
  std::vector<std::uint16_t> keys;
  for (int i = 0; i < n; ++i) keys.push_back(p.ReadKey().Code());
  EXPECT_FALSE(p.KeyWaiting());
  std::fclose(in);
  return keys;
}

TEST(ChatPlatform, LinesAreTypedKeysThenEnterAndTheEndIsEsc) {
  const std::uint16_t sin = lettering::CodeOfLetter(0x0633), lam = lettering::CodeOfLetter(0x0644);
  static const struct {
    const char* input;
    std::vector<std::uint16_t> keys;
  } cases[] = {
      // A Persian letter types its glyph code, a Persian digit 80h + n, ASCII
      // its own key; CR LF is one Enter; the end of the input is Esc.
      {"سل ۲a\r\n", {sin, lam, ' ', 0x82, 'a', 13, 27, 27}},
      {"\n\nس", {13, 13, sin, 13, 27, 27, 27, 27}},
      // ZWNJ is its key, and vowel signs type nothing, as on the terminal.
      {"س\u200cَل\n", {sin, platform::kKeyZwnj, lam, 13, 27, 27, 27, 27}},
      {"", {27, 27, 27, 27, 27, 27, 27, 27}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Keys(c.input, 8), c.keys) << c.input;
    EXPECT_EQ(Keys(c.input, 8, true), c.keys) << c.input;
  }
}

TEST(ChatPlatform, TimePassesOnlyInPauses) {
  ChatPlatform p(stdin);
  const std::uint64_t t = p.NowMs();
  p.PauseMs(10000);
  EXPECT_EQ(p.NowMs(), t + 10000);
}

TEST(ChatPlatform, ManyLinesFromAFileComeWholeAcrossItsBlocks) {
  // More than one 64 KiB block, lines of every length up to 300 bytes.
  std::string input;
  std::vector<std::uint16_t> expected;
  for (int i = 0; input.size() < 200000; ++i) {
    const int len = i % 301;
    for (int k = 0; k < len; ++k) {
      const char c = static_cast<char>('a' + (i + k) % 26);
      input += c;
      expected.push_back(static_cast<std::uint8_t>(c));
    }
    input += i % 3 == 0 ? "\r\n" : "\n";
    expected.push_back(13);
  }
  input += "xy";  // a last line without a line end
  expected.insert(expected.end(), {'x', 'y', 13, 27});
  EXPECT_EQ(Keys(input, static_cast<int>(expected.size()), true), expected);
}

TEST(ChatPlatform, TheWatcherGetsEveryLineHoweverItIsWritten) {
  ChatPlatform p(stdin);
  std::vector<std::string> lines;
  p.WatchOutput([&lines](std::string_view line) { lines.emplace_back(line); });
  int error = 0;
  auto log = p.OpenOutput(ChatPlatform::kWatchOnlyLog, &error);
  ASSERT_NE(log, nullptr);
  // Whole lines, several in one write, a line end split between writes, a
  // lone CR inside a line, and a line left open.
  for (std::string_view w : {"one\r\n", "two\r\nthree\r\n", "fo", "ur\r", "\nfi\rve\r\n", "six"})
    EXPECT_TRUE(log->Write(w));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "fi\rve"}));
  EXPECT_TRUE(log->Write("\r\n"));
  EXPECT_EQ(lines.back(), "six");
}

}  // namespace
}  // namespace natter::tools
