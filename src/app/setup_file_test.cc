#include "app/setup_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "kb/file_platform_testing.h"

namespace natter::app {
namespace {

using kb::testing::ExitCodeOf;
using kb::testing::FilePlatform;
using Strings = std::vector<std::string>;

Strings Texts(const kb::ResponceNode* n) {
  Strings out;
  for (; n != nullptr; n = n->Next) out.push_back(std::string(n->Text.view()));
  return out;
}

const SetupTexts kBuiltins = {"single", "repeat", "default", "BYE", "farewell"};

class SetUpFileTest : public ::testing::Test {
 protected:
  // Runs SetUpFile on a setup file with `bytes`; the exit code, -1 when it
  // returned.
  int Run(const std::string& bytes, const std::string& name = "demo.set") {
    p_.AddFile(name, bytes);
    return ExitCodeOf([&] { SetUpFile(p_, Text(name), kBuiltins, tail_, store_, &log_); });
  }
  FilePlatform p_;
  kb::TopicStore store_{p_};
  Text tail_;
  Text log_ = "unchanged";
};

TEST_F(SetUpFileTest, WithoutKnowledgeBasesTheStoreStillWorks) {
  ASSERT_EQ(Run("/nothing to load\r\n"), -1);
  EXPECT_EQ(Texts(store_.SingleWordReplies()), Strings{"single"});
  EXPECT_EQ(Texts(store_.RepeatReplies()), Strings{"repeat"});
  EXPECT_EQ(Texts(store_.DefaultReplies()), Strings{"default"});
  ASSERT_NE(store_.FindTopic("BYE"), nullptr);
  EXPECT_EQ(Texts(store_.FindTopic("BYE")->Responces), Strings{"farewell"});
  EXPECT_EQ(log_, Text("unchanged"));
}

// Pools and the farewell topic that a knowledge base filled get nothing.
TEST_F(SetUpFileTest, BuiltInsOnlyWhereNothingWasLoaded) {
  p_.AddFile("a.kb", "!one\r\n>BYE\r\n:see you\r\n");
  // In a variant form (lower case, spaces) it still is the farewell topic.
  p_.AddFile("b.kb", "?two\r\n>b Y e\r\n:bye again\r\n");
  ASSERT_EQ(Run("<a.kb\r\n<b.kb\r\n"), -1);
  EXPECT_EQ(Texts(store_.SingleWordReplies()), Strings{"one"});
  EXPECT_EQ(Texts(store_.RepeatReplies()), Strings{"repeat"});
  EXPECT_EQ(Texts(store_.DefaultReplies()), Strings{"two"});
  EXPECT_EQ(Texts(store_.FindTopic("BYE")->Responces), (Strings{"see you", "bye again"}));
  // A farewell topic loaded without replies stays so.
  FilePlatform q;
  q.AddFile("s.set", "<c.kb\r\n");
  q.AddFile("c.kb", ">BYE\r\n");
  kb::TopicStore store(q);
  SetUpFile(q, "s.set", kBuiltins, tail_, store, nullptr);
  EXPECT_EQ(store.FindTopic("BYE")->Responces, nullptr);
}

TEST_F(SetUpFileTest, LinesActInFileOrder) {
  p_.AddFile("a.kb", "?a\r\n");
  p_.AddFile(" b.kb", "?b\r\n");
  ASSERT_EQ(Run(" shown after a space\r\n"
                "Xshown without its letter\r\n"
                ">first.log\r\n"
                "<a.kb\r\n"
                ">second.log\r\n"
                "< b.kb\r\n"
                "<a.kb\r\n"),
            -1);
  EXPECT_EQ(log_, Text("second.log"));
  // The same knowledge base named twice is loaded twice.
  EXPECT_EQ(Texts(store_.DefaultReplies()), (Strings{"a", "b", "a"}));
  EXPECT_EQ(p_.TrimmedRow(1), "shown after a space");
  EXPECT_EQ(p_.TrimmedRow(2), "shown without its letter");
  EXPECT_EQ(p_.TrimmedRow(3), "");
  EXPECT_EQ(p_.TrimmedRow(4).substr(0, 15), "Loading (a.kb) ");
  EXPECT_EQ(p_.TrimmedRow(5).substr(0, 16), "Loading ( b.kb) ");
  EXPECT_EQ(p_.TrimmedRow(6).substr(0, 15), "Loading (a.kb) ");
}

TEST_F(SetUpFileTest, AnEmptyLogLineSwitchesTheLogOff) {
  ASSERT_EQ(Run(">natter.log\r\n>\r\n"), -1);
  EXPECT_EQ(log_, Text());
}

// An empty line once swallowed the line after it, so a "<" line after a blank
// line was never loaded. Now it is an empty text line, with any line end.
TEST_F(SetUpFileTest, AnEmptyLineIsAnEmptyTextLine) {
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    FilePlatform p;
    p.AddFile("a.kb", "?a\r\n");
    p.AddFile("s.set", std::string("top") + eol + eol + "<a.kb" + eol + eol + ">x.log" + eol +
                           "-bottom" + eol);
    kb::TopicStore store(p);
    Text log;
    SetUpFile(p, "s.set", kBuiltins, tail_, store, &log);
    EXPECT_EQ(Texts(store.DefaultReplies()), Strings{"a"});
    EXPECT_EQ(log, Text("x.log"));
    // "op", the empty line, the heading (after its own line end), the empty
    // line, "bottom".
    EXPECT_EQ(p.TrimmedRow(1), "op");
    EXPECT_EQ(p.TrimmedRow(2), "");
    EXPECT_EQ(p.TrimmedRow(3), "");
    EXPECT_EQ(p.TrimmedRow(4).substr(0, 7), "Loading");
    EXPECT_EQ(p.TrimmedRow(5), "bottom");
  }
}

TEST_F(SetUpFileTest, TextsAreCutToEightyBytes) {
  const std::string long_name(100, 'n');
  ASSERT_EQ(Run(">" + long_name + "\r\n-" + std::string(90, 'v') + "\r\n"), -1);
  EXPECT_EQ(log_, Text(std::string(80, 'n')));
  EXPECT_EQ(p_.TrimmedRow(1), std::string(80, 'v'));
  EXPECT_EQ(p_.TrimmedRow(2), "");
}

TEST_F(SetUpFileTest, HeaderTailIsRestoredInPlace) {
  Text plain("tail of the header");
  tail_ = plain;
  RestoreHeaderTail(tail_);
  EXPECT_NE(tail_, plain);
  ASSERT_EQ(Run(""), -1);
  EXPECT_EQ(tail_, plain);
}

TEST_F(SetUpFileTest, SetupFileThatCannotBeOpened) {
  const std::string dir = ::testing::TempDir();
  const std::string long_name = std::string(90, 'z');
  const struct {
    std::string name;
    std::string shown;  // the name, then the reason
  } cases[] = {
      {"missing.set", "missing.set (No such file or directory)"},
      {"locked.set", "locked.set (Permission denied)"},
      {dir, dir + " (Is a directory)"},
      {long_name, std::string(80, 'z') + " (No such file or directory)"},
  };
  for (const auto& c : cases) {
    FilePlatform p;
    p.DenyOpen("locked.set");
    kb::TopicStore store(p);
    Text tail("abc");
    EXPECT_EQ(ExitCodeOf([&] { SetUpFile(p, Text(c.name), kBuiltins, tail, store, nullptr); }), 2);
    // A line end, then the message (a long one wraps at column 80).
    EXPECT_EQ(p.TrimmedRow(1), "");
    std::string shown = p.Row(2) + p.TrimmedRow(3);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, "SetUpFile: can' open " + c.shown) << c.name;
    EXPECT_EQ(tail, Text("abc"));
  }
  FilePlatform p;
  p.AddFailingFile("broken.set", "-a\r\n-b\r\n", 5);
  kb::TopicStore store(p);
  EXPECT_EQ(ExitCodeOf([&] { SetUpFile(p, "broken.set", kBuiltins, tail_, store, nullptr); }), 2);
  EXPECT_EQ(p.TrimmedRow(3), "SetUpFile: can' open broken.set (Input/output error)");
}

