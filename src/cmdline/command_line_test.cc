/*
 * Runs complete command lines against an in-memory screen and keyboard and checks what a user
 * would notice: the rows written, the exit code, the filled descriptors and the files left on
 * disk. A test builds a CmdRun, which draws the banner at once, then declares its descriptors,
 * notes the row below the banner, queues any keys and calls Parse. That order matters, because
 * Parse reads descriptors and keys as they stand when it runs. The file tests work on real files
 * in the test temp directory and remove them themselves.
 */
#include "cmdline/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/memory_platform.h"

namespace natter::cmdline {
namespace {

// ASCII stand-ins for the national messages, marked so that a test sees
// which text set spoke.
CommandLineTexts FixtureTexts() {
  CommandLineTexts t;
  t.UsageHeading = Text("N-usage");
  t.FileNotFound = {Text("N-missing["), Text("]")};
  t.CannotWrite = Text("N-cannot-write");
  // The leading space belongs to the message: this text is joined directly to the descriptor's
  // Text, giving "lines must be a number N-bad-number".
  t.BadNumberSuffix = Text(" N-bad-number");
  t.OverwriteQuestion = {Text("N-exists["), Text("]")};
  t.PressYOrN = Text("N-press-y-or-n");
  t.PressNOrY = Text("N-press-n-or-y");
  t.OkAnswer = Text("N-ok");
  t.AllRightAnswer = Text("N-all-right");
  return t;
}

// Each credit is a pair, national text first and English second, with the same N- and E- marks as
// the messages.
CreditTexts FixtureCredits() {
  CreditTexts c;
  c.author_line1 = {Text("N-author1"), Text("E-author1")};
  c.author_line2 = {Text("N-author2"), Text("E-author2")};
  c.credit_line_a = {Text("N-creditA"), Text("E-creditA")};
  c.credit_line_b = {Text("N-creditB"), Text("E-creditB")};
  c.extra_line1 = {Text("N-extra1"), Text("E-extra1")};
  c.extra_line2 = {Text("N-extra2"), Text("E-extra2")};
  return c;
}

// One command line on a memory platform, in English unless told.
struct CmdRun {
  // The text set must be in settings before CommandLine is built, because its constructor reads
  // that value, lets the switches change it and draws the banner with the result.
  explicit CmdRun(std::vector<std::string> args, bool national = false) {
    settings.national_text = national;
    cl = std::make_unique<CommandLine>(p, args, settings, credits, Text("Prog"),
                                       Text("E-title"), Text("N-title"), texts);
  }
  // The descriptor n (0-based) after making Count at least n + 1.
  ParamDesc& Desc(std::size_t n, std::uint8_t kind, const char* prefix = "") {
    // Count only grows here, so asking for descriptor 0 after descriptor 1 leaves it at 2. n must
    // stay below kMaxParams, since indexing a std::array is not checked.
    if (cl->Count <= n) cl->Count = static_cast<std::uint8_t>(n + 1);
    ParamDesc& d = cl->Params[n];
    d.Kind = kind;
    d.Prefix = Text(prefix);
    return d;
  }
  // Runs Parse; the exit code, or -1 when it returned.
  int Parse() {
    // An exit inside Parse arrives as an ExitRequest exception, so the test process goes on and
    // can inspect the screen and descriptors as they stood at that moment. The -1 for a normal
    // return cannot be mistaken for the exit codes 0, 1 and 2.
    try {
      cl->Parse();
    } catch (const platform::ExitRequest& e) {
      return e.code;
    }
    return -1;
  }
  // Rows from `first` on, trimmed, up to the first of two empty rows.
  std::vector<std::string> RowsFrom(int first) const {
    // Empty rows are dropped from the end only. One between two texts stays in the result, such as
    // the "" between the program line and the parameter list in the usage.
    std::vector<std::string> rows;
    for (int r = first; r <= 25; ++r) rows.push_back(p.TrimmedRow(r));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }
  // The row the banner leaves the cursor on (the first row after the box).
  int AfterBanner() const {
    // Searches from the top for the first row whose first cell holds 192. The cast is needed
    // because a plain char may be signed, and 192 would then compare as a negative number. Without
    // such a row the result is 0, which is no screen row.
    for (int r = 1; r <= 25; ++r)
      if (static_cast<std::uint8_t>(p.Row(r)[0]) == 192) return r + 1;
    return 0;
  }

