#include "kb/get_db.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kb/file_platform_testing.h"
#include "kb/marked_line_reader.h"
#include "kb/marker_rules.h"
#include "kb/normalize.h"
#include "kb/read_ahead.h"
#include "lettering/glyph_code.h"
#include "screen/windows.h"

namespace natter::kb {
namespace {

using testing::ExitCodeOf;
using testing::FilePlatform;

std::vector<std::string> Texts(const ResponceNode* n) {
  std::vector<std::string> out;
  for (; n != nullptr; n = n->Next) out.push_back(std::string(n->Text.view()));
  return out;
}
using Strings = std::vector<std::string>;

// (Strings are built by appending: GCC 12 at -O3 warns wrongly about
// "literal" + std::string temporaries.)
std::string Heading(const std::string& name) {
  std::string h = "Loading (";
  h += name;
  h += ") ---------- Available Memory :";
  return h;
}

// The progress figure for `free_bytes`: right-aligned in seven places.
std::string Figure(std::size_t free_bytes) {
  const std::string n = std::to_string(free_bytes);
  std::string f(n.size() < 7 ? 7 - n.size() : 0, ' ');
  f += n;
  f += " byte";
  return f;
}

// The ten-line example of the file format: each line and the state of the
// order rules after it.
struct ExampleLine {
  const char* line;
  MarkerRules::State after;
};
constexpr auto kStart = MarkerRules::State::kStart;
constexpr auto kOpen = MarkerRules::State::kTopicOpen;
constexpr auto kAnswered = MarkerRules::State::kTopicAnswered;
const ExampleLine kExample[] = {
    {"/a remark", kStart}, {"?R1", kStart},     {">K1", kOpen},     {":R2", kAnswered},
    {":R3", kAnswered},    {">K2", kOpen},      {"*R4", kOpen},     {":R5", kAnswered},
    {"!R6", kAnswered},    {" a remark", kAnswered},
};

std::string ExampleFile(int replace_line = 0, const char* with = nullptr) {
  std::string f;
  for (int i = 0; i < 10; ++i)
    f += std::string(i + 1 == replace_line ? with : kExample[i].line) + "\r\n";
  return f;
}

TEST(MarkerRulesTest, FollowTheExampleLineByLine) {
  MarkerRules rules;
  EXPECT_EQ(rules.AllowedMarkers(), Text(std::string_view(">?/- !*\t\0", 9)));
  for (const ExampleLine& l : kExample) {
    ASSERT_TRUE(rules.Allowed(static_cast<std::uint8_t>(l.line[0]))) << l.line;
    rules.Accept(static_cast<std::uint8_t>(l.line[0]), l.line[1] == '\0');
    EXPECT_EQ(rules.state(), l.after) << l.line;
  }
  EXPECT_EQ(rules.AllowedMarkers(), Text(std::string_view(">:?/- !*\t\0", 10)));
}

TEST(MarkerRulesTest, EmptyTextsAndUnknownMarkers) {
  MarkerRules rules;
  rules.Accept('>', true);  // a marker alone changes nothing
  EXPECT_EQ(rules.state(), kStart);
  rules.Accept('>', false);
  EXPECT_EQ(rules.AllowedMarkers(), Text(std::string_view(":?/- !*\t\0", 9)));
  EXPECT_FALSE(rules.Allowed('>'));
  rules.Accept(':', true);
  EXPECT_EQ(rules.state(), kOpen);
  for (int c = 0; c < 256; ++c) {
    const bool known = std::string_view(">:?*!/- \t", 9).find(static_cast<char>(c)) !=
                           std::string_view::npos || c == 0;
    EXPECT_EQ(KindOfMarker(static_cast<std::uint8_t>(c)) != MarkerKind::kInvalid, known) << c;
  }
}

TEST(GetDBTest, LoadsTheExample) {
  FilePlatform p;
  p.AddFile("ex.kb", ExampleFile());
  TopicStore store(p);
  GetDB(p, "ex.kb", store);
  EXPECT_EQ(Texts(store.DefaultReplies()), Strings{"R1"});
  EXPECT_EQ(Texts(store.RepeatReplies()), Strings{"R4"});
  EXPECT_EQ(Texts(store.SingleWordReplies()), Strings{"R6"});
  ASSERT_NE(store.FindTopic("K1"), nullptr);
  EXPECT_EQ(Texts(store.FindTopic("K1")->Responces), (Strings{"R2", "R3"}));
  EXPECT_EQ(Texts(store.FindTopic("K2")->Responces), Strings{"R5"});
  EXPECT_EQ(store.TopicCount(), 2u);
  EXPECT_EQ(p.refreshes(), 10);  // the figure is shown after every line

  // The heading starts on a new line; the figure starts one cell after the
  // cursor that the heading left, right-aligned in seven places.
  EXPECT_EQ(p.TrimmedRow(2), Heading("ex.kb") + " " + Figure(p.Memory().TotalFree()));
  EXPECT_EQ(p.Con().WhereX(), static_cast<int>(Heading("ex.kb").size()) + 1);
  EXPECT_EQ(p.Con().WhereY(), 2);

  // A second file feeds the same topics and pools, in load order.
  p.AddFile("more.kb", ">K1\r\n:R7\r\n?R8\r\n");
  GetDB(p, "more.kb", store);
  EXPECT_EQ(Texts(store.FindTopic("K1")->Responces), (Strings{"R2", "R3", "R7"}));
  EXPECT_EQ(Texts(store.DefaultReplies()), (Strings{"R1", "R8"}));
  EXPECT_EQ(p.TrimmedRow(3).substr(0, Heading("more.kb").size()), Heading("more.kb"));
}

// Keywords and replies of every length from 1 to past 255, with every byte
// that is not a line end, stored as written (replies) or as TopicKeyword
// makes them, whether a text lies in the read buffer or was gathered across
// two reads; the budget counts each node and text once.
TEST(GetDBTest, TextsOfEveryLengthAreStoredExactly) {
  std::string file;
  std::vector<std::pair<std::string, std::string>> topics;  // keyword as written, reply
  std::size_t counted = 0;
  for (std::size_t n = 1; n <= 300; ++n) {
    std::string key = "k" + std::to_string(n) + ":", reply;
    while (key.size() < n) key += static_cast<char>(0x80 + (n * 7 + key.size()) % 128);
    for (std::size_t i = 0; i < n; ++i) {
      char c = static_cast<char>((n * 31 + i * 17) % 256);
      if (c == '\r' || c == '\n' || c == '\x1a') c = ' ';
      reply += c;
    }
    file += ">" + key + "\r\n:" + reply + "\r\n";
    const std::string stored_key =
        TopicKeyword(Text::FromBytes(reinterpret_cast<const std::uint8_t*>(key.data()),
                                     std::min<std::size_t>(key.size(), 255)))
            .str();
    topics.emplace_back(stored_key, reply.substr(0, 255));
    counted += sizeof(TopicNode) + stored_key.size() + 1 + sizeof(ResponceNode) +
               std::min<std::size_t>(reply.size(), 255) + 1;
  }
  for (std::size_t piece : {std::size_t{1000}, MarkedLineReader::kBufferBytes}) {
    FilePlatform p;
    p.AddFile("all.kb", file);
    p.SetReadPiece(piece);
    TopicStore store(p);
    GetDB(p, "all.kb", store);
    ASSERT_EQ(store.TopicCount(), topics.size());
    for (const auto& [key, reply] : topics) {
      const TopicNode* t = store.FindTopic(Text(key));
      ASSERT_NE(t, nullptr) << key.size() << " piece " << piece;
      EXPECT_EQ(t->Keyword.view(), key);
      EXPECT_EQ(Texts(t->Responces), Strings{reply}) << reply.size() << " piece " << piece;
    }
    EXPECT_EQ(p.Memory().Used(), counted);
  }
}

TEST(GetDBTest, MarkerOutOfOrderStopsTheLoadAtItsLine) {
  const struct {
    int line;
    const char* with;
  } cases[] = {{1, ":X"}, {2, ":X"}, {3, ":X"}, {4, ">X"}, {7, ">X"}, {4, ">"},
               {5, "x"},  {8, "<y"}, {10, "#"}, {6, "\x81" "a"}};
  for (const auto& c : cases) {
    FilePlatform p;
    p.AddFile("ex.kb", ExampleFile(c.line, c.with));
    TopicStore store(p);
    EXPECT_EQ(ExitCodeOf([&] { GetDB(p, "ex.kb", store); }), 3) << c.line << c.with;
    // The figure shows what the lines before the faulty one left free.
    std::string expected = "\n";
    expected += Heading("ex.kb");
    if (c.line > 1) {
      expected += " ";
      expected += Figure(p.Memory().TotalFree());
    }
    expected += "\n TalkError: GetDB: incorrect using \"";
    expected += c.with[0];
    expected += "\" in ex.kb line: " + std::to_string(c.line);
    EXPECT_EQ(p.Screen(), expected) << c.line << c.with;
    EXPECT_EQ(p.refreshes(), c.line - 1);
  }
}

// A ":" line needs a topic of its own file, even when an earlier file left
// one open.
TEST(GetDBTest, EveryFileStartsAfresh) {
  FilePlatform p;
  p.AddFile("a.kb", ">A\r\n");
  p.AddFile("b.kb", ":reply\r\n");
  TopicStore store(p);
  GetDB(p, "a.kb", store);
  EXPECT_EQ(ExitCodeOf([&] { GetDB(p, "b.kb", store); }), 3);
  EXPECT_NE(p.Screen().find("incorrect using \":\" in b.kb line: 1"), std::string::npos);
  EXPECT_EQ(store.FindTopic("A")->Responces, nullptr);
}

TEST(GetDBTest, KeywordsLoseTheirSpacesRepliesStayAsRead) {
  FilePlatform p;
  p.AddFile("k.kb", ">  AB C \r\n:  two  spaces \r\n>" + std::string(255, 'Q') +
                        "\r\n: q\r\n>   \r\n:blank\r\n");
  TopicStore store(p);
  GetDB(p, "k.kb", store);
  ASSERT_NE(store.FindTopic("ABC"), nullptr);
  EXPECT_EQ(Texts(store.FindTopic("ABC")->Responces), Strings{"  two  spaces "});
  ASSERT_NE(store.FindTopic(Text(std::string(255, 'Q'))), nullptr);
  // A keyword of spaces alone is the empty keyword.
  ASSERT_NE(store.FindTopic(Text()), nullptr);
  EXPECT_EQ(Texts(store.FindTopic(Text())->Responces), Strings{"blank"});
}

// Keywords are stored in their normal form, so variant codes of the same
// letters and lower-case ASCII meet in one topic.
TEST(GetDBTest, KeywordsAreNormalised) {
  std::uint8_t variant = 0;
  for (int c = 0x80; c < 0x100 && variant == 0; ++c) {
    if (lettering::NormTable[c] != c) variant = static_cast<std::uint8_t>(c);
  }
  ASSERT_NE(variant, 0);
  const std::uint8_t normal = lettering::NormTable[variant];
  FilePlatform p;
  p.AddFile("n.kb", std::string(">ab") + char(variant) + "\r\n:one\r\n>AB" + char(normal) +
                        "\r\n:two\r\n");
  TopicStore store(p);
  GetDB(p, "n.kb", store);
  EXPECT_EQ(store.TopicCount(), 1u);
  Text key("AB");
  key.Append(normal);
  ASSERT_NE(store.FindTopic(key), nullptr);
  EXPECT_EQ(Texts(store.FindTopic(key)->Responces), (Strings{"one", "two"}));
}

// Files saved with Unix or old Mac line ends load like DOS ones, and line
// numbers count the lines an editor shows.
TEST(GetDBTest, AnyLineEndEndsALine) {
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    std::string f;
    for (const char* l : {"/c", ">K1", ":R1", ":R2", "x"}) f += std::string(l) + eol;
    FilePlatform p;
    p.AddFile("e.kb", f);
    TopicStore store(p);
    EXPECT_EQ(ExitCodeOf([&] { GetDB(p, "e.kb", store); }), 3);
    EXPECT_NE(p.Screen().find("incorrect using \"x\" in e.kb line: 5"), std::string::npos)
        << p.Screen();
    EXPECT_EQ(Texts(store.FindTopic("K1")->Responces), (Strings{"R1", "R2"}));
  }
  FilePlatform p;
  p.AddFile("mixed.kb", ">K1\n:R1\r\n:R2\r>K2\n\n");
  TopicStore store(p);
  EXPECT_EQ(ExitCodeOf([&] { GetDB(p, "mixed.kb", store); }), 3);
  // An empty line has no marker; its quotes stay empty.
  EXPECT_NE(p.Screen().find("incorrect using \"\" in mixed.kb line: 5"), std::string::npos);
  EXPECT_EQ(Texts(store.FindTopic("K1")->Responces), (Strings{"R1", "R2"}));
  EXPECT_NE(store.FindTopic("K2"), nullptr);
}

// Inputs that must load without harm: what ends up in the store, and how
// many lines were counted.
TEST(GetDBTest, OddFilesLoadSafely) {
  std::string high;
  for (int b = 0x80; b <= 0xff; ++b) high += static_cast<char>(b);
  std::string empties;
  for (int i = 0; i < 10000; ++i) empties += std::string(1, ">?*!/- \t"[i % 8]) + "\r\n";
  const std::string nul(1, '\0');
  const struct {
    const char* name;
    std::string file;
    int lines;
    std::size_t topics;
    Strings defaults;
  } cases[] = {
      {"empty", "", 0, 0, {}},
      {"comments only", "/one\r\n-two\r\n three\r\n\tfour\r\n" + nul + "five", 5, 0, {}},
      {"nul and high bytes",
       nul + nul + "\r\n?" + nul + high + nul + "\r\n>" + high + "\r\n:" + high, 4, 1,
       {nul + high + nul}},
      {"100000 characters", "?" + std::string(100000, 'y') + "\r\n?z\r\n", 2, 0,
       {std::string(255, 'y'), "z"}},
      {"10000 empty texts", empties, 10000, 0, {}},
      {"ctrl-z at the start", "\x1a?a\r\n", 0, 0, {}},
      {"ctrl-z in a line", "?ab\x1a?cd\r\n?ef\r\n", 1, 0, {"ab"}},
      {"no final line end", "?a\r\n?b", 2, 0, {"a", "b"}},
  };
  for (const auto& c : cases) {
    FilePlatform p;
    p.AddFile("odd.kb", c.file);
    TopicStore store(p);
    EXPECT_EQ(ExitCodeOf([&] { GetDB(p, "odd.kb", store); }), -1) << c.name;
    EXPECT_EQ(p.refreshes(), c.lines) << c.name;
    EXPECT_EQ(store.TopicCount(), c.topics) << c.name;
    EXPECT_EQ(Texts(store.DefaultReplies()), c.defaults) << c.name;
  }
}

TEST(GetDBTest, FilesThatCannotBeRead) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "natter_get_db_dir";
  std::filesystem::create_directories(dir);
  const std::string names[] = {"no-such-file.kb", "", dir.string(), "locked.kb", "broken.kb"};
  for (const std::string& name : names) {
    FilePlatform q;
    q.DenyOpen("locked.kb");
    q.AddFailingFile("broken.kb", ">A\r\n:b\r\n:c\r\n", 5);
    TopicStore store(q);
    EXPECT_EQ(ExitCodeOf([&] { GetDB(q, Text(name), store); }), 2) << name;
    // The message does not name the file; a file that opened has its heading.
    const std::string screen = q.Screen();
    EXPECT_EQ(screen.substr(screen.rfind('\n')), "\nFile not found") << name;
    EXPECT_EQ(screen.find("Loading") != std::string::npos, name == "broken.kb") << name;
  }
  std::filesystem::remove(dir);
}

