#include "talk/conversation_log.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "talk/log_file_platform.h"
#include "talk/talk_test_texts.h"

namespace natter::talk {
namespace {


platform::CivilTime At(int hour, int minute, int second) {
  platform::CivilTime t;
  t.year = 1991;
  t.month = 3;
  t.day = 5;
  t.day_of_week = 2;  // Tuesday
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.hundredths = 42;
  return t;
}

std::string Line(const std::string& text) {
  return std::string(text.size() < 77 ? 77 - text.size() : 0, ' ') + text + "\r\n";
}

// A transcript row without the spaces that right-align it.
std::string Shown(const platform::MemoryPlatform& p, int row) {
  const std::string r = p.TrimmedRow(row);
  return r.substr(r.find_first_not_of(' ') == std::string::npos ? r.size()
                                                                : r.find_first_not_of(' '));
}

int ExitCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::ExitRequest& e) {
    return e.code;
  }
  return -1;
}

TEST(ConversationLogTest, HeaderAndFooterAtAFixedClock) {
  LogFilePlatform p;
  const LogTexts texts = FixtureLogTexts();
  ConversationLog log(p, texts);
  p.SetTime(At(9, 5, 7));
  log.OpenLog(Text("talk.log"), true);
  log.WriteLogHeader(Text("Sara"));
  p.SetTime(At(9, 12, 30));
  log.WriteLogFooter();
  log.CloseLog();

  const LogFilePlatform::File& f = p.files["talk.log"];
  const std::vector<std::string> expected = {
      std::string(28, ' ') + "T-------------v1.11" + std::string(30, ' ') + "\r\n",
      std::string(63, ' ') + "Sara  :    NNN\r\n",
      std::string(47, ' ') + "1991/ 3/ 5   tuesday  :  DDDDD\r\n",
      std::string(59, ' ') + "09:05:07  :   TTTT\r\n",
      std::string(77, ' ') + "\r\n",
      std::string(77, ' ') + "\r\n",
      std::string(59, ' ') + "09:12:30 :   EEEEE\r\n",
      std::string(77, '-') + "\r\n",
  };
  EXPECT_EQ(f.writes, expected);  // one write per line
  EXPECT_TRUE(f.closed);
}

TEST(ConversationLogTest, LinesEndInColumn77) {
  struct {
    std::size_t length;
    std::size_t spaces;
  } cases[] = {{0, 77}, {1, 76}, {76, 1}, {77, 0}, {82, 0}, {255, 0}};
  for (const auto& c : cases) {
    LogFilePlatform p;
    const LogTexts texts = FixtureLogTexts();
    ConversationLog log(p, texts);
    log.OpenLog(Text("a.log"), false);
    const std::string text(c.length, 'x');
    log.LogLine(Text(text));
    EXPECT_EQ(p.files["a.log"].Contents(), std::string(c.spaces, ' ') + text + "\r\n")
        << c.length;
  }
}

TEST(ConversationLogTest, WithoutANameNothingIsWritten) {
  LogFilePlatform p;
  const LogTexts texts = FixtureLogTexts();
  ConversationLog log(p, texts);
  log.WriteLogHeader(Text("Sara"));
  log.LogLine(Text("x"));
  log.Sync();
  log.WriteLogFooter();
  log.CloseLog();
  EXPECT_FALSE(log.LogOpen());
  EXPECT_EQ(p.opens, 0);
}

TEST(ConversationLogTest, AppendKeepsTheOldLogAndNoappendStartsAfresh) {
  const std::string path = ::testing::TempDir() + "natter_log_append.log";
  for (bool append : {true, false}) {
    {
      std::ofstream old(path, std::ios::binary | std::ios::trunc);
      old << "earlier conversation\r\n";
    }
    platform::MemoryPlatform p;  // real files
    const LogTexts texts = FixtureLogTexts();
    ConversationLog log(p, texts);
    log.OpenLog(Text(path), append);
    log.LogLine(Text("new"));
    log.CloseLog();
    std::ifstream in(path, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), (append ? std::string("earlier conversation\r\n") : std::string()) +
                             Line("new"))
        << "append " << append;
  }
  std::remove(path.c_str());
  // Appending to a missing file creates it.
  platform::MemoryPlatform p;
  const LogTexts texts = FixtureLogTexts();
  ConversationLog log(p, texts);
  log.OpenLog(Text(path), true);
  log.LogLine(Text("first"));
  log.CloseLog();
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), Line("first"));
  std::remove(path.c_str());
}

TEST(ConversationLogTest, TwoRunsAppendingToOneLogNeverMixTheirLines) {
  const std::string path = ::testing::TempDir() + "natter_log_shared.log";
  std::remove(path.c_str());
  constexpr int kLines = 400;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      platform::MemoryPlatform p;
      const LogTexts texts = FixtureLogTexts();
      ConversationLog log(p, texts);
      log.OpenLog(Text(path), true);
      const std::string text(60, c == 0 ? 'a' : 'b');
      for (int i = 0; i < kLines; ++i) log.LogLine(Text(text));
      log.CloseLog();
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  const std::string all = got.str();
  ASSERT_EQ(all.size(), 2u * kLines * 79);
  int a = 0, b = 0;
  for (std::size_t at = 0; at < all.size(); at += 79) {
    const std::string line = all.substr(at, 79);
    if (line == Line(std::string(60, 'a'))) {
      ++a;
    } else if (line == Line(std::string(60, 'b'))) {
      ++b;
    } else {
      ADD_FAILURE() << "a mixed line at byte " << at << ": " << line;
      break;
    }
  }
  EXPECT_EQ(a, kLines);
  EXPECT_EQ(b, kLines);
  std::remove(path.c_str());
}

