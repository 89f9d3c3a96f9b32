#include "app/main_sequence.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/texts.h"
#include "lettering/glyph_input.h"
#include "lettering/utf8.h"
#include "platform/keyboard.h"
#include "platform/memory_platform.h"

namespace natter::app {
namespace {

// Scratch files get the process id in their names: the tests of two builds
// (a debug and a sanitizer build, or two checkouts) may run at the same time
// and share the temporary folder.
std::string ScratchPrefix() {
  return ::testing::TempDir() + "natter_" + std::to_string(getpid()) + "_";
}

int RunToExit(platform::MemoryPlatform& p, const std::vector<std::string>& args) {
  try {
    RunNatter(p, args, StartupTexts{});
  } catch (const platform::ExitRequest& e) {
    return e.code;
  }
  ADD_FAILURE() << "RunNatter returned";
  return -1;
}

int RowOf(const platform::MemoryPlatform& p, const std::string& text) {
  for (int r = 1; r <= 25; ++r)
    if (p.TrimmedRow(r) == text) return r;
  return 0;
}

// One version everywhere: --version, the banner's title and the package.
TEST(MainSequenceTest, TheVersionIsTheProjectVersion) {
  EXPECT_STREQ(kVersion, NATTER_PROJECT_VERSION);
  EXPECT_EQ(std::string(kEnglishTitle), std::string("Natter version ") + kVersion);
}

TEST(MainSequenceTest, NoArgumentShowsBannerThenUsageWithoutThePause) {
  platform::MemoryPlatform p;
  EXPECT_EQ(RunToExit(p, {}), 2);
  EXPECT_EQ(p.TrimmedRow(1), "");
  EXPECT_EQ(static_cast<std::uint8_t>(p.Row(2)[0]), 218);  // the banner's top border
  const int usage = RowOf(p, kUsageLine);
  ASSERT_GT(usage, 2);
  EXPECT_EQ(static_cast<std::uint8_t>(p.Row(usage - 2)[0]), 192);  // bottom border
  EXPECT_EQ(p.TrimmedRow(usage - 1), "");  // the empty line before the message
  EXPECT_EQ(p.NowMs(), 0u);                // no pause was taken
}

TEST(MainSequenceTest, NatterShowsAuthorLinesAndCreditLineA) {
  platform::MemoryPlatform p;
  RunToExit(p, {"/&ETEXT"});
  // Top border, title, two author lines, credit line A, bottom border.
  EXPECT_EQ(static_cast<std::uint8_t>(p.Row(2)[0]), 218);
  EXPECT_EQ(p.Row(3).substr(1, 19), kEnglishTitle);
  EXPECT_EQ(static_cast<std::uint8_t>(p.Row(7)[0]), 192);
}

TEST(MainSequenceTest, BannerPauseEndsOnAKey) {
  platform::MemoryPlatform p;
  p.PushKeyAt(1200, platform::KeyStroke{'x', 0});
  RunToExit(p, {"missing.set"});
  EXPECT_EQ(p.KeysLeft(), 0u);  // the key was consumed by the pause
  EXPECT_LT(p.NowMs(), 1300u);
}


TEST(MainSequenceTest, HelpShowsTheUsageAndEndsWithExitCode0) {
  platform::MemoryPlatform p;
  EXPECT_EQ(RunToExit(p, {"/?", "/&ETEXT"}), 0);
  const int usage = RowOf(p, "Usage:");
  ASSERT_GT(usage, 0);
  EXPECT_EQ(p.TrimmedRow(usage + 1), "       C:\\> Natter");
  EXPECT_EQ(p.NowMs(), 0u);  // before the pause
}

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(MainSequenceTest, ARunFromTheSetupFileToTheFarewell) {
  const std::string dir = ScratchPrefix();
  const std::string setup = dir + "natter_main_run.set";
  const std::string log = dir + "natter_main_run.log";
  {
    std::ofstream f(setup, std::ios::binary | std::ios::trunc);
    f << ">" << log << "\r\n";
  }
  for (bool append : {true, false}) {
    {
      std::ofstream f(log, std::ios::binary | std::ios::trunc);
      // An earlier conversation's first line: the file is a log.
      f << std::string(28, ' ') << BuiltinLogTexts().LogTitle.str() << std::string(30, ' ')
        << "\r\nearlier\r\n";
    }
    platform::MemoryPlatform p;
    p.PushKey({'x', 0});               // ends the banner pause
    p.PushKeyCode(platform::kKeyEsc);    // ends the conversation at once
    std::vector<std::string> args = {setup, "Sara-with-a-name-longer-than-thirty"};
    if (!append) args.push_back("NOAPPEND");
    EXPECT_EQ(RunToExit(p, args), 0);
    const std::string text = ReadAll(log);
    EXPECT_EQ(text.find("earlier\r\n") == 79, append);
    EXPECT_NE(text.find("Sara-with-a-name-longer-than-t" + BuiltinLogTexts().NameLabel.str()),
              std::string::npos);
    EXPECT_NE(text.find(kFarewellWord.str() + " :\r\n"), std::string::npos);
    EXPECT_TRUE(p.Video().FontLoaded());
  }
  std::remove(setup.c_str());
  std::remove(log.c_str());
}

// The set-up screen stays up after a setup file that showed text lines:
// two seconds, or until a key; a letter typed early is kept for the line,
// Esc only ends the screen. Without text lines the conversation starts at
// once.
TEST(MainSequenceTest, TheSetUpScreenWaitsOnlyWhenTheSetupFileShowedText) {
  const std::string dir = ScratchPrefix();
  const std::string setup = dir + "natter_setup_pause.set";
  const std::string log = dir + "natter_setup_pause.log";
  const platform::KeyStroke esc{27, 1};
  struct Case {
    bool text_line;
    std::vector<std::pair<std::uint64_t, platform::KeyStroke>> keys;
    std::uint64_t ends_at_ms;  // when the conversation's Esc was read
    bool y_typed;
  } cases[] = {
      // no key: the first Esc, before 2000 ms, only ends the set-up screen
      {true, {{1990, esc}, {2100, esc}}, 2100, false},
      // Enter ends the set-up screen at once
      {true, {{500, {13, 0x1C}}, {600, esc}}, 600, false},
      // a letter key ends it at once and is the first letter of the line
      {true, {{500, {'y', 0x15}}, {600, esc}}, 600, true},
      // after the screen's time a key is typed anyway
      {true, {{2500, {'y', 0x15}}, {2600, esc}}, 2600, true},
      // nothing shown: no wait, the key is typed
      {false, {{500, {'y', 0x15}}, {600, esc}}, 600, true},
  };
  for (const Case& c : cases) {
    {
      std::ofstream f(setup, std::ios::binary | std::ios::trunc);
      if (c.text_line) f << " Loading the demo\r\n";
      f << ">" << log << "\r\n";
    }
    std::remove(log.c_str());
    platform::MemoryPlatform p;
    p.PushKey({'x', 0});  // ends the banner pause
    for (const auto& [at, key] : c.keys) p.PushKeyAt(at, key);
    EXPECT_EQ(RunToExit(p, {setup, "NOAPPEND"}), 0);
    EXPECT_EQ(p.NowMs(), c.ends_at_ms) << "text line: " << c.text_line;
    // The line that Esc ended is logged marked " <": blank unless the y
    // was typed into it.
    const std::string text = ReadAll(log);
    const std::size_t mark = text.find(" <\r\n");
    ASSERT_NE(mark, std::string::npos);
    EXPECT_EQ(mark > 0 && text[mark - 1] != ' ', c.y_typed) << "text line: " << c.text_line;
  }
  std::remove(setup.c_str());
  std::remove(log.c_str());
}

}  // namespace
}  // namespace natter::app