// A name that is not there as given is looked for beside the setup file; a
// log that is in neither place is made beside it when that folder is
// writable, else as given.
TEST(SetupNamesTest, NamesNotFoundAsGivenAreTakenBesideTheSetupFile) {
  const std::set<std::string> files = {"here.kb", "demo/here.kb", "demo/there.kb",
                                       "demo/old.log", "cwd.log", "demo/sub/x.kb"};
  const FileExists exists = [&](const std::string& path) { return files.count(path) != 0; };
  const auto writable = [](const std::string& folder) { return folder == "demo/"; };
  const struct {
    const char* name;
    const char* folder;
    const char* kb;   // KnowledgeBasePath
    const char* log;  // LogPath
  } cases[] = {
      {"here.kb", "demo/", "here.kb", "here.kb"},  // exists as given: as today
      {"there.kb", "demo/", "demo/there.kb", "demo/there.kb"},
      {"sub/x.kb", "demo/", "demo/sub/x.kb", "demo/sub/x.kb"},
      // A new log beside the setup file: its folder is writable.
      {"missing.kb", "demo/", "missing.kb", "demo/missing.kb"},
      {"sub/new.log", "demo/", "sub/new.log", "sub/new.log"},    // demo/sub/ is not
      {"old.log", "demo/", "demo/old.log", "demo/old.log"},
      {"cwd.log", "demo/", "cwd.log", "cwd.log"},
      {"there.kb", "", "there.kb", "there.kb"},                  // no folder: as given
      {"/abs/there.kb", "demo/", "/abs/there.kb", "/abs/there.kb"},
      {"", "demo/", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KnowledgeBasePath(c.name, c.folder, exists), c.kb) << c.name;
    EXPECT_EQ(LogPath(c.name, c.folder, exists, writable), c.log) << c.name;
  }
  // A log path beside the setup file that a log name could not hold.
  const std::string deep = "/" + std::string(70, 'd') + "/";
  EXPECT_EQ(LogPath("natter.log", deep, exists, [](const std::string&) { return true; }),
            "natter.log");
  EXPECT_EQ(FolderOf("a/b/demo.set"), "a/b/");
  EXPECT_EQ(FolderOf("/demo.set"), "/");
  EXPECT_EQ(FolderOf("demo.set"), "");
}

