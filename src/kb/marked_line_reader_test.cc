#include "kb/marked_line_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kb/file_platform_testing.h"

namespace natter::kb {
namespace {

using testing::FilePlatform;

// One line as the test expects it: marker, text, line end.
struct Seen {
  std::uint8_t marker;
  std::string text;
  LineEnd end;
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{" << int(s.marker) << " \"" << s.text << "\" end " << int(s.end) << "}";
}

std::vector<Seen> ReadAll(const std::string& bytes, std::size_t max_text, std::size_t piece,
                          bool* failed = nullptr) {
  FilePlatform p;
  p.AddFile("f", bytes);
  p.SetReadPiece(piece);
  int error = 0;
  auto file = p.OpenInput("f", &error);
  MarkedLineReader reader(*file, max_text);
  std::vector<Seen> seen;
  MarkedLine line;
  while (reader.Next(&line)) {
    EXPECT_EQ(line.number, seen.size() + 1);
    seen.push_back({line.marker, line.text().str(), line.end});
  }
  if (failed != nullptr) *failed = reader.failed();
  return seen;
}

constexpr auto kCrLf = LineEnd::kCrLf;
constexpr auto kCr = LineEnd::kCr;
constexpr auto kLf = LineEnd::kLf;
constexpr auto kZ = LineEnd::kCtrlZ;
constexpr auto kEnd = LineEnd::kEndOfData;

TEST(MarkedLineReaderTest, SplitsLinesAsAnEditorShowsThem) {
  const struct {
    std::string bytes;
    std::vector<Seen> lines;
  } cases[] = {
      {"", {}},
      {">a\r\n:b\r\n", {{'>', "a", kCrLf}, {':', "b", kCrLf}}},
      {">a\n:b\n", {{'>', "a", kLf}, {':', "b", kLf}}},
      {">a\r:b\r", {{'>', "a", kCr}, {':', "b", kCr}}},
      {">a\r\n:b", {{'>', "a", kCrLf}, {':', "b", kEnd}}},
      // Empty lines are lines of their own, whatever their line end.
      {"\r\n<x\r\n", {{'\r', "", kCrLf}, {'<', "x", kCrLf}}},
      {"\n<x\n", {{'\n', "", kLf}, {'<', "x", kLf}}},
      {"\r\r\n\n", {{'\r', "", kCr}, {'\r', "", kCrLf}, {'\n', "", kLf}}},
      // A line feed before a carriage return ends a line; the CR ends the next.
      {"a\n\rb", {{'a', "", kLf}, {'\r', "", kCr}, {'b', "", kEnd}}},
      // Ctrl-Z ends the file wherever it stands; the text before it counts.
      {"\x1a>a\r\n", {}},
      {">ab\x1a" "cd\r\n:x\r\n", {{'>', "ab", kZ}}},
      {">a\r\n\x1a:x\r\n", {{'>', "a", kCrLf}}},
      {">a\r\n\x1a", {{'>', "a", kCrLf}}},
      // The marker alone, then its line end.
      {":\r\n", {{':', "", kCrLf}}},
      {":", {{':', "", kEnd}}},
      // Leading and trailing spaces belong to the text.
      {">  a b \r\n", {{'>', "  a b ", kCrLf}}},
  };
  for (const auto& c : cases) {
    // Pieces of one byte cross the buffer between every two bytes.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
      EXPECT_EQ(ReadAll(c.bytes, 255, piece), c.lines)
          << "input " << ::testing::PrintToString(c.bytes) << " piece " << piece;
    }
  }
}

TEST(MarkedLineReaderTest, TakesNulAndHighBytesAsTheyAre) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    if (b != 0x0D && b != 0x0A && b != 0x1A) all += static_cast<char>(b);
  }
  const std::string bytes = std::string(1, '\0') + all + "\r\n" + "\xff" + all;
  const auto lines = ReadAll(bytes, 255, 7);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (Seen{0, all, kCrLf}));
  EXPECT_EQ(lines[1], (Seen{0xff, all, kEnd}));
}

TEST(MarkedLineReaderTest, CutsLongTextsAndSkipsTheRestOfTheLine) {
  const std::string huge(100000, 'x');
  for (std::size_t max : {std::size_t{80}, std::size_t{255}}) {
    const auto lines = ReadAll(">" + huge + "\r\n:next\r\n", max, 4096);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, std::string(max, 'x'));
    EXPECT_EQ(lines[1], (Seen{':', "next", kCrLf}));
  }
  FilePlatform p;
  p.AddFile("f", ">" + huge + "\x1a:lost");
  auto file = p.OpenInput("f", nullptr);
  MarkedLineReader reader(*file, 255);
  MarkedLine line;
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_EQ(line.full_length, huge.size());
  EXPECT_EQ(line.end, kZ);
  EXPECT_FALSE(reader.Next(&line));
  EXPECT_FALSE(reader.failed());
}

TEST(MarkedLineReaderTest, ReportsAReadFailure) {
  FilePlatform p;
  p.AddFailingFile("f", ">a\r\n:b\r\n:c\r\n", 6);
  auto file = p.OpenInput("f", nullptr);
  MarkedLineReader reader(*file, 255);
  MarkedLine line;
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_EQ(line.text(), Text("a"));
  EXPECT_FALSE(reader.Next(&line));  // ":b" was cut off by the failure
  EXPECT_TRUE(reader.failed());
  EXPECT_EQ(reader.error(), EIO);
}

TEST(MarkedLineReaderTest, CountsManyLines) {
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += (i % 2 == 0) ? ":\r\n" : "?\n";
  const auto lines = ReadAll(bytes, 255, 1000);
  ASSERT_EQ(lines.size(), 10000u);  // ReadAll checks every line's number
  EXPECT_EQ(lines.back(), (Seen{'?', "", kLf}));
}