TEST(ConversationLogTest, AFailedOpenEndsWithoutEmptyingTheLog) {
  // A log that cannot be opened for appending is left alone: no second
  // attempt creates it afresh.
  LogFilePlatform p;
  p.files["kept.log"].writes = {"earlier\r\n"};
  p.fail_open = true;
  const LogTexts texts = FixtureLogTexts();
  ConversationLog log(p, texts);
  EXPECT_EQ(ExitCodeOf([&] { log.OpenLog(Text("kept.log"), true); }), 4);
  EXPECT_EQ(p.opens, 1);
  EXPECT_EQ(p.files["kept.log"].Contents(), "earlier\r\n");
  EXPECT_EQ(Shown(p, 24), "StartTalk: can' open file for output kept.log");

  platform::MemoryPlatform real;
  ConversationLog missing_dir(real, texts);
  EXPECT_EQ(ExitCodeOf([&] {
              missing_dir.OpenLog(Text("/nonexistent-natter-dir/x.log"), false);
            }),
            4);
}

TEST(ConversationLogTest, FailedWritesSyncsAndClosesEndWithExitCode4) {
  const std::string message = "Cant open to log file : bad.log";
  struct {
    const char* name;
    void (*arm)(LogFilePlatform&);
    void (*act)(ConversationLog&);
  } cases[] = {
      {"write", [](LogFilePlatform& p) { p.writes_left = 1; },
       [](ConversationLog& l) {
         l.LogLine(Text("one"));
         l.LogLine(Text("two"));
       }},
      {"header", [](LogFilePlatform& p) { p.writes_left = 3; },
       [](ConversationLog& l) { l.WriteLogHeader(Text("x")); }},
      {"sync", [](LogFilePlatform& p) { p.fail_sync = true; },
       [](ConversationLog& l) { l.Sync(); }},
      {"close", [](LogFilePlatform& p) { p.fail_close = true; },
       [](ConversationLog& l) { l.CloseLog(); }},
  };
  for (const auto& c : cases) {
    LogFilePlatform p;
    const LogTexts texts = FixtureLogTexts();
    ConversationLog log(p, texts);
    log.OpenLog(Text("bad.log"), true);
    c.arm(p);
    EXPECT_EQ(ExitCodeOf([&] { c.act(log); }), 4) << c.name;
    EXPECT_EQ(Shown(p, 24), message) << c.name;
  }
}

TEST(ConversationLogTest, AFullDiskEndsWithExitCode4) {
  platform::MemoryPlatform p;
  const LogTexts texts = FixtureLogTexts();
  ConversationLog log(p, texts);
  log.OpenLog(Text("/dev/full"), true);
  EXPECT_EQ(ExitCodeOf([&] { log.LogLine(Text("lost")); }), 4);
  EXPECT_EQ(Shown(p, 24), "Cant open to log file : /dev/full");
}

TEST(LogTextsTest, NumbersDatesAndTimes) {
  EXPECT_EQ(TwoDigits(0), Text("00"));
  EXPECT_EQ(TwoDigits(7), Text("07"));
  EXPECT_EQ(TwoDigits(59), Text("59"));
  EXPECT_EQ(TwoDigits(123), Text("123"));
  EXPECT_EQ(NumText(1991, 2), Text("1991"));
  EXPECT_EQ(NumText(3, 2), Text(" 3"));
  EXPECT_EQ(NumText(-5, 4), Text("  -5"));
  EXPECT_EQ(NumText(-32768, 0), Text("-32768"));
  EXPECT_EQ(NumText(0, 0), Text("0"));

  platform::MemoryPlatform p;
  platform::CivilTime t = At(0, 0, 0);
  t.hundredths = 5;
  p.SetTime(t);
  EXPECT_EQ(TimeText(p, ':', 1), Text("00"));
  EXPECT_EQ(TimeText(p, ':', 2), Text("00:00"));
  EXPECT_EQ(TimeText(p, ':', 3), Text("00:00:00"));
  EXPECT_EQ(TimeText(p, '-', 4), Text("00-00-00.05"));
  EXPECT_EQ(TimeText(p, ':', 0), Text());
  EXPECT_EQ(TimeText(p, ':', 5), Text());

  const LogTexts texts = FixtureLogTexts();
  t = At(23, 59, 59);
  t.year = 2026;
  t.month = 12;
  t.day = 31;
  t.day_of_week = 4;
  p.SetTime(t);
  EXPECT_EQ(DateText(p, '/', texts.DayNames), Text("2026/12/31     thurs"));
  t.day_of_week = 0;
  p.SetTime(t);
  EXPECT_EQ(DateText(p, '.', texts.DayNames), Text("2026.12.31    sunday"));
}

}  // namespace
}  // namespace natter::talk