// Started from another folder, the setup file's knowledge bases and log are
// its own; the heading and messages still name them as written.
TEST(SetupNamesTest, SetUpFileFindsItsFilesBesideIt) {
  for (bool writable : {true, false}) {
    FilePlatform p;
    p.SetMemoryOnly(true);
    if (writable) p.AllowCreateIn("/usr/share/natter/demo/");
    p.AddFile("/usr/share/natter/demo/demo.set", "<greet.kb\r\n<bad.kb\r\n>natter.log\r\n");
    p.AddFile("/usr/share/natter/demo/greet.kb", ">HI\r\n:hello\r\n");
    p.AddFile("/usr/share/natter/demo/bad.kb", "?fine\r\n>A\r\n>B\r\n");
    kb::TopicStore store(p);
    Text tail, log;
    EXPECT_EQ(ExitCodeOf([&] {
                SetUpFile(p, "/usr/share/natter/demo/demo.set", kBuiltins, tail, store, &log);
              }),
              3);
    EXPECT_EQ(p.TrimmedRow(2).substr(0, 19), "Loading (greet.kb) ");
    EXPECT_EQ(p.TrimmedRow(3).substr(0, 17), "Loading (bad.kb) ");
    EXPECT_EQ(p.TrimmedRow(4), " TalkError: GetDB: incorrect using \">\" in bad.kb line: 3");
    EXPECT_EQ(Texts(store.FindTopic("HI")->Responces), Strings{"hello"});

    p.AddFile("/usr/share/natter/demo/bad.kb", "?fine\r\n");
    kb::TopicStore again(p);
    ASSERT_EQ(ExitCodeOf([&] {
                SetUpFile(p, "/usr/share/natter/demo/demo.set", kBuiltins, tail, again, &log);
              }),
              -1);
    EXPECT_EQ(log, Text(writable ? "/usr/share/natter/demo/natter.log" : "natter.log"));
  }
}

