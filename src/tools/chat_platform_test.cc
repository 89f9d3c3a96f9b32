#include "tools/chat_platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lettering/glyph_code.h"
#include "platform/keyboard.h"

namespace natter::tools {
namespace {

std::vector<std::uint16_t> Keys(std::string input, int n) {
  std::FILE* in = fmemopen(input.data(), input.size(), "r");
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
  for (const auto& c : cases) EXPECT_EQ(Keys(c.input, 8), c.keys) << c.input;
}

TEST(ChatPlatform, TimePassesOnlyInPauses) {
  ChatPlatform p(stdin);
  const std::uint64_t t = p.NowMs();
  p.PauseMs(10000);
  EXPECT_EQ(p.NowMs(), t + 10000);
}

}  // namespace
}  // namespace natter::tools
