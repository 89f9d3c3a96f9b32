#include "kb/read_ahead.h"

#include <gtest/gtest.h>

#include <string>

#include "kb/file_platform_testing.h"
#include "kb/get_db.h"
#include "kb/marked_line_reader.h"
#include "kb/topic_index.h"
#include "kb/topic_store.h"

namespace natter::kb {
namespace {

using testing::FilePlatform;

// Lines of every kind that reading ahead must cut as the reader does: topic
// lines after each kind of line end, ">" inside texts, a marker alone, an
// empty line, keywords with spaces and of more than 255 bytes, runs of short
// topic lines longer than the lines held ahead, long lines, and topic lines
// after a Ctrl-Z that must never be read.
std::string OddFile(int* topic_lines) {
  std::string f;
  int topics = 0;
  auto topic = [&](const std::string& text, const char* end) {
    f += ">";
    f += text;
    f += end;
    ++topics;
  };
  topic("first", "\r\n");
  f += ":a>b > c\r\n";
  topic(" sp aced ", "\r");
  f += ":cr only\r";
  topic("lf only", "\n");
  f += ">\r\n";  // a marker alone: no keyword taken
  f += "\r\n";   // an empty line
  std::string long_key;
  for (int i = 0; i < 40; ++i) long_key += "ab cd fg ";
  topic(long_key, "\r\n");
  for (int i = 0; i < 100; ++i) topic("k" + std::to_string(i), "\r\n");
  for (int i = 0; i < 6; ++i) {
    f += "/";
    f.append(300, 'x');
    f += "\r\n";
    topic("after long " + std::to_string(i), "\r\n");
  }
  for (int i = 0; i < 300; ++i) {
    topic("t" + std::to_string(i), "\r\n");
    f += ":reply " + std::to_string(i) + "\r\n";
  }
  topic("last before ctrl-z", "\r\n");
  f += "\x1a>never\r\n>never either\r\n";
  *topic_lines = topics;
  return f;
}

// Reading ahead gives the lines the reader gives, whatever the buffer's
// edges; every keyword it hands over is the one the line's text gives, with
// its hash; with the whole file in one buffer-full it hands over the keyword
// of every topic line but the first line of the file.
TEST(ReadAheadTest, LinesAndKeywordsAreTheReadersOwn) {
  int topic_lines = 0;
  const std::string file = OddFile(&topic_lines);
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{100}, std::size_t{1000},
                            MarkedLineReader::kBufferBytes}) {
    FilePlatform p;
    p.AddFile("f", file);
    p.SetReadPiece(piece);
    TopicStore store(p);
    int error = 0;
    auto plain_in = p.OpenInput("f", &error);
    MarkedLineReader plain(*plain_in, kMaxKbText);
    auto in = p.OpenInput("f", &error);
    MarkedLineReader reader(*in, kMaxKbText);
    ReadAhead lines(reader, store.TopicTree());
    lines.Switch(true);
    MarkedLine line, expected;
    const ReadAhead::Keyword* made = nullptr;
    int topics = 0;
    int found = 0;
    while (lines.Next(&line, &made)) {
      ASSERT_TRUE(plain.Next(&expected)) << piece;
      ASSERT_EQ(line.number, expected.number) << piece;
      ASSERT_EQ(line.marker, expected.marker) << piece << " line " << line.number;
      ASSERT_EQ(line.text(), expected.text()) << piece << " line " << line.number;
      ASSERT_EQ(line.end, expected.end) << piece << " line " << line.number;
      ASSERT_EQ(line.full_length, expected.full_length) << piece << " line " << line.number;
      ASSERT_EQ(line.empty_line, expected.empty_line) << piece << " line " << line.number;
      if (line.marker != '>') {
        ASSERT_EQ(made, nullptr);
        continue;
      }
      ++topics;
      ASSERT_NE(line.text().str(), "never");
      if (line.text_empty()) {  // the loader takes no keyword there
        ASSERT_EQ(made, nullptr);
        continue;
      }
      if (made == nullptr) continue;
      ++found;
      const Text keyword = TopicKeyword(line.text());
      ASSERT_EQ(Text::FromBytes(made->bytes, made->size), keyword) << piece << " " << line.number;
      ASSERT_EQ(made->hash, store.TopicTree().Hash(keyword.data(), keyword.size()));
    }
    EXPECT_FALSE(plain.Next(&expected)) << piece;
    EXPECT_EQ(topics, topic_lines + 1) << piece;  // and the marker alone
    if (piece == MarkedLineReader::kBufferBytes) {
      EXPECT_EQ(found, topic_lines - 1);
    } else if (piece >= 1000) {
      EXPECT_GT(found, topic_lines / 2) << piece;
    }
  }
}

}  // namespace
}  // namespace natter::kb