// A NUL byte would make the system open a shorter name: another file.
TEST_F(SetUpFileTest, ANameWithANulByteIsRefusedWithItsLine) {
  using namespace std::string_literals;
  p_.AddFile("a", ">A\r\n:x\r\n");
  EXPECT_EQ(Run("-shown\r\n<a\0b.kb\r\n"s), 2);
  EXPECT_EQ(p_.TrimmedRow(3), "SetUpFile: NUL byte in the file name in demo.set line: 2");
  EXPECT_EQ(store_.TopicCount(), 0u);
  FilePlatform p;
  p.AddFile("s.set", ">x\0.log\r\n"s);
  kb::TopicStore store(p);
  Text log;
  EXPECT_EQ(ExitCodeOf([&] { SetUpFile(p, "s.set", kBuiltins, tail_, store, &log); }), 2);
  EXPECT_EQ(p.TrimmedRow(2), "SetUpFile: NUL byte in the file name in s.set line: 1");
  EXPECT_EQ(log, Text());
}

// A FIFO or a device would wait for a writer or be read forever: refused at
// once, with the reason.
TEST(SetUpFileFilesTest, FilesThatAreNotRegularAreRefused) {
  const std::string fifo = ::testing::TempDir() + "natter_setup_fifo_" + std::to_string(getpid());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string setup;  // a real file when not "s.set"
    int code;
    std::string message;
  } cases[] = {
      {fifo, 2, "SetUpFile: can' open " + fifo + " (not a regular file)"},
      {"/dev/zero", 2, "SetUpFile: can' open /dev/zero (not a regular file)"},
      {"s.set", 2, "File not found (/dev/zero: not a regular file)"},
  };
  for (const auto& c : cases) {
    FilePlatform p;
    p.AddFile("s.set", "</dev/zero\r\n");
    kb::TopicStore store(p);
    Text tail;
    EXPECT_EQ(ExitCodeOf([&] { SetUpFile(p, Text(c.setup), kBuiltins, tail, store, nullptr); }),
              c.code);
    std::string screen = p.Screen();
    std::erase(screen, '\n');  // a long message wraps
    EXPECT_EQ(screen.substr(screen.size() - c.message.size()), c.message) << c.setup;
  }
  std::remove(fifo.c_str());
}

// Failures of a knowledge base named in the setup file end set-up with their
// own codes.
TEST_F(SetUpFileTest, KnowledgeBaseFailuresPassThrough) {
  const struct {
    const char* kb;
    int code;
    const char* last_row;
  } cases[] = {
      {nullptr, 2, "File not found"},
      {">A\r\n>B\r\n", 3, " TalkError: GetDB: incorrect using \">\" in k.kb line: 2"},
  };
  for (const auto& c : cases) {
    FilePlatform p;
    if (c.kb != nullptr) p.AddFile("k.kb", c.kb);
    p.AddFile("s.set", "<k.kb\r\n");
    kb::TopicStore store(p);
    EXPECT_EQ(ExitCodeOf([&] { SetUpFile(p, "s.set", kBuiltins, tail_, store, nullptr); }), c.code);
    const std::string screen = p.Screen();
    EXPECT_EQ(screen.substr(screen.rfind('\n') + 1), c.last_row);
  }
  FilePlatform p;
  p.AddFile("s.set", "-hello\r\n");
  p.Memory().Reset(2 * sizeof(kb::ResponceNode) + 7 + 7);
  kb::TopicStore store(p);
  EXPECT_EQ(ExitCodeOf([&] { SetUpFile(p, "s.set", kBuiltins, tail_, store, nullptr); }), 1);
  EXPECT_EQ(p.TrimmedRow(2), "String operation error: NewResponce: not enough memory");
}

}  // namespace
}  // namespace natter::app
