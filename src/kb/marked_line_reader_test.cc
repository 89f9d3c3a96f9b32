#include "kb/marked_line_reader.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace natter::kb