// Lines placed against the 64 KiB buffer: a line end as the last byte of one
// buffer-full or the first of the next, a CR LF pair split between two, a
// line longer than the whole buffer, and a short last buffer-full whose
// stale bytes from the one before hold line ends that must not count.
TEST(MarkedLineReaderTest, LinesAtTheEdgesOfTheBuffer) {
  constexpr std::size_t kBuf = MarkedLineReader::kBufferBytes;
  const Seen long_line{'?', std::string(255, 'a'), kCr};
  // A first line whose text runs up to offset `at` of the file, then `rest`.
  auto filled = [](std::size_t at, const std::string& rest) {
    std::string f = "?";
    f.append(at - 1, 'a');
    f += rest;
    return f;
  };
  auto ending = [&](LineEnd e) {
    Seen s = long_line;
    s.end = e;
    return s;
  };
  // Short lines that fill the first buffer-full exactly, then `rest`.
  std::string short_lines;
  std::vector<Seen> short_seen;
  while (short_lines.size() < kBuf) {
    short_lines += "?x\r\n";
    short_seen.push_back({'?', "x", kCrLf});
  }
  auto after_short = [&](const Seen& last) {
    std::vector<Seen> v = short_seen;
    v.push_back(last);
    return v;
  };
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Seen> lines;
  } cases[] = {
      {"CR last byte", filled(kBuf - 1, "\r:b\r\n"), {ending(kCr), {':', "b", kCrLf}}},
      {"CR LF split", filled(kBuf - 1, "\r\n:b"), {ending(kCrLf), {':', "b", kEnd}}},
      {"CR first byte", filled(kBuf, "\r\n:b\r\n"), {ending(kCrLf), {':', "b", kCrLf}}},
      {"LF last byte", filled(kBuf - 1, "\n:b\n"), {ending(kLf), {':', "b", kLf}}},
      {"Ctrl-Z first byte", filled(kBuf, "\x1a:b\r\n"), {ending(kZ)}},
      {"text ends with the data", filled(kBuf, ""), {ending(kEnd)}},
      {"longer than the buffer", filled(3 * kBuf + 5, "\r\n:b\r\n"),
       {ending(kCrLf), {':', "b", kCrLf}}},
      {"stale line ends", short_lines + ":bbbb", after_short({':', "bbbb", kEnd})},
      {"stale, then Ctrl-Z", short_lines + ":bb\x1a", after_short({':', "bb", kZ})},
  };
  for (const auto& c : cases) {
    ASSERT_GE(c.bytes.size(), kBuf) << c.name;
    EXPECT_EQ(ReadAll(c.bytes, 255, kBuf), c.lines) << c.name;
  }
}

// The lines of `bytes` as the reader's rules define them, byte by byte.
std::vector<Seen> ReferenceLines(const std::string& bytes, std::size_t max_text) {
  std::vector<Seen> lines;
  std::size_t i = 0;
  while (i < bytes.size() && bytes[i] != '\x1a') {
    Seen s{static_cast<std::uint8_t>(bytes[i]), "", kEnd};
    std::size_t j = i + 1;
    if (bytes[i] != '\r' && bytes[i] != '\n') {
      while (j < bytes.size() && bytes[j] != '\r' && bytes[j] != '\n' && bytes[j] != '\x1a') {
        if (s.text.size() < max_text) s.text += bytes[j];
        ++j;
      }
      if (j == bytes.size()) {
        lines.push_back(s);
        break;
      }
    } else {
      j = i;
    }
    const char stop = bytes[j];
    if (stop == '\x1a') {
      s.end = kZ;
      lines.push_back(s);
      break;
    }
    if (stop == '\n') {
      s.end = kLf;
      i = j + 1;
    } else if (j + 1 < bytes.size() && bytes[j + 1] == '\n') {
      s.end = kCrLf;
      i = j + 2;
    } else {
      s.end = kCr;
      i = j + 1;
    }
    lines.push_back(s);
  }
  return lines;
}

// Files of random lines (empty to longer than two 64-byte groups, every kind
// of line end, texts with line-end bytes only where they end a line) against
// the reference, read in pieces that put the lines at every place of the
// buffer and of its groups.
TEST(MarkedLineReaderTest, RandomLinesMatchTheRulesByteForByte) {
  std::mt19937 rng(7);
  const char* const kEnds[] = {"\r\n", "\r", "\n"};
  for (int file = 0; file < 40; ++file) {
    std::string bytes;
    const int lines = 50 + static_cast<int>(rng() % 400);
    for (int l = 0; l < lines; ++l) {
      const std::size_t length = rng() % 8 == 0 ? rng() % 300 : rng() % 70;
      for (std::size_t k = 0; k < length; ++k) {
        char c = static_cast<char>(rng() % 256);
        if (c == '\r' || c == '\n' || c == '\x1a') c = 'x';
        bytes += c;
      }
      bytes += kEnds[rng() % 3];
    }
    if (file % 5 == 0) bytes.insert(rng() % bytes.size(), "\x1a");
    const std::size_t max_text = file % 2 == 0 ? 255 : 80;
    const std::vector<Seen> expected = ReferenceLines(bytes, max_text);
    for (std::size_t piece : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{1000},
                              MarkedLineReader::kBufferBytes}) {
      EXPECT_EQ(ReadAll(bytes, max_text, piece), expected) << "file " << file << " piece " << piece;
    }
  }
}

}  // namespace
}  // namespace natter::kb
