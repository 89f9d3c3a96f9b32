/*
 * Pins down the conversation log byte by byte, along with its refusals, its failures and its
 * footer on an interrupting signal. Most tests open a log on a platform, log some lines, close it
 * and compare what arrived with text built by Line. LogFilePlatform keeps each write in memory and
 * can be told to fail, while a plain MemoryPlatform reaches real files for what needs a file
 * system: links, FIFOs, size limits and concurrent runs. A fatal end arrives as a thrown
 * ExitRequest, which ExitCodeOf turns into a number, and its message is read from row 24 of the
 * transcript. The last test covers the date and time texts by themselves.
 */
#include "talk/conversation_log.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "talk/log_file_platform.h"
#include "talk/talk_test_texts.h"

namespace natter::talk {
namespace {


// The date stays fixed at 1991/3/5 and only the time varies, so expected lines can be written out
// in full. Hundredths of 42 must not show up in log lines, whose times stop at the seconds.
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

// Builds the expected bytes of one log line independently of LogLine. The size check comes before
// the subtraction because the sizes are unsigned: 82 bytes would otherwise ask for a huge number
// of spaces. "new" gives 74 spaces, 3 letters and CR LF, 79 bytes in all.
std::string Line(const std::string& text) {
  return std::string(text.size() < 77 ? 77 - text.size() : 0, ' ') + text + "\r\n";
}

// The first line of a header with the fixture texts: what a log begins with.
const std::string kTitleLine = Line("T-------------v1.11" + std::string(30, ' '));
const std::string kEarlierTitleLine = Line("E-------------v1.11" + std::string(30, ' '));

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  return got.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A transcript row without the spaces that right-align it.
std::string Shown(const platform::MemoryPlatform& p, int row) {
  // A blank row has no first non-space; taking r.size() then yields an empty string, whereas
  // substr with npos would throw.
  const std::string r = p.TrimmedRow(row);
  return r.substr(r.find_first_not_of(' ') == std::string::npos ? r.size()
                                                                : r.find_first_not_of(' '));
}

// Gives the code of the exit that f requested, or -1 when f returned normally. Exceptions of other
// types pass through and fail the test.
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
  // The clock moves between header and footer, so a footer that reused the start time would show
  // 09:05:07 and fail.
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
  // Comparing the list of writes rather than the joined contents also catches a line that is sent
  // in two pieces.
  EXPECT_EQ(f.writes, expected);  // one write per line
  EXPECT_TRUE(f.closed);
}

TEST(ConversationLogTest, LinesEndInColumn77) {
  struct {
    std::size_t length;
    // 76 and 77 are the lengths around the limit: one space, then none. The two longer ones check
    // that the text is neither cut nor padded.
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

// OpenLog is not called here, so each operation runs on a log that has no file, and opens must
// stay at 0.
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
  const std::string path =
      ::testing::TempDir() + "natter_log_append_" + std::to_string(getpid()) + ".log";
  for (bool append : {true, false}) {
    // Each round restores the same old log, because the previous round changed it. It has to begin
    // with a title line, or OpenLog would refuse it.
    WriteFile(path, kTitleLine + "earlier conversation\r\n");
    platform::MemoryPlatform p;  // real files
    const LogTexts texts = FixtureLogTexts();
    ConversationLog log(p, texts);
    log.OpenLog(Text(path), append);
    log.LogLine(Text("new"));
    log.CloseLog();
    std::ifstream in(path, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(),
              (append ? kTitleLine + "earlier conversation\r\n" : std::string()) + Line("new"))
        << "append " << append;
  }
  // Removing the file sets up the next case, in which appending has to create it.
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
  const std::string path =
      ::testing::TempDir() + "natter_log_shared_" + std::to_string(getpid()) + ".log";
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
      // Whichever child opens second may find the file already filled by the other. Since each
      // child logs a title line before anything else, the file begins with one in either order and
      // the second open is accepted.
      log.LogLine(texts.LogTitle + Text(std::string(30, ' ')));  // a log's first line
      const std::string text(60, c == 0 ? 'a' : 'b');
      for (int i = 0; i < kLines; ++i) log.LogLine(Text(text));
      log.CloseLog();
      // _exit leaves the child without running the rest of the test program or flushing stdio
      // buffers copied from the parent.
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
  // Each child writes its title and 400 text lines of 79 bytes (77 columns and CR LF), so 2 * 401
  // * 79 = 63358 bytes. A smaller size means that one run overwrote the other's lines.
  ASSERT_EQ(all.size(), 2u * (kLines + 1) * 79);
  int a = 0, b = 0;
  for (std::size_t at = 0; at < all.size(); at += 79) {
    const std::string line = all.substr(at, 79);
    if (line == kTitleLine) continue;
    if (line == Line(std::string(60, 'a'))) {
      ++a;
    } else if (line == Line(std::string(60, 'b'))) {
      ++b;
    } else {
      ADD_FAILURE() << "a mixed line at byte " << at << ": " << line;
      // Once one slice is wrong, the later ones are probably out of step too, so a single report
      // is enough.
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
  // This content has no title line, which does not matter here: the open fails before there is a
  // file to look at.
  p.files["kept.log"].writes = {"earlier\r\n"};
  p.fail_open = true;
  const LogTexts texts = FixtureLogTexts();
  ConversationLog log(p, texts);
  EXPECT_EQ(ExitCodeOf([&] { log.OpenLog(Text("kept.log"), true); }), 4);
  // A second open would mean a fallback that creates the file afresh and so loses the old log.
  EXPECT_EQ(p.opens, 1);
  EXPECT_EQ(p.files["kept.log"].Contents(), "earlier\r\n");
  EXPECT_EQ(Shown(p, 24), "StartTalk: can' open file for output kept.log (" +
                             platform::ErrorReason(13) + ")");

  // The same ending on the real file system, where the directory does not exist and nothing can be
  // created in it.
  platform::MemoryPlatform real;
  ConversationLog missing_dir(real, texts);
  EXPECT_EQ(ExitCodeOf([&] {
              missing_dir.OpenLog(Text("/nonexistent-natter-dir/x.log"), false);
            }),
            4);
}

TEST(ConversationLogTest, FailedWritesSyncsAndClosesEndWithExitCode4) {
  // The message says why, after its own text.
  const std::string message = "Cant open to log file : bad.log (";
  const std::string no_space = platform::ErrorReason(ENOSPC), io = platform::ErrorReason(EIO);
  struct {
    const char* name;
    void (*arm)(LogFilePlatform&);
    void (*act)(ConversationLog&);
    // A reference to one of the two strings above, which therefore have to outlive the table.
    const std::string& reason;
  } cases[] = {
      {"write", [](LogFilePlatform& p) { p.writes_left = 1; },
       [](ConversationLog& l) {
         l.LogLine(Text("one"));
         // The first line uses up the one permitted write, so this one fails with ENOSPC. In the
         // header case three writes pass and the fourth, the time line, fails.
         l.LogLine(Text("two"));
       }, no_space},
      {"header", [](LogFilePlatform& p) { p.writes_left = 3; },
       [](ConversationLog& l) { l.WriteLogHeader(Text("x")); }, no_space},
      {"sync", [](LogFilePlatform& p) { p.fail_sync = true; },
       [](ConversationLog& l) { l.Sync(); }, io},
      {"close", [](LogFilePlatform& p) { p.fail_close = true; },
       [](ConversationLog& l) { l.CloseLog(); }, io},
  };
  for (const auto& c : cases) {
    LogFilePlatform p;
    const LogTexts texts = FixtureLogTexts();
    ConversationLog log(p, texts);
    log.OpenLog(Text("bad.log"), true);
    // The failure is armed after OpenLog, so that the open succeeds and the exit can come only
    // from the operation under test.
    c.arm(p);
    EXPECT_EQ(ExitCodeOf([&] { c.act(log); }), 4) << c.name;
    EXPECT_EQ(Shown(p, 24), message + c.reason + ")") << c.name;
  }
}

// A log is written only where a log belongs: a new or empty file, or one
// that begins with a log's title line. Anything else is refused before a
// byte is written, with the reason, whether appending or starting afresh,
// and also through a symbolic link.
TEST(ConversationLogTest, OnlyALogIsWrittenTo) {
  const std::string dir = ::testing::TempDir() + "natter_log_where_" + std::to_string(getpid());
  ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
  const std::string script = "echo hello\n";
  const std::string log = kTitleLine + Line("earlier");
  WriteFile(dir + "/bashrc", script);
  WriteFile(dir + "/old.log", log);
  WriteFile(dir + "/earlier.log", kEarlierTitleLine + Line("earlier"));
  // 40 of the title line's 79 bytes: 28 spaces and the first 12 characters of the title. A
  // beginning that merely agrees as far as it goes does not make a log.
  WriteFile(dir + "/torn.log", kTitleLine.substr(0, 40));
  ASSERT_EQ(symlink((dir + "/bashrc").c_str(), (dir + "/link.log").c_str()), 0);
  // Exclusive creation reports "File exists" for a symbolic link even when its target is missing.
  // That is the reason expected below, and the target must not come into being through the link.
  ASSERT_EQ(symlink((dir + "/nowhere").c_str(), (dir + "/dangling.log").c_str()), 0);
  // Opening a FIFO for writing normally waits for a reader. There is none here, so an open that
  // blocked would hang the test.
  ASSERT_EQ(mkfifo((dir + "/fifo.log").c_str(), 0600), 0);
  WriteFile(dir + "/empty.log", "");

  const std::string cannot = "StartTalk: can' open file for output ";
  struct {
    const char* name;
    bool append;
    const char* reason;  // null: the log opens
  } cases[] = {
      {"bashrc", true, "not a conversation log"},
      {"bashrc", false, "not a conversation log"},
      {"link.log", false, "not a conversation log"},
      {"torn.log", true, "not a conversation log"},
      {"fifo.log", true, "not a regular file"},
      {"dangling.log", true, "File exists"},
      {".", true, "Is a directory"},
      {"old.log", false, nullptr},
      {"earlier.log", true, nullptr},
      {"empty.log", true, nullptr},
      {"new.log", true, nullptr},
  };
  // Short names, so that each message fits the transcript's row.
  char* cwd = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  for (const auto& c : cases) {
    platform::MemoryPlatform p;
    const LogTexts texts = FixtureLogTexts();
    ConversationLog l(p, texts);
    const std::string path = c.name;
    // Logging and closing belong to the checked step, so -1 means that the whole sequence went
    // through, not just the open.
    const int code = ExitCodeOf([&] {
      l.OpenLog(Text(path), c.append);
      l.LogLine(Text("new"));
      l.CloseLog();
    });
    if (c.reason == nullptr) {
      EXPECT_EQ(code, -1) << c.name << ": " << Shown(p, 24);
    } else {
      EXPECT_EQ(code, 4) << c.name;
      EXPECT_EQ(Shown(p, 24), cannot + path + " (" + c.reason + ")") << c.name;
    }
  }
  // The process has to leave the directory before it is removed; tests that run later would
  // otherwise stand in a directory that is gone.
  ASSERT_EQ(chdir(cwd), 0);
  std::free(cwd);
  // This file was tried three times: appending, afresh, and afresh through the link. Opening with
  // truncation before checking the contents would have emptied it.
  EXPECT_EQ(ReadFile(dir + "/bashrc"), script);
  EXPECT_EQ(ReadFile(dir + "/torn.log"), kTitleLine.substr(0, 40));
  EXPECT_NE(access((dir + "/nowhere").c_str(), F_OK), 0);
  // Opened without append, so the old lines are gone; earlier.log was opened with append and keeps
  // its lines.
  EXPECT_EQ(ReadFile(dir + "/old.log"), Line("new"));
  EXPECT_EQ(ReadFile(dir + "/earlier.log"), kEarlierTitleLine + Line("earlier") + Line("new"));
  EXPECT_EQ(ReadFile(dir + "/new.log"), Line("new"));
  EXPECT_EQ(ReadFile(dir + "/empty.log"), Line("new"));
  ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

// A line cut short by a full disk, which another run's lines followed, is
// ended by the next run's first write, so that its header starts a line.
TEST(ConversationLogTest, ALogThatEndsInAFragmentGetsItsLineEnd) {
  struct {
    std::string tail;
    std::string before;
  } cases[] = {{"", ""}, {"    par", "\r\n"}, {"    part\r", "\n"}};
  // `before` is just what the tail lacks: nothing after a whole line, CR LF after plain text, and
  // LF alone when the CR had already been written.
  for (const auto& c : cases) {
    LogFilePlatform p;
    p.files["a.log"].writes = {kTitleLine + Line("old") + c.tail};
    const LogTexts texts = FixtureLogTexts();
    ConversationLog log(p, texts);
    log.OpenLog(Text("a.log"), true);
    log.LogLine(Text("new"));
    log.LogLine(Text("next"));
    // Only the first write after opening may carry the missing line end; the second has to be a
    // plain line.
    EXPECT_EQ(p.files["a.log"].writes.back(), Line("next"));
    EXPECT_EQ(p.files["a.log"].Contents(),
              kTitleLine + Line("old") + c.tail + c.before + Line("new") + Line("next"))
        << c.tail;
  }
}

// A line that the file system took only part of is taken off the file
// again, so the log stays made of whole lines. A file size limit cuts a
// write short as a full disk does (the end-to-end tests fill a tiny tmpfs).
TEST(ConversationLogTest, ALineCutShortIsTakenBack) {
  const std::string path = ::testing::TempDir() + "natter_log_short_" + std::to_string(getpid());
  std::remove(path.c_str());
  // The size limit applies to a whole process, so a child takes it on and the test program keeps
  // its own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ kills the process. Ignored, it lets the write past the limit return with
    // EFBIG, which the log can then report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{79 * 7 + 40, 79 * 7 + 40};
    setrlimit(RLIMIT_FSIZE, &limit);
    platform::MemoryPlatform p;
    const LogTexts texts = FixtureLogTexts();
    ConversationLog log(p, texts);
    const int code = ExitCodeOf([&] {
      log.OpenLog(Text(path), true);
      log.WriteLogHeader(Text("Sara"));
      for (int i = 0; i < 10; ++i) log.LogLine(Text("line " + std::to_string(i)));
    });
    const bool said = Shown(p, 24) == "Cant open to log file : " + path + " (" +
                                          platform::ErrorReason(EFBIG) + ")";
    // The child's expectations would not reach the parent's test result, so the outcome travels in
    // the exit status.
    _exit(code == 4 && said ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string all = ReadFile(path);
  EXPECT_EQ(all.size(), 79u * 7);
  EXPECT_EQ(all.substr(all.size() - 79), Line("line 1"));
  std::remove(path.c_str());
}

TEST(ConversationLogTest, ADeviceIsNoLog) {
  platform::MemoryPlatform p;
  const LogTexts texts = FixtureLogTexts();
  ConversationLog log(p, texts);
  // Writing to this device fails with a full-disk error, so the reason expected below shows that
  // it was refused for its kind before any write.
  EXPECT_EQ(ExitCodeOf([&] { log.OpenLog(Text("/dev/full"), true); }), 4);
  EXPECT_EQ(Shown(p, 24), "StartTalk: can' open file for output /dev/full (not a regular file)");
}

// An interrupting signal gets the footer written: the platform runs the
// work the log left it, from the main flow.
TEST(ConversationLogTest, AnInterruptedConversationGetsItsFooter) {
  LogFilePlatform p;
  const LogTexts texts = FixtureLogTexts();
  p.SetTime(At(9, 5, 7));
  {
    ConversationLog log(p, texts);
    log.OpenLog(Text("talk.log"), true);
    log.WriteLogHeader(Text("Sara"));
    log.LogLine(Text("hello <"));
    p.SetTime(At(9, 6, 0));
    p.InterruptBySignal();
    // The signal's work both writes the footer and closes the log. The second signal must
    // therefore add nothing, which the count of writes below confirms.
    EXPECT_FALSE(log.LogOpen());
    p.InterruptBySignal();  // nothing left to do
  }
  const LogFilePlatform::File& f = p.files["talk.log"];
  // Five header lines, one logged line and three footer lines; the footer starts at index 6.
  ASSERT_EQ(f.writes.size(), 9u);
  EXPECT_EQ(f.writes[6], Line(""));
  EXPECT_EQ(f.writes[7], std::string(59, ' ') + "09:06:00 :   EEEEE\r\n");
  EXPECT_EQ(f.writes[8], std::string(77, '-') + "\r\n");
  EXPECT_TRUE(f.closed);
  // A log closed in the normal way leaves nothing behind.
  LogFilePlatform q;
  {
    ConversationLog log(q, texts);
    log.OpenLog(Text("talk.log"), true);
    log.CloseLog();
  }
  // The log object no longer exists at this point, so CloseLog must have withdrawn its footer work
  // or the signal would reach a destroyed log.
  q.InterruptBySignal();
  EXPECT_TRUE(q.files["talk.log"].writes.empty());
}

TEST(LogTextsTest, NumbersDatesAndTimes) {
  EXPECT_EQ(TwoDigits(0), Text("00"));
  EXPECT_EQ(TwoDigits(7), Text("07"));
  EXPECT_EQ(TwoDigits(59), Text("59"));
  EXPECT_EQ(TwoDigits(123), Text("123"));
  EXPECT_EQ(NumText(1991, 2), Text("1991"));
  EXPECT_EQ(NumText(3, 2), Text(" 3"));
  EXPECT_EQ(NumText(-5, 4), Text("  -5"));
  // The smallest 16-bit value has no positive counterpart in 16 bits, so a conversion that simply
  // negates it would go wrong.
  EXPECT_EQ(NumText(-32768, 0), Text("-32768"));
  EXPECT_EQ(NumText(0, 0), Text("0"));

  platform::MemoryPlatform p;
  platform::CivilTime t = At(0, 0, 0);
  t.hundredths = 5;
  p.SetTime(t);
  EXPECT_EQ(TimeText(p, ':', 1), Text("00"));
  EXPECT_EQ(TimeText(p, ':', 2), Text("00:00"));
  EXPECT_EQ(TimeText(p, ':', 3), Text("00:00:00"));
  // The separator applies between hours, minutes and seconds; hundredths follow a full stop
  // whatever it is.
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
  // Five spaces: two from the format and three that pad "thurs" to 8 characters.
  EXPECT_EQ(DateText(p, '/', texts.DayNames), Text("2026/12/31     thurs"));
  t.day_of_week = 0;
  p.SetTime(t);
  EXPECT_EQ(DateText(p, '.', texts.DayNames), Text("2026.12.31    sunday"));
}

}  // namespace
}  // namespace natter::talk