// The free-memory test comes before the file is looked at.
TEST(GetDBTest, TooLittleMemoryToStart) {
  for (const char* name : {"ok.kb", "missing.kb"}) {
    FilePlatform p;
    p.AddFile("ok.kb", "?a\r\n");
    p.Memory().Reset(511);
    TopicStore store(p);
    EXPECT_EQ(ExitCodeOf([&] { GetDB(p, name, store); }), 3);
    EXPECT_EQ(p.Screen(), "\n TalkError: GetDB: max available memory blaock = 511");
  }
  FilePlatform p;
  p.AddFile("ok.kb", "?a\r\n");
  p.Memory().Reset(512);
  TopicStore store(p);
  GetDB(p, "ok.kb", store);
  EXPECT_EQ(p.Memory().TotalFree(), 512 - sizeof(ResponceNode) - 2);
}

// Memory running out part-way: the store's own message, exit code 1.
TEST(GetDBTest, MemoryRunsOutWhileLoading) {
  const struct {
    std::size_t spare;  // budget beyond what the first lines take
    const char* message;
  } cases[] = {
      {0, "NewTopic: not enough memory"},
      {sizeof(TopicNode) + 3, "StrGetMem: Not enough memory"},
      {sizeof(TopicNode) + 4, "NewResponce: not enough memory"},
      {sizeof(TopicNode) + 4 + sizeof(ResponceNode) + 5, "StrGetMem: Not enough memory"},
  };
  for (const auto& c : cases) {
    FilePlatform p;
    // Three full pool lines first, so that more than 512 bytes are free at
    // the start.
    const std::string full = "?" + std::string(255, 'a') + "\r\n";
    p.AddFile("m.kb", full + full + full + ">KEY\r\n:reply\r\n");
    p.Memory().Reset(3 * (sizeof(ResponceNode) + 256) + c.spare);
    TopicStore store(p);
    EXPECT_EQ(ExitCodeOf([&] { GetDB(p, "m.kb", store); }), 1) << c.message;
    // The message follows the heading at the cursor, over the figure, and
    // wraps at column 80.
    std::string expected = Heading("m.kb");
    expected += "String operation error: ";
    expected += c.message;
    EXPECT_EQ(p.TrimmedRow(2) + p.TrimmedRow(3), expected) << p.Screen();
  }
}