namespace natter::app {
namespace {

// The topic index's seed differs from run to run; what the person sees and
// what the log keeps must not: the demo's conversation under two seeds
// leaves the same screen and the same log, byte for byte.
TEST(MainSequenceTest, TheHashSeedChangesNoScreenAndNoLog) {
  const std::string demo = std::string(NATTER_BINARY_DIR) + "/demo/";
  const std::string dir = ScratchPrefix();
  const std::string setup = dir + "natter_seed.set";
  {
    std::ofstream f(setup, std::ios::binary | std::ios::trunc);
    for (const char* kb : {"greet", "family", "weather", "food", "work", "feelings", "travel",
                           "leisure", "home", "pools"}) {
      f << "<" << demo << kb << ".kb\r\n";
    }
  }
  const char* lines[] = {"سلام", "امروز خیلی خسته‌ام", "هوا هم خیلی سرد بود",
                         "یه چای داغ می‌خوام", "سلام", "مادرم خوبه", "کجا بریم؟", "خداحافظ"};
  std::string screens[2], logs[2];
  const std::uint64_t seeds[2] = {1, 0x9e3779b97f4a7c15ull};
  for (int run = 0; run < 2; ++run) {
    const std::string log = dir + "natter_seed_" + std::to_string(run) + ".log";
    std::remove(log.c_str());
    platform::MemoryPlatform p;
    p.SetHashSeed(seeds[run]);
    p.PushKey({'x', 0});  // ends the banner pause
    for (const char* line : lines) {
      std::string_view rest = line;
      while (!rest.empty()) {
        char32_t cp = 0;
        const std::size_t n = lettering::DecodeUtf8(rest, &cp);
        ASSERT_GT(n, 0u);
        p.PushKey({lettering::GlyphForUnicode(cp), 0});
        rest.remove_prefix(n);
      }
      p.PushKeyCode(platform::kKeyEnter);
    }
    try {
      SetUpAndTalk(p, {setup}, Text(log));
    } catch (const platform::ExitRequest& e) {
      ADD_FAILURE() << "exit " << e.code << "\n" << p.TrimmedRow(24);
    }
    EXPECT_EQ(p.KeysLeft(), 0u);
    for (int cell = 0; cell < screen::kCellCount; ++cell) {
      screens[run] += static_cast<char>(p.Video().Char(cell));
      screens[run] += static_cast<char>(p.Video().Attr(cell));
    }
    logs[run] = ReadAll(log);
    std::remove(log.c_str());
  }
  EXPECT_GT(logs[0].size(), 79u * 20);
  EXPECT_EQ(screens[0], screens[1]);
  EXPECT_EQ(logs[0], logs[1]);
  std::remove(setup.c_str());
}

}  // namespace
}  // namespace natter::app
