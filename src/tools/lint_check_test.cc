/*
 * Runs the lint checks over small setup files and knowledge bases held in memory and compares the
 * findings, wording and order together, with what is expected. Sources are mostly written in
 * UTF-8, turned into Natter's bytes by ImportSource and served from a map by an opener that hands
 * out a StringFile or reports ENOENT. Lint() packs these steps for tests that start from s.set;
 * others call the lint functions themselves to choose paths, failures or line maps. Where
 * LintLines is used, the blocks streamed from its writing thread, followed by those left in
 * Blocks(), are put together and compared with the full text.
 */
#include "tools/lint_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lettering/persian_text.h"
#include "lettering/utf8.h"
#include "tools/inflection.h"
#include "tools/natter_file.h"

namespace natter::tools {
namespace {

using namespace std::string_literals;

// Serves a string as an open file. At the end of the string Read returns 0, which the reader takes
// as end of file; it reports no errors, so tests of failing reads need a class of their own.
class StringFile : public platform::InputFile {
 public:
  // Keeps its own copy of the bytes, so the map they came from can serve the same file again on a
  // later run.
  explicit StringFile(std::string bytes) : bytes_(std::move(bytes)) {}
  long Read(void* buf, std::size_t n, int*) override {
    // pos_ never passes the size, so the subtraction cannot wrap; once all is read, k is 0 and the
    // copy does nothing.
    std::size_t k = std::min(n, bytes_.size() - pos_);
    std::memcpy(buf, bytes_.data() + pos_, k);
    pos_ += k;
    return static_cast<long>(k);
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// Files written in UTF-8 and imported, as an author makes them; names
// starting with "raw:" are stored as given (for line-end cases).
std::vector<std::string> Lint(const std::map<std::string, std::string>& sources) {
  std::map<std::string, std::string> files;
  for (const auto& [name, text] : sources) {
    // rfind with position 0 can match at the start only, which makes it a prefix test. "raw:a.kb"
    // is then stored as "a.kb", the name the setup file uses.
    if (name.rfind("raw:", 0) == 0) {
      files[name.substr(4)] = text;
    } else {
      // The name alone picks the import rules: one containing ".set" is a setup file, the rest are
      // knowledge bases.
      const FileKind kind = name.find(".set") != std::string::npos ? FileKind::kSetup
                                                                   : FileKind::kKnowledgeBase;
      // Import ends lines with CR LF even though the sources use "\n", so line-end findings turn
      // up for raw files alone. An import error fails the test but does not stop it.
      ImportResult r = ImportSource(kind, text, false);
      EXPECT_TRUE(r.errors.empty()) << name;
      files[name] = r.bytes;
    }
  }
  // The setup path is fixed, so the sources must hold "s.set" or "raw:s.set"; without it the check
  // of setup_opened below fails.
  LintResult r = LintSetup("s.set", [&](const std::string& path, int* error) {
    auto it = files.find(path);
    if (it == files.end()) {
      *error = ENOENT;
      // A null pointer of the full type, since both returns of the lambda must have the same type
      // for it to be deduced.
      return std::unique_ptr<platform::InputFile>();
    }
    return std::unique_ptr<platform::InputFile>(new StringFile(it->second));
  });
  EXPECT_TRUE(r.setup_opened);
  std::vector<std::string> out;
  // ToString puts file, line and message in one string, so a single comparison covers all three.
  // stops_loading is not part of it beyond the words of the message.
  for (const LintFinding& f : r.findings) out.push_back(f.ToString());
  return out;
}

// A knowledge base that fills all three pools, so that only the problem
// under test is reported.
constexpr char kPools[] = "?جالبه\n*باز هم؟\n!خب؟\n";

// Several things here look doubtful but must stay silent: a keyword defined twice in the same
// file, a reply of one space, a joiner inside a keyword and a plain relative log name.
TEST(LintSetup, CleanFilesReportNothing) {
  EXPECT_EQ(Lint({{"s.set", " Natter\n<a.kb\n<p.kb\n>natter.log\n"},
                  {"a.kb", "/ greetings\n>سلام\n:سلام!\n>خانواده‌ام\n"
                           ":چه خوب\n: \n>سلام\n:درود\n"},
                  {"p.kb", kPools}}),
            std::vector<std::string>{});
}

TEST(LintSetup, EachProblemIsOneLineWithFileAndLine) {
  static const struct {
    const char* what;
    // Named as Lint() expects. The text with NUL bytes needs its s suffix: as a plain literal it
    // would be cut at the first NUL, leaving just "<a".
    std::map<std::string, std::string> files;
    // In the order found, which is not sorted by file: a.kb's line ends come before those of
    // s.set. One line may give two findings, as "../.bashrc" does, while "ok..log" gives none
    // because its dots are not a whole path component.
    std::vector<std::string> findings;
  } cases[] = {
      {"marker order and bad markers; reading goes on after each",
       {{"s.set", "<a.kb\n<p.kb\n"},
        // Stored as Natter reads it: import would make one group of lines 2
        // and 3.
        {"raw:a.kb", ":\x8E\r\n>\x8D\r\n>\xA1\r\n:\x8E\r\n\r\n#x\r\n>\xA2\r\n:\x8E\r\n"},
        {"p.kb", kPools}},
       {"a.kb:1: reply line before the file's first topic line (Natter stops loading here)",
        "a.kb:3: topic line where the topic before it has no reply yet (Natter stops loading "
        "here)",
        "a.kb:5: blank line: a line end is no marker (Natter stops loading here)",
        "a.kb:6: unknown marker \"#\" (Natter stops loading here)"}},
      {"a topic with no replies in any file",
       {{"s.set", "<a.kb\n<b.kb\n<p.kb\n"},
        {"a.kb", ">سلام\n:درود\n>خداحافظ\n"},
        {"b.kb", ">بی‌پاسخ\n"},
        {"p.kb", kPools}},
       {"a.kb:3: topic \"خداحافظ\" has no replies; the conversation ends with a TalkError "
        "when it is typed",
        "b.kb:1: topic \"بی‌پاسخ\" has no replies; the conversation ends with a TalkError "
        "when it is typed"}},
      {"a topic answered in another file has replies",
       {{"s.set", "<a.kb\n<b.kb\n<p.kb\n"},
        {"a.kb", ">سلام\n"},
        {"b.kb", ">سلام\n:درود\n"},
        {"p.kb", kPools}},
       {"b.kb:1: keyword \"سلام\" is also defined in a.kb:1; the replies merge"}},
      {"keywords no typed word can find",
       {{"s.set", "<a.kb\n<p.kb\n"},
        {"a.kb", ">hello\n:x\n>سلام۲\n:x\n>   \n:x\n>" +
                     std::string("آبپتثجچحخدذرزژسشصضطظعغفقکگ") +
                     "\n:x\n> خوش حال \n:x\n"},
        {"p.kb", kPools}},
       {"a.kb:1: keyword \"hello\" holds \"h\", which is not a letter; no typed word can find it",
        "a.kb:3: keyword \"سلام۲\" holds \"۲\", which is not a letter; no typed word can "
        "find it",
        "a.kb:5: keyword is only spaces; no typed word can find it",
        "a.kb:7: keyword \"آبپتثجچحخدذرزژسشصضطظعغفقکگ\" has 26 letters; "
        "typed words are cut to 25, so none can find it"}},
      {"a keyword again in another file, reported once per file",
       {{"s.set", "<a.kb\n<b.kb\n<p.kb\n"},
        {"a.kb", ">مادر\n:x\n>مادر\n:y\n"},
        {"b.kb", ">مادر\n:z\n>مادر\n:w\n"},
        {"p.kb", kPools}},
       {"b.kb:1: keyword \"مادر\" is also defined in a.kb:1; the replies merge"}},
      {"setup file: blank line, missing, empty and repeated names, long text",
       {{"s.set", "<a.kb\n\n<missing.kb\n<\n<a.kb\n " + std::string(81, 'x') + "\n"},
        {"a.kb", std::string(">سلام\n:x\n") + kPools}},
       {"s.set:2: blank line; every setup-file line needs a marker",
        "s.set:3: cannot open knowledge base \"missing.kb\" (No such file or directory); Natter "
        "stops with \"File not found\"",
        "s.set:4: \"<\" line names no knowledge base",
        "s.set:5: knowledge base \"a.kb\" is loaded again (first at line 1); all its replies "
        "come twice",
        "s.set:6: text is 81 characters; Natter keeps the first 80"}},
      {"line ends other than CR LF, once per file",
       {{"raw:s.set", " x\r\n<a.kb\n<p.kb\r\n"},
        {"raw:a.kb", ">\x8D\r:x\r:y\r\n"},
        {"p.kb", kPools}},
       {"a.kb:1: line ends in CR, not CR LF (and 1 more lines)",
        "s.set:2: line ends in LF, not CR LF"}},
      {"setup file: NUL bytes in names, and log names that leave the directory or hide",
       {{"raw:s.set", "<a\0b.kb\r\n<p.kb\r\n>/var/log/x.log\r\n>../.bashrc\r\n"
                      ">logs/.hidden\r\n>a/../b.log\r\n>ok..log\r\n>\0x\r\n"s},
        {"p.kb", kPools}},
       {"s.set:1: file name holds a NUL byte; Natter refuses the setup file at this line",
        "s.set:3: log file name \"/var/log/x.log\" is absolute: the log goes outside the "
        "directory Natter runs in",
        "s.set:4: log file name \"../.bashrc\" climbs out of its directory with \"..\"",
        "s.set:4: log file name \"../.bashrc\" is a hidden file",
        "s.set:5: log file name \"logs/.hidden\" is a hidden file",
        "s.set:6: log file name \"a/../b.log\" climbs out of its directory with \"..\"",
        "s.set:8: file name holds a NUL byte; Natter refuses the setup file at this line"}},
      {"pools no file fills",
       {{"s.set", "<a.kb\n>log\n"}, {"a.kb", ">سلام\n:x\n"}},
       {"s.set:2: no \"?\" replies: the built-in default reply is used for every line that names "
        "no topic",
        "s.set:2: no \"*\" replies: the built-in repeat reply is used for every repeated line",
        "s.set:2: no \"!\" replies: the built-in single-word reply is used for every lone word"}},
  };
  // EXPECT lets the remaining cases run after one fails, and `what` tells which one it was.
  for (const auto& c : cases) EXPECT_EQ(Lint(c.files), c.findings) << c.what;
}

// The line of the imported knowledge base at which `form`, a form of
// `stem` imported with one reply per topic starting at line `first`, stands.
std::uint64_t FormLine(const std::u32string& stem, const std::u32string& form,
                       std::uint64_t first) {
  // Import writes the forms as topics in the order ExpandStem gives them, so a form's index gives
  // its line.
  const std::vector<std::u32string> forms = ExpandStem(stem).forms;
  const auto at = std::find(forms.begin(), forms.end(), form);
  // If the form is missing, the result below is merely the line after the last form; this check is
  // what makes the test fail.
  EXPECT_NE(at, forms.end());
  return first + 2 * static_cast<std::uint64_t>(at - forms.begin());
}

TEST(LintSetup, StemFormsThatAreOtherKeywordsAndShortStems) {
  // Counted from ExpandStem rather than written as a number, so the expected lines follow the
  // inflection rules when those change.
  const std::uint64_t stem_forms = ExpandStem(U"خسته").forms.size();
  const std::uint64_t after = 1 + 2 * stem_forms;  // the line after the stem's topics
  const std::uint64_t khastam = FormLine(U"خسته", U"خستم", 1);
  const std::uint64_t del_forms = ExpandStem(U"دل").forms.size();
  const std::vector<std::string> findings =
      Lint({{"s.set", "<a.kb\n<b.kb\n<p.kb\n"},
            {"a.kb", ">خسته+\n:خسته نباشی\n>خستم\n:چرا؟\n"},
            {"b.kb", ">دل+\n:دلت گرفته؟\n>سلام\n:سلام!\n>خسته‌ها\n:همه خسته‌ان\n"},
            {"p.kb", kPools}});
  // The order matters. The merge is noted while b.kb is read, its short stem after that, and the
  // form collisions of a.kb last, even the one whose two lines are both in a.kb. The collision
  // between the files is told twice, once from each side.
  const std::vector<std::string> expected = {
      "b.kb:" + std::to_string(2 * del_forms + 3) +
          ": keyword \"خسته‌ها\" is also defined in a.kb:" +
          std::to_string(FormLine(U"خسته", U"خسته\u200Cها", 1)) + "; the replies merge",
      "b.kb:1: stem \"دل+\" has 2 letters, too few to expand safely; its forms are likely to be "
      "other words",
      "a.kb:" + std::to_string(khastam) + ": form \"خستم\" of stem \"خسته+\" (a.kb:1) is also the "
          "keyword at a.kb:" + std::to_string(after) + "; the replies merge",
      "a.kb:" + std::to_string(FormLine(U"خسته", U"خسته\u200Cها", 1)) +
          ": form \"خسته‌ها\" of stem \"خسته+\" (a.kb:1) is also the keyword at b.kb:" +
          std::to_string(2 * del_forms + 3) + "; the replies merge",
  };
  EXPECT_EQ(findings, expected);
}

// Knowledge bases are found as Natter finds them: as given, else beside the
// setup file; findings name them as the setup file wrote them.
TEST(LintSetup, NamesAreFoundBesideTheSetupFile) {
  // b.kb exists in both places. The one found as given must win; had demo/b.kb been read, its
  // reply line without a topic would add a finding. a.kb exists beside the setup file alone, and
  // c.kb nowhere.
  std::map<std::string, std::string> files = {
      {"demo/s.set", ImportSource(FileKind::kSetup, "<a.kb\n<b.kb\n<c.kb\n", false).bytes},
      {"demo/a.kb", ImportSource(FileKind::kKnowledgeBase, ">سلام\n", false).bytes},
      {"b.kb", ImportSource(FileKind::kKnowledgeBase, kPools, false).bytes},
      {"demo/b.kb", ":never read\r\n"}};
  LintResult r = LintSetup("demo/s.set", [&](const std::string& path, int* error) {
    auto it = files.find(path);
    if (it == files.end()) {
      *error = ENOENT;
      return std::unique_ptr<platform::InputFile>();
    }
    return std::unique_ptr<platform::InputFile>(new StringFile(it->second));
  });
  std::vector<std::string> out;
  for (const LintFinding& f : r.findings) out.push_back(f.ToString());
  // The missing c.kb comes before a.kb's finding because the setup file is read to its end first.
  // No pool findings appear, since the b.kb that was chosen fills all three.
  EXPECT_EQ(out, (std::vector<std::string>{
                     "demo/s.set:3: cannot open knowledge base \"c.kb\" (No such file or "
                     "directory); Natter stops with \"File not found\"",
                     "a.kb:1: topic \"سلام\" has no replies; the conversation ends with a "
                     "TalkError when it is typed"}));
}

// One knowledge base alone, as import checks it: the loader's refusals are
// marked, the pools are not asked for, long texts are import's own report.
TEST(LintKnowledgeBase, OneFileAloneMarksWhatStopsTheLoader) {
  const std::string bytes =
      ImportSource(FileKind::kKnowledgeBase,
                   // (">" alone is no keyword of a group: it stays a topic line
                   // where none may stand.)
                   ":a\n>سلام\n>\n:x\n>hello\n:y\n:" + std::string(300, 'y') + "\n>خداحافظ\n",
                   false)
          .bytes;
  // Pairs the text with stops_loading, which is true for the two errors of marker order and false
  // for the keyword and the topic without replies, as a file with those still loads.
  std::vector<std::pair<std::string, bool>> out;
  for (const LintFinding& f : LintKnowledgeBaseBytes("k.kb", bytes))
    out.emplace_back(f.ToString(), f.stops_loading);
  EXPECT_EQ(out, (std::vector<std::pair<std::string, bool>>{
                     {"k.kb:1: reply line before the file's first topic line (Natter stops "
                      "loading here)",
                      true},
                     {"k.kb:3: topic line where the topic before it has no reply yet (Natter "
                      "stops loading here)",
                      true},
                     {"k.kb:5: keyword \"hello\" holds \"h\", which is not a letter; no typed "
                      "word can find it",
                      false},
                     {"k.kb:8: topic \"خداحافظ\" has no replies; the conversation ends with a "
                      "TalkError when it is typed",
                      false}}));
}

// As import checks what it wrote: a stem's findings name the source's lines.
TEST(LintKnowledgeBase, StemFindingsNameTheSourceLines) {
  const ImportResult r = ImportSource(
      FileKind::kKnowledgeBase,
      "/ x\n>دل+\n:دلت گرفته؟\n>خسته+\n:خسته نباشی\n>خستم\n:چرا؟\n", false);
  std::vector<std::string> out;
  for (const LintFinding& f : LintKnowledgeBaseBytes("k.kb.txt", r.bytes, r.source_lines))
    out.push_back(f.ToString());
  // The second finding names three places, its own, the stem's and the other keyword's, and all of
  // them must be mapped.
  EXPECT_EQ(out, (std::vector<std::string>{
                     "k.kb.txt:2: stem \"دل+\" has 2 letters, too few to expand safely; its "
                     "forms are likely to be other words",
                     "k.kb.txt:4: form \"خستم\" of stem \"خسته+\" (k.kb.txt:4) is also the "
                     "keyword at k.kb.txt:6; the replies merge"}));
}

TEST(LintSetup, AnUnreadableSetupFileIsNotAFinding) {
  // Refuses every path, so the setup file cannot be opened.
  LintResult r = LintSetup("nowhere.set", [](const std::string&, int* error) {
    *error = ENOENT;
    return std::unique_ptr<platform::InputFile>();
  });
  EXPECT_FALSE(r.setup_opened);
  // The reason goes into setup_error, with the path in front and the system's usual text for the
  // errno; it is kept apart from the findings.
  EXPECT_EQ(r.setup_error, "nowhere.set: No such file or directory");
  EXPECT_TRUE(r.findings.empty());
}

// A knowledge base given alone that cannot be opened says why in the same
// words as a setup file, a device or FIFO included.
TEST(LintKnowledgeBase, AnUnopenableFileSaysWhy) {
  // One ordinary errno and one code that belongs to the platform layer and has wording of its own.
  static const struct {
    int error;
    const char* reason;
  } cases[] = {{ENOENT, "k.kb: No such file or directory"},
               {platform::kNotRegularFile, "k.kb: not a regular file"}};
  for (const auto& c : cases) {
    LintResult r = LintKnowledgeBase("k.kb", [&](const std::string&, int* error) {
      *error = c.error;
      return std::unique_ptr<platform::InputFile>();
    });
    // For a knowledge base given alone, the setup_ fields speak of that file.
    EXPECT_FALSE(r.setup_opened);
    EXPECT_EQ(r.setup_error, c.reason);
    EXPECT_TRUE(r.findings.empty());
  }
}

// Thousands of topics (the table of topics grows several times), keywords
// defined again in a second file, and topics that get their replies only in
// another file or not at all.
TEST(LintSetup, ManyTopicsKeepTheirFirstDefinitionAndTheirReplies) {
  // Twenty letters that all count as keyword letters, so these keywords cause no findings about
  // their spelling.
  const std::u32string letters = U"بپتثجچحخسشصضطظعغفقکگ";
  // Writes i as three digits in base 20, lowest first, with letters for digits. That gives 8000
  // different keywords, more than the 5002 used. For 5001 the digits are 1, 10 and 12.
  auto keyword = [&letters](int i) {
    std::u32string k{letters[i % 20], letters[(i / 20) % 20], letters[(i / 400) % 20]};
    return lettering::ToUtf8(k);
  };
  std::string a, b;
  for (int i = 0; i < 5000; ++i) a += ">" + keyword(i) + "\n:پاسخ\n";
  a += ">" + keyword(5000) + "\n";  // no reply here: b.kb gives it one
  for (int i = 0; i < 10; ++i) b += ">" + keyword(i * 7) + "\n:باز\n";
  b += ">" + keyword(5000) + "\n:حالا دارد\n";
  b += ">" + keyword(5001) + "\n";  // no reply anywhere
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) {
    // For i = 9 this is b.kb:19 against a.kb:127, since 2 * 63 + 1 is 127.
    expected.push_back("b.kb:" + std::to_string(2 * i + 1) + ": keyword \"" + keyword(i * 7) +
                       "\" is also defined in a.kb:" + std::to_string(2 * i * 7 + 1) +
                       "; the replies merge");
  }
  // Keyword 5000 is reported as a merge and nothing more: a.kb gives it no reply, but the one in
  // b.kb counts for it.
  expected.push_back("b.kb:21: keyword \"" + keyword(5000) +
                     "\" is also defined in a.kb:10001; the replies merge");
  expected.push_back("b.kb:23: topic \"" + keyword(5001) +
                     "\" has no replies; the conversation ends with a TalkError when it is typed");
  EXPECT_EQ(Lint({{"s.set", " Natter\n<a.kb\n<b.kb\n<p.kb\n"},
                  {"a.kb", a},
                  {"b.kb", b},
                  {"p.kb", kPools}}),
            expected);
}

// Findings written as their lines as soon as they are final are the
// findings kept to the end, in the same order, line for line: a merge noted
// before its topic's reply-line findings, stems noted at the end of their
// file, line ends, topics without replies, pools, a missing file, a log
// name; and more than a block of them. With a writer, a setup file's lines
// stream once it has been read; a knowledge base's alone never do.
TEST(LintSetup, FindingsAsLinesAreTheFindingsInOrder) {
  std::string many;
  // "x" is no glyph-code letter, so each of these topics yields a finding.
  for (int i = 0; i < 12000; ++i) many += ">x" + std::to_string(i) + "\n:پاسخ\n";
  std::map<std::string, std::string> sources = {
      {"s.set", " Natter\n<a.kb\n<b.kb\n<none.kb\n<c.kb\n<many.kb\n>/tmp/natter.log\n"},
      {"a.kb", ">hello\n:سلام\n>دل+\n:دلت گرفته؟\n>سلام\n"},
      {"b.kb",
       ">hello\n:" + std::string(300, 'y') + "\n:باز\n>خسته+\n:خسته نباشی\n>خستم\n:چرا؟\n"},
      {"many.kb", many}};
  std::map<std::string, std::string> files;
  for (const auto& [name, text] : sources) {
    const FileKind kind = name.find(".set") != std::string::npos ? FileKind::kSetup
                                                                 : FileKind::kKnowledgeBase;
    files[name] = ImportSource(kind, text, false).bytes;
  }
  files["c.kb"] = ">ب\n:\xE1\r\n>1\n:\xE1\n";  // line ends, a digit
  // Holds `files` by reference, so the entries added near the end of this test are found through
  // it too.
  const LintOpener open = [&](const std::string& path, int* error) {
    auto it = files.find(path);
    if (it == files.end()) {
      *error = ENOENT;
      return std::unique_ptr<platform::InputFile>();
    }
    return std::unique_ptr<platform::InputFile>(new StringFile(it->second));
  };
  for (const bool setup : {true, false}) {
    const std::string path = setup ? "s.set" : "many.kb";
    // The run without `lines` is the reference that both ways of writing are compared with.
    const LintResult kept = setup ? LintSetup(path, open) : LintKnowledgeBase(path, open);
    std::string want;
    for (const LintFinding& f : kept.findings) want += f.ToString() + "\n";
    for (const bool stream : {false, true}) {
      // Declared before the LintLines objects, whose destructors wait for the writing thread: the
      // strings and counters its callback uses must outlive them.
      std::string got;
      std::size_t streamed = 0;
      LintLines kept_lines;
      // The callback runs on the writing thread while the check goes on. It needs no lock because
      // `got` and `streamed` are read only after Blocks() has waited for that thread.
      LintLines streaming_lines([&](std::string_view block) {
        EXPECT_EQ(block.back(), '\n');  // blocks hold whole lines
        got += block;
        ++streamed;
      });
      LintLines& lines = stream ? streaming_lines : kept_lines;
      const LintResult written =
          setup ? LintSetup(path, open, &lines) : LintKnowledgeBase(path, open, &lines);
      // Must come before `got` is used here. The blocks it returns were filled after the streamed
      // ones, so appending them keeps the order.
      const std::vector<std::string_view> left = lines.Blocks();
      for (std::string_view block : left) {
        // ASSERT rather than EXPECT, because back() on an empty block is undefined.
        ASSERT_FALSE(block.empty());
        EXPECT_EQ(block.back(), '\n');
        got += block;
      }
      EXPECT_TRUE(written.setup_opened);
      EXPECT_TRUE(written.findings.empty());
      // The first line that differs, not all twelve thousand.
      const std::size_t at = static_cast<std::size_t>(
          std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin());
      // Steps back to the line end before the first difference, or to 0 when there is none, as
      // npos would make substr throw. For "ab\ncd\n" against "ab\ncx\n", `at` is 4 and `from` is
      // 2. `from` never passes `at`, so it is within both texts.
      const std::size_t from = got.rfind('\n', at) == std::string::npos ? 0 : got.rfind('\n', at);
      EXPECT_EQ(got.size(), want.size()) << path;
      // `at` is the length of the common start; together with the equal sizes above, reaching the
      // end of `got` means the texts are the same.
      EXPECT_EQ(at, got.size()) << path << ": lines differ from " << got.substr(from, 200)
                                << " against " << want.substr(from, 200);
      EXPECT_EQ(lines.empty(), kept.findings.empty());
      // Streaming needs both a writer and a setup file. With many.kb alone the writer must stay
      // unused, since a read error could still take the findings back.
      EXPECT_EQ(streamed > 0, stream && setup) << path;
      // Makes sure the findings crossed from one block into another; with a single block the order
      // of blocks would go untested.
      EXPECT_GT(streamed + left.size(), 1u) << path;
    }
    if (setup) {
      // The merge of "hello" is noted at its topic line, so it must stand directly before the
      // finding about the reply on the next line.
      EXPECT_NE(want.find("is also defined in a.kb:1; the replies merge\nb.kb:2: text is 300"),
                std::string::npos);
    }
  }
  // A run without findings must not call the writer even once, not even with an empty block.
  LintLines none([](std::string_view) { ADD_FAILURE() << "nothing to write"; });
  files["p.kb"] = ImportSource(FileKind::kKnowledgeBase, kPools, false).bytes;
  files["k.kb"] = ImportSource(FileKind::kKnowledgeBase, ">سلام\n:درود\n", false).bytes;
  files["ok.set"] = ImportSource(FileKind::kSetup, "<k.kb\n<p.kb\n", false).bytes;
  EXPECT_TRUE(LintSetup("ok.set", open, &none).findings.empty());
  EXPECT_TRUE(none.empty());
}

// A setup file that fails to read gives no findings, even for the files
// it named before the failure, and streams none.
TEST(LintSetup, ASetupFileThatFailsToReadGivesNoFindings) {
  // Gives one whole "<" line on the first read and EIO on the second, so the setup file opens well
  // and fails after it has named a knowledge base.
  class FailingFile : public platform::InputFile {
   public:
    long Read(void* buf, std::size_t n, int* error) override {
      if (done_) {
        *error = EIO;
        return -1;
      }
      done_ = true;
      const std::string_view start = "<k.kb\r\n";
      // Limited to n so that a small buffer is not overrun.
      std::memcpy(buf, start.data(), std::min(n, start.size()));
      return static_cast<long>(std::min(n, start.size()));
    }

   private:
    bool done_ = false;
  };
  std::string many;
  // Enough findings for more than one block: if k.kb were checked before the setup file's end was
  // reached, they would show up in `lines` or reach the writer.
  for (int i = 0; i < 12000; ++i) many += ">x" + std::to_string(i) + "\n:پاسخ\n";
  const std::string kb = ImportSource(FileKind::kKnowledgeBase, many, false).bytes;
  LintLines lines([](std::string_view) { ADD_FAILURE() << "nothing to write"; });
  const LintResult r = LintSetup(
      "s.set",
      [&](const std::string& path, int*) {
        return path == "s.set" ? std::unique_ptr<platform::InputFile>(new FailingFile)
                               : std::unique_ptr<platform::InputFile>(new StringFile(kb));
      },
      &lines);
  // False although the opener succeeded: a failure part of the way through counts the same as a
  // file that cannot be opened.
  EXPECT_FALSE(r.setup_opened);
  EXPECT_EQ(r.setup_error, "s.set: Input/output error");
  EXPECT_TRUE(r.findings.empty());
  EXPECT_TRUE(lines.empty());
}

// A part given as glyph codes comes out in reading order, and the lines
// come out in the order added, whether they are kept or written by the
// writing thread; a LintLines that goes away unread still waits for it.
TEST(LintLines, GlyphPartsAreShownAndLinesKeepTheirOrder) {
  // Persian alone and mixed with Latin letters, digits, brackets and a hyphen, where the stored
  // order and the reading order differ in more than one way.
  const std::vector<std::string> glyphs = {
      lettering::LogicalToGlyph("سلام").glyphs, lettering::LogicalToGlyph("ویندوز 10 خوبه").glyphs,
      lettering::LogicalToGlyph("abc داره").glyphs, lettering::LogicalToGlyph("(۱۲) x-y").glyphs,
      ""};
  constexpr int kLines = 60000;  // several full blocks
  std::string want;
  for (int i = 0; i < kLines; ++i) {
    const std::string& g = glyphs[static_cast<std::size_t>(i) % glyphs.size()];
    // The expected text turns each part back on its own, so a block must do the same part by part,
    // not over a whole line.
    want += "f.kb:" + std::to_string(i + 1) + ": keyword \"" + lettering::GlyphToLogical(g) +
            "\" and \"" + lettering::GlyphToLogical(g) + "\"\n";
  }
  auto add_all = [&](LintLines& lines) {
    for (int i = 0; i < kLines; ++i) {
      const std::string& g = glyphs[static_cast<std::size_t>(i) % glyphs.size()];
      // Two glyph parts in a line, each between plain parts, check that every text is put back at
      // its own place.
      lines.Add("f.kb", static_cast<std::uint64_t>(i + 1),
                {"keyword \"", LintLines::Part::Glyphs(g), "\" and \"",
                 LintLines::Part::Glyphs(g), "\""});
    }
  };
  for (const bool stream : {false, true}) {
    std::string got;
    std::size_t written = 0;
    LintLines lines([&](std::string_view block) {
      got += block;
      ++written;
    });
    // Both runs have a writer, but without this call nothing may go to it and all lines must come
    // from Blocks().
    if (stream) lines.Stream();
    add_all(lines);
    for (std::string_view block : lines.Blocks()) got += block;
    EXPECT_EQ(written > 0, stream);
    EXPECT_EQ(got.size(), want.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both texts, which are megabytes
    // long.
    EXPECT_TRUE(got == want) << "stream " << stream;
  }
  // Outside the scope below, as the destructor of `lines` still writes into it while it waits for
  // the thread.
  std::string got;
  {
    LintLines lines([&](std::string_view block) { got += block; });
    lines.Stream();
    add_all(lines);
  }
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), '\n');
  // `got` must be a prefix of `want`, not equal to it: lines still in a block that was not handed
  // on are dropped when nobody calls Blocks().
  EXPECT_EQ(want.compare(0, got.size(), got), 0);  // the whole blocks, in order
}

}  // namespace
}  // namespace natter::tools