// Records the whole screen and the free budget at every refresh, which the
// loader asks for once after every line.
class RecordingPlatform : public FilePlatform {
 public:
  struct Frame {
    std::size_t free_bytes;
    std::string cells;  // all 25 rows
  };
  std::vector<Frame> frames;
  void Refresh(bool force) override {
    std::string cells;
    for (int row = 1; row <= screen::kRows; ++row) cells += Row(row);
    frames.push_back({Memory().TotalFree(), cells});
    FilePlatform::Refresh(force);
  }
};

std::string AllCells(const platform::MemoryPlatform& p) {
  std::string cells;
  for (int row = 1; row <= screen::kRows; ++row) cells += p.Row(row);
  return cells;
}

// After every line the cells hold what writing the whole figure with
// WriteAt leaves, however the number changes: across thousands, to fewer
// digits (the cell after a shorter figure keeps its old character), from
// seven places to six (a space in front), wrapping past column 80, and cut
// off at the end of the screen.
TEST(GetDBTest, ProgressFigureAfterEveryLine) {
  std::string file;
  int lines = 0;
  for (int t = 0; t < 6; ++t) {
    file += ">K";
    file += std::to_string(t);
    file += "\r\n";
    ++lines;
    for (int r = 0; r < 6; ++r, ++lines) {
      file += ":";
      file.append(static_cast<std::size_t>((7 * (6 * t + r)) % 60 + 1), 'r');
      file += "\r\n";
      if (r % 3 == 1) {
        file += "/a remark\r\n?\r\n";  // take nothing
        lines += 2;
      }
    }
  }
  const std::string long_name(31, 'n');
  const struct {
    const char* name;
    std::size_t budget;  // 0: the default
    std::string file_name;
    int lines_before;    // console lines written before the load
  } cases[] = {
      {"ten digits", 0, "f.kb", 0},
      {"eight to seven digits", 10000000 + 700, "f.kb", 0},
      {"borrows through zeros", 20000000 + 700, "f.kb", 0},
      {"a thousand below a power of ten", 10000000 + 1000 + 700, "f.kb", 0},
      {"seven to six digits", 1000000 + 700, "f.kb", 3},
      {"six to five digits", 100000 + 700, "f.kb", 0},
      {"four to three digits", 2900, "f.kb", 0},
      {"wraps past column 80", 10000000 + 700, long_name, 0},
      {"cut at the end of the screen", 10000000 + 700, long_name, 30},
  };
  for (const auto& c : cases) {
    RecordingPlatform p;
    p.AddFile(c.file_name, file);
    if (c.budget != 0) p.Memory().Reset(c.budget);
    for (int i = 0; i < c.lines_before; ++i) p.Con().WriteLn("before");
    // The same screen without the load, for WriteAt to write on.
    platform::MemoryPlatform q;
    for (int i = 0; i < c.lines_before; ++i) q.Con().WriteLn("before");
    q.Con().WriteLn();
    q.Con().Write(Heading(c.file_name));
    const int x0 = q.Con().WhereX();
    const int y0 = q.Con().WhereY();

    TopicStore store(p);
    GetDB(p, Text(c.file_name), store);
    ASSERT_EQ(p.frames.size(), static_cast<std::size_t>(lines)) << c.name;
    EXPECT_LT(p.frames.back().free_bytes,
              c.budget == 0 ? platform::MemoryBudget::kDefaultBytes : c.budget);
    for (std::size_t i = 0; i < p.frames.size(); ++i) {
      const Text figure(Figure(p.frames[i].free_bytes));
      screen::WriteAt(q.Con(), x0 + static_cast<int>(figure.size()), y0, figure);
      ASSERT_EQ(p.frames[i].cells, AllCells(q)) << c.name << ", line " << i + 1;
    }
  }
}