  platform::MemoryPlatform p;
  BannerSettings settings;
  CreditTexts credits = FixtureCredits();
  CommandLineTexts texts = FixtureTexts();
  // Declared last so that it is destroyed first: the CommandLine keeps references to p, settings
  // and texts, which must outlive it.
  std::unique_ptr<CommandLine> cl;
};

std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

// Binary mode writes the bytes unchanged, and the stream closes on return, so the contents are on
// disk before the code under test opens the file.
void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << contents;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(CommandLineTest, ConstructorReadsTheSwitchesLoadsTheFontAndDrawsTheBanner) {
  struct {
    std::vector<std::string> args;
    bool national;  // the text set chosen
  } cases[] = {
      {{}, true},
      {{"/&etext"}, false},
      {{"x", "/&ETEXT", "y"}, false},
      {{"/&ETEXT", "/&FTEXT"}, true},
      {{"/&FTEXT", "/&ETEXT"}, false},
      {{"/&ETEXT:"}, true},
  };
  for (const auto& c : cases) {
    // Starting from the national set means that a change to English can come only from a switch.
    // The cases show that letter case and position do not matter, that the last switch wins, and
    // that "/&ETEXT:" with its extra colon is no switch.
    CmdRun r(c.args, true);
    EXPECT_EQ(r.settings.national_text, c.national) << c.args.size();
    EXPECT_EQ(r.p.Video().FontLoaded(), c.national);
    EXPECT_EQ(r.cl->Count, 0);
    EXPECT_EQ(r.cl->ProgName, Text("Prog"));
    EXPECT_EQ(r.p.TrimmedRow(1), "");
    EXPECT_EQ(static_cast<std::uint8_t>(r.p.Row(2)[0]), 218);
    // Skips the frame's left cell and takes the 77 cells inside the box. A national title ends at
    // their right edge, so its 7 characters start at offset 70; an English one starts at offset 0.
    const std::string title = r.p.Row(3).substr(1, 77);
    if (c.national) {
      EXPECT_EQ(title.substr(77 - 7), "N-title");
    } else {
      EXPECT_EQ(title.substr(0, 7), "E-title");
    }
  }
}

TEST(CommandLineTest, HelpShowsTheUsageAndEndsWithExitCode0) {
  for (bool national : {false, true}) {
    CmdRun r({"/?", "more"}, national);
    const int row = r.AfterBanner();
    EXPECT_EQ(r.Parse(), 0);
    // The heading through Say; the program line always from the left.
    const std::string heading = national ? std::string(79 - 7, ' ') + "N-usage" : "Usage:";
    // "N-usage" has 7 characters, so 72 spaces before it make it end at column 79. TrimmedRow
    // keeps these leading spaces, which lets the comparison check the alignment too.
    EXPECT_EQ(r.p.TrimmedRow(row), heading) << national;
    EXPECT_EQ(r.p.TrimmedRow(row + 1), "       C:\\> Prog") << national;
    EXPECT_EQ(r.p.TrimmedRow(row + 2), "");
    EXPECT_EQ(r.p.TrimmedRow(row + 3), "");
    EXPECT_EQ(r.p.Con().WhereY(), row + 4);  // two empty lines end the usage
  }
}

TEST(CommandLineTest, WithoutDescriptorsParseTakesNothingAndReturns) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"a"}, {"a", "/?"}, {"/x", "b", "c", "d"}}) {
    CmdRun r(args);
    const int row = r.AfterBanner();
    // With Count at 0 nothing can be missing, so even an empty command line returns normally. The
    // case "a", "/?" shows that "/?" asks for help only as the first argument.
    EXPECT_EQ(r.Parse(), -1);
    EXPECT_EQ(r.p.TrimmedRow(row), "");  // nothing written
  }
}

TEST(CommandLineTest, UsageListsTheDescriptors) {
  CmdRun r({"/?"});
  ParamDesc& in = r.Desc(0, kInText);
  in.Name = Text("input");
  in.Description = Text("the file to read");
  ParamDesc& lines = r.Desc(1, kDecValue, "/L:");
  lines.Name = Text("lines");
  lines.Description = Text("lines per page");
  lines.Default = Text("25");
  const int row = r.AfterBanner();
  EXPECT_EQ(r.Parse(), 0);
  // Names are right-aligned in 10 columns, so "input" gets 5 spaces before it. The program line
  // puts the prefix directly before the name, and the default is printed just for the descriptor
  // that has one.
  EXPECT_EQ(r.RowsFrom(row), (std::vector<std::string>{
                                 "Usage:",
                                 "       C:\\> Prog  input  /L:lines",
                                 "",
                                 "     input: the file to read                              ,",
                                 "     lines: lines per page                                ,  "
                                 "Default : 25",
                             }));
  // With the national text set the description is right-aligned in its field.
  CmdRun n({"/?"}, true);
  ParamDesc& d = n.Desc(0, kStringValue);
  d.Name = Text("a-very-long-name");
  d.Description = Text("text");
  // Called directly, without the rest of the usage. The line ends with a line break, so the text
  // stands one row above the cursor.
  n.cl->ShowParamLine(d);
  // The 16-character name is wider than its 10 columns and is shown whole, pushing the rest to the
  // right. The description field is 45 wide: 41 spaces and the 4 letters of "text".
  EXPECT_EQ(n.p.TrimmedRow(n.p.Con().WhereY() - 1),
            "a-very-long-name: " + std::string(41, ' ') + "text ,");
}

