#include "app/main_sequence.h"

#include <gtest/gtest.h>

#include "screen/memory_platform.h"

namespace natter::app {
namespace {

int RunToExit(screen::MemoryPlatform& p, const std::vector<std::string>& args) {
  try {
    RunNatter(p, args, StartupTexts{});
  } catch (const screen::ExitRequest& e) {
    return e.code;
  }
  ADD_FAILURE() << "RunNatter returned";
  return -1;
}

int RowOf(const screen::MemoryPlatform& p, const std::string& text) {
  for (int r = 1; r <= 25; ++r)
    if (p.TrimmedRow(r) == text) return r;
  return 0;
}

TEST(MainSequenceTest, NoArgumentShowsBannerThenUsageWithoutThePause) {
  screen::MemoryPlatform p;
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
  screen::MemoryPlatform p;
  RunToExit(p, {"/&ETEXT"});
  // Top border, title, two author lines, credit line A, bottom border.
  EXPECT_EQ(static_cast<std::uint8_t>(p.Row(2)[0]), 218);
  EXPECT_EQ(p.Row(3).substr(1, 19), kEnglishTitle);
  EXPECT_EQ(static_cast<std::uint8_t>(p.Row(7)[0]), 192);
}

TEST(MainSequenceTest, BannerPauseEndsOnAKey) {
  screen::MemoryPlatform p;
  p.PushKeyAt(1200, screen::KeyStroke{'x', 0});
  RunToExit(p, {"missing.set"});
  EXPECT_EQ(p.KeysLeft(), 0u);  // the key was consumed by the pause
  EXPECT_LT(p.NowMs(), 1300u);
}

}  // namespace
}  // namespace natter::app