// The keyword of a topic line is DeleteChars of the spaces and then
// NormalizeWord, for every byte; at most 255 bytes that are not spaces.
TEST(GetDBTest, TopicKeywordIsSpacesOutThenNormalised) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string spaced = "  a b\xff ";
  spaced.append(300, 'x');
  spaced += " ";
  for (const std::string& bytes : {all, spaced, std::string(" "), std::string()}) {
    Text expected;
    for (char ch : bytes) {
      if (ch != ' ') expected.Append(static_cast<std::uint8_t>(ch));
    }
    NormalizeWord(expected);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(TopicKeyword(std::span(data, bytes.size())), expected) << bytes.size();
  }
  Text with_spaces(" A B ");
  Text expected(" A B ");
  DeleteChars(expected, ' ');
  NormalizeWord(expected);
  EXPECT_EQ(TopicKeyword(with_spaces), expected);
}

// A knowledge base large enough for the loader to read ahead in its buffer
// (the topic index past ReadAhead's threshold),
// followed by the lines that end or break a load. Whatever the buffer's
// edges, the store, the figure, the line a load stops at and its message are
// those of a load line by line.
TEST(GetDBTest, ReadingAheadChangesNothing) {
  const int kTopics = 200000;
  std::string big;
  for (int t = 0; t < kTopics; ++t) {
    big += ">w ";
    big += std::to_string(t);
    big += "\r\n:r";
    big += std::to_string(t);
    big += "\r\n";
  }
  const int big_lines = 2 * kTopics;
  // Loading only the first part: what it leaves of the budget.
  FilePlatform first;
  first.AddFile("big.kb", big);
  TopicStore first_store(first);
  GetDB(first, "big.kb", first_store);
  ASSERT_GE(first_store.TopicTree().TableBytes(), ReadAhead::kWorthFromTableBytes);
  const std::size_t used = first.Memory().Used();

  const struct {
    const char* name;
    std::string tail;
    std::size_t budget;    // 0: the default
    int exit_code;         // -1: loaded
    int lines;             // lines shown (a refresh after each)
    const char* message;   // on the heading's rows
  } cases[] = {
      {"loads", ">w 7\r\n:again\r\n>new\r\n:one\r\n", 0, -1, big_lines + 4, " byte"},
      {"ctrl-z", ">new\r\n:one\x1a>w 7\r\n:again\r\n", 0, -1, big_lines + 2, " byte"},
      {"topic twice", ">new\r\n>w 7\r\n:again\r\n", 0, 3, big_lines + 1,
       "GetDB: incorrect using \">\" in big.kb line: 400002"},
      {"memory runs out", ">new\r\n:one\r\n", used + sizeof(TopicNode) + 3, 1, big_lines,
       "String operation error: StrGetMem: Not enough memory"},
  };
  for (const auto& c : cases) {
    // One byte a read: no line lies ahead in the buffer, nothing is cut
    // ahead; the load as it goes line by line.
    std::string reference;
    for (std::size_t piece : {std::size_t{1}, std::size_t{1000}, MarkedLineReader::kBufferBytes}) {
      FilePlatform p;
      p.AddFile("big.kb", big + c.tail);
      p.SetReadPiece(piece);
      if (c.budget != 0) p.Memory().Reset(c.budget);
      TopicStore store(p);
      ASSERT_EQ(ExitCodeOf([&] { GetDB(p, "big.kb", store); }), c.exit_code) << c.name << piece;
      EXPECT_EQ(p.refreshes(), c.lines) << c.name << piece;
      const std::string shown = p.TrimmedRow(2) + p.TrimmedRow(3);
      EXPECT_EQ(shown.rfind(Heading("big.kb"), 0), 0u) << shown;
      EXPECT_NE(shown.find(c.message), std::string::npos) << c.name << piece << shown;
      if (piece == 1) reference = p.Screen();
      EXPECT_EQ(p.Screen(), reference) << c.name << piece;
      if (c.exit_code != -1) continue;
      ASSERT_EQ(store.TopicCount(), static_cast<std::size_t>(kTopics + 1)) << c.name << piece;
      for (int t = 0; t < kTopics; t += 997) {
        std::string key = "w" + std::to_string(t);
        const TopicNode* topic = store.FindTopic(TopicKeyword(Text(key)));
        ASSERT_NE(topic, nullptr) << key;
        Strings replies = {"r" + std::to_string(t)};
        if (t == 7 && std::string(c.name) == "loads") replies.push_back("again");
        EXPECT_EQ(Texts(topic->Responces), replies) << c.name << piece << key;
      }
      EXPECT_EQ(Texts(store.FindTopic(TopicKeyword(Text("new")))->Responces), Strings{"one"});
    }
  }
}

}  // namespace
}  // namespace natter::kb