TEST(CommandLineTest, ArgumentsFillTheDescriptors) {
  // Each case: the arguments, the descriptors (kind, prefix, default) and
  // the Value each ends with.
  struct Desc {
    std::uint8_t kind;
    const char* prefix;
    const char* default_text;
    const char* value;  // nullptr: left unfilled
  };
  struct {
    const char* name;
    std::vector<std::string> args;
    std::vector<Desc> descs;
  } cases[] = {
      {"positional values keep their case", {"MyFile.Txt", "Sara"},
       {{kStringValue, "", "", "MyFile.Txt"}, {kStringValue, "", "", "Sara"}}},
      {"a prefix matches in any case; the value keeps its case", {"/n:Sara"},
       {{kStringValue, "/N:", "", "Sara"}}},
      {"prefixed descriptors are served first", {"/N:x", "y"},
       {{kStringValue, "", "", "y"}, {kStringValue, "/N:", "", "x"}}},
      {"a slash argument never fills a positional one", {"/x", "y"},
       {{kStringValue, "", "", "y"}, {kStringValue, "", "", nullptr}}},
      {"a positional argument can fill a prefixed one in the second pass", {"/N:a", "/N:b"},
       {{kStringValue, "/N:", "", "a"}, {kStringValue, "/N:", "", "b"}}},
      {"a default fills what is left, in its own case", {"a"},
       {{kStringValue, "", "", "a"}, {kStringValue, "/O:", "Out.Txt", "Out.Txt"}}},
      {"an argument beats the default", {"/o:given"},
       {{kStringValue, "/O:", "Out.Txt", "given"}}},
      {"values are cut to 20", {"abcdefghijklmnopqrstuvwxyz"},
       {{kStringValue, "", "", "abcdefghijklmnopqrst"}}},
      {"an empty value after the prefix", {"/C:"}, {{kCharValue, "/C:", "", ""}}},
      {"no conversion", {"anything"}, {{kNoConversion, "", "", "anything"}}},
  };
  for (const auto& c : cases) {
    CmdRun r(c.args);
    for (std::size_t i = 0; i < c.descs.size(); ++i) {
      ParamDesc& d = r.Desc(i, c.descs[i].kind, c.descs[i].prefix);
      d.Default = Text(c.descs[i].default_text);
      // With arguments present, a descriptor left unfilled makes Parse print this text and exit
      // with code 1.
      d.Text = Text("missing");
    }
    // A null value marks a descriptor that must stay unfilled. An empty string is different: "/C:"
    // fills its descriptor with an empty Value, and Parse returns.
    const bool all_filled = std::all_of(c.descs.begin(), c.descs.end(),
                                        [](const Desc& d) { return d.value != nullptr; });
    EXPECT_EQ(r.Parse(), all_filled ? -1 : 1) << c.name;
    // The descriptors are checked after an exit as well, because arguments are handed out before
    // Parse reports what is missing. In the case "/x", "y" the first one holds "y" although the
    // exit code is 1.
    for (std::size_t i = 0; i < c.descs.size(); ++i) {
      const ParamDesc& d = r.cl->Params[i];
      EXPECT_EQ(d.Filled, c.descs[i].value != nullptr) << c.name << " #" << i;
      if (c.descs[i].value != nullptr) {
        EXPECT_EQ(d.Value.str(), c.descs[i].value) << c.name;
      }
    }
  }
}

