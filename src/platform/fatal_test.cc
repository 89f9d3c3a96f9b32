#include "platform/fatal.h"

#include <gtest/gtest.h>

#include "platform/memory_platform.h"
#include "screen/windows.h"

namespace natter::platform {
namespace {

// Runs a fatal routine, returning the exit code it asked for.
template <typename F>
int ExitCodeOf(F&& f) {
  try {
    f();
  } catch (const platform::ExitRequest& e) {
    return e.code;
  }
  ADD_FAILURE() << "the routine returned";
  return -1;
}

TEST(FatalTest, ConsoleRoutinesWriteTheirLinesAndExitCodes) {
  struct {
    void (*routine)(platform::Platform&, const Text&);
    int code;
    std::vector<std::string> rows;  // screen rows 1.. after "x" was written at (1,1)
  } cases[] = {
      {&StringOperationError, 1, {"xString operation error: NewTopic: not enough memory"}},
      {&FatalExit, 2, {"x", "NewTopic: not enough memory"}},
      {&TalkError, 3, {"x", " TalkError: NewTopic: not enough memory"}},
  };
  for (const auto& c : cases) {
    platform::MemoryPlatform p;
    p.Con().Write("x");
    EXPECT_EQ(ExitCodeOf([&] { c.routine(p, Text("NewTopic: not enough memory")); }), c.code);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(p.TrimmedRow(static_cast<int>(i) + 1), c.rows[i]) << c.code;
    }
    // Each message ends with a line end: the cursor is on the next row.
    EXPECT_EQ(p.Con().WhereX(), 1) << c.code;
    EXPECT_EQ(p.Con().WhereY(), static_cast<int>(c.rows.size()) + 1) << c.code;
  }
}

TEST(FatalTest, TranscriptExitShowsAnEmptyLineThenTheMessage) {
  platform::MemoryPlatform p;
  screen::ShowHeader(p.Con(), screen::HeaderTexts{});
  const Text message("StartTalk: can' open file for output /no/such/dir/log");
  EXPECT_EQ(ExitCodeOf([&] { FatalTranscriptExit(p, message); }), 4);
  EXPECT_EQ(p.TrimmedRow(24), std::string(80 - message.size(), ' ') + message.str());
  EXPECT_EQ(p.TrimmedRow(23), "");
  EXPECT_EQ(p.Row(25), std::string(80, ' '));
}

TEST(FatalTest, MessagesAreCutAt255) {
  platform::MemoryPlatform p;
  EXPECT_EQ(ExitCodeOf([&] { FatalExit(p, Text(std::string(300, 'm'))); }), 2);
  // Row 2 onwards holds 255 characters: three full rows and 15 more.
  EXPECT_EQ(p.TrimmedRow(5), std::string(15, 'm'));
}

}  // namespace
}  // namespace natter::platform