TEST(CommandLineTest, ConvertedValuesReachTheirTargets) {
  CmdRun r({"/H:1f", "/D:-1", "Xylophone", "a-text-that-is-longer-than-thirty-characters", "/N"});
  std::uint16_t hex = 0, dec = 0;
  std::uint8_t ch = 0;
  Text string;
  std::uint16_t untouched = 77;
  // The pointer's type selects the alternative of the Target variant, so each variable must have
  // exactly the type its kind delivers. Targets are plain pointers, and the variables must live
  // until Parse is done.
  r.Desc(0, kHexValue, "/H:").Target = &hex;
  r.Desc(1, kDecValue, "/D:").Target = &dec;
  r.Desc(2, kCharValue).Target = &ch;
  r.Desc(3, kStringValue).Target = &string;
  r.Desc(4, kNoConversion, "/N").Target = &untouched;
  EXPECT_EQ(r.Parse(), -1);
  EXPECT_EQ(hex, 0x1F);
  // A negative decimal wraps into 16 bits: -1 becomes 65536 - 1 = 65535.
  EXPECT_EQ(dec, 65535);
  EXPECT_EQ(ch, 'X');
  // The text has 30 characters while Value below has 20, so the conversion works from the argument
  // itself and not from the shortened Value.
  EXPECT_EQ(string.str(), "a-text-that-is-longer-than-thi");  // cut to 30
  EXPECT_EQ(r.cl->Params[3].Value.str(), "a-text-that-is-longe");  // cut to 20
  // The target has a valid type and address, yet keeps its 77, because kNoConversion marks the
  // descriptor filled without copying anything.
  EXPECT_EQ(untouched, 77);
  EXPECT_TRUE(r.cl->Params[4].Filled);
}

TEST(CommandLineTest, MissingParametersEndWithExitCode1) {
  // With arguments only the first missing descriptor is reported.
  CmdRun r({"/Z:x"});
  r.Desc(0, kStringValue, "/A:").Text = Text("first is missing");
  r.Desc(1, kStringValue, "/B:").Text = Text("second is missing");
  const int row = r.AfterBanner();
  EXPECT_EQ(r.Parse(), 1);
  // Comparing all remaining rows, not just the first, proves that the second descriptor's text was
  // not printed.
  EXPECT_EQ(r.RowsFrom(row), std::vector<std::string>{"first is missing"});

  // Without arguments the whole usage is shown instead.
  CmdRun none({});
  none.Desc(0, kStringValue).Name = Text("name");
  const int usage = none.AfterBanner();
  EXPECT_EQ(none.Parse(), 1);
  EXPECT_EQ(none.p.TrimmedRow(usage), "Usage:");
  EXPECT_EQ(none.p.TrimmedRow(usage + 1), "       C:\\> Prog  name");
}

TEST(CommandLineTest, BadNumbersEndWithExitCode2) {
  struct {
    std::uint8_t kind;
    const char* arg;
    bool national;
    const char* message;
  } cases[] = {
      {kHexValue, "1G", false, "Error: lines must be a number"},
      {kDecValue, "42 ", false, "Error: lines must be a number"},
      {kDecValue, "", false, "Error: lines must be a number"},
      {kDecValue, "x", true, "lines must be a number N-bad-number"},
  };
  for (const auto& c : cases) {
    // The case with "" still passes one argument, an empty one. It fills the positional descriptor
    // and then fails as a number, giving exit code 2 rather than the 1 of a missing parameter.
    CmdRun r({c.arg}, c.national);
    r.Desc(0, c.kind).Text = Text("lines must be a number");
    const int row = r.AfterBanner();
    EXPECT_EQ(r.Parse(), 2) << c.arg;
    std::string shown = r.p.TrimmedRow(row);
    // National messages are right-aligned, so the spaces before them are removed and one
    // comparison serves both text sets. On an empty row find_first_not_of gives npos and erase
    // clears the string, so the check fails without throwing.
    shown.erase(0, shown.find_first_not_of(' '));
    EXPECT_EQ(shown, c.message) << c.arg;
  }
}

TEST(CommandLineTest, InputFiles) {
  // The file name alone has 19 characters, so a directory such as "/tmp/" makes the path 24 long,
  // more than the 20 that Value keeps. Opening it therefore depends on the full text behind the
  // prefix.
  const std::string path = TempPath("natter_cl_Input.Txt");
  WriteFile(path, "data");
  // Paths begin with "/", so they are given behind a prefix.
  CmdRun r({"/F:" + path});
  std::shared_ptr<platform::InputFile> target;
  r.Desc(0, kInFile, "/F:").Target = &target;
  EXPECT_EQ(r.Parse(), -1);
  ASSERT_NE(target, nullptr);  // opened under its own, mixed-case name
  char buf[8] = {};
  EXPECT_EQ(target->Read(buf, sizeof buf, nullptr), 4);
  // The cases below use the same path and need it to be missing.
  std::remove(path.c_str());

  struct {
    std::uint8_t kind;
    bool national;
    std::string message;
  } cases[] = {
      {kInFile, false, "Error: File " + path + " not found!"},
      {kInText, false, "Error: File " + path + " not found"},
      {kInText, true, "N-missing[" + path + "]"},
  };
  // The English wording differs by kind: the message for kInFile ends in an exclamation mark and
  // the one for kInText does not. The lower-case "/f:" also has to match the prefix "/F:".
  for (const auto& c : cases) {
    CmdRun m({"/f:" + path}, c.national);
    m.Desc(0, c.kind, "/F:");
    const int row = m.AfterBanner();
    EXPECT_EQ(m.Parse(), 2);
    std::string shown = m.p.TrimmedRow(row);
    shown.erase(0, shown.find_first_not_of(' '));
    EXPECT_EQ(shown, c.message);
  }
}

TEST(CommandLineTest, OutputFilesAskBeforeOverwriting) {
  const std::string path = TempPath("natter_cl_Out.Txt");
  struct {
    const char* name;
    std::uint8_t kind;
    bool exists;
    std::string keys;
    int exit_code;
    std::vector<std::string> said;
    bool emptied;
  } cases[] = {
      {"a new file is created without a question", kOutFile, false, "", -1, {}, true},
      {"yes after other keys", kOutFile, true, "x?y", -1,
       {"Warning: File " + path + " already exists ,Overwrite ?", "Press Y or N key",
        "Press Y or N key", "All right !"},
       true},
      {"no keeps the file", kOutFile, true, "N", 0,
       {"Warning: File " + path + " already exists ,Overwrite ?", "Ok !"}, false},
      {"text files have their own wording", kOutText, true, "qY", -1,
       {"Warning: File " + path + " is already exists ,Overwrite ?", "Press N or Y key", "Ok !"},
       true},
      {"no, text kind", kOutText, true, "n", 0,
       {"Warning: File " + path + " is already exists ,Overwrite ?", "Ok !"}, false},
  };
  for (const auto& c : cases) {
    // An earlier case may have left the file behind, and its mere existence would bring up the
    // overwrite question.
    std::remove(path.c_str());
    if (c.exists) WriteFile(path, "old contents");
    CmdRun r({"/O:" + path});
    std::shared_ptr<platform::OutputFile> target;
    r.Desc(0, c.kind, "/O:").Target = &target;
    // The keys must be waiting before Parse asks. With "x?y" the x and the ? each bring "Press Y
    // or N key" again, and y then accepts, which gives the four rows expected.
    r.p.PushText(c.keys);
    const int row = r.AfterBanner();
    EXPECT_EQ(r.Parse(), c.exit_code) << c.name;
    EXPECT_EQ(r.RowsFrom(row), c.said) << c.name;
    // No key may be left over: the question reads up to the first Y or N, in either case, and each
    // case's keys end with that answer.
    EXPECT_EQ(r.p.KeysLeft(), 0u) << c.name;
    if (c.exit_code == -1) {
      ASSERT_NE(target, nullptr) << c.name;
      EXPECT_TRUE(target->Write("new"));
      // Closing writes the data out before ReadFile looks. Letting go of target would not be
      // enough, because the descriptor's Data can still share the same file object.
      target->Close();
    }
    // "new" alone proves that the file was emptied first; writing over the start of "old contents"
    // would have left "new contents". After the answer N the old text must be untouched.
    EXPECT_EQ(ReadFile(path), c.emptied ? "new" : "old contents") << c.name;
  }
  std::remove(path.c_str());

  // The directory does not exist, so the file cannot be created. It is not there to overwrite
  // either, so the error stands on the first row with no question before it.
  CmdRun bad({"/O:/nonexistent-natter-dir/out.txt"});
  bad.Desc(0, kOutText, "/O:");
  const int row = bad.AfterBanner();
  EXPECT_EQ(bad.Parse(), 2);
  EXPECT_EQ(bad.p.TrimmedRow(row), "Error: Can not write to this file");
}

TEST(SayTest, FollowsTheTextSet) {
  platform::MemoryPlatform p;
  Say(p, true, Text("national"), Text("english"));
  Say(p, false, Text("national"), Text("english"));
  // "national" has 8 characters, so 71 spaces bring its end to column 79. Each call ends its line,
  // which leaves the cursor on row 3 after two calls.
  EXPECT_EQ(p.TrimmedRow(1), std::string(79 - 8, ' ') + "national");
  EXPECT_EQ(p.TrimmedRow(2), "english");
  EXPECT_EQ(p.Con().WhereY(), 3);
}

}  // namespace
}  // namespace natter::cmdline
