#include "kb/topic_look_ahead.h"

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

// Lines of every kind that the look-ahead must tell apart: topic lines
// after each kind of line end, ">" inside texts, a marker alone, keywords
// with spaces and of more than 255 bytes, a run of short topic lines longer
// than the look-ahead holds at once, lines longer than its distance, and
// topic lines after a Ctrl-Z that must never be read.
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

// Every keyword the look-ahead hands over is the one the line's text gives,
// with its hash, wherever the buffer's edges fall; with the whole file in
// one buffer-full it hands over every topic line after the first.
TEST(TopicLookAheadTest, KeywordsMadeAheadAreTheLinesOwn) {
  int topic_lines = 0;
  const std::string file = OddFile(&topic_lines);
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{100}, std::size_t{1000},
                            MarkedLineReader::kBufferBytes}) {
    FilePlatform p;
    p.AddFile("f", file);
    p.SetReadPiece(piece);
    TopicStore store(p);
    TopicLookAhead look_ahead(store);
    int error = 0;
    auto in = p.OpenInput("f", &error);
    MarkedLineReader reader(*in, kMaxKbText);
    MarkedLine line;
    int topics = 0;
    int found = 0;
    while (reader.Next(&line)) {
      look_ahead.Advance(reader);
      if (line.marker != '>') continue;
      ++topics;
      ASSERT_NE(line.text().str(), "never");
      if (line.text_empty()) continue;  // the loader takes no keyword there
      const TopicLookAhead::Keyword* k = look_ahead.Take(line.bytes.data(), reader.fills());
      if (k == nullptr) continue;
      ++found;
      const Text expected = TopicKeyword(line.text());
      ASSERT_EQ(Text::FromBytes(k->bytes, k->size), expected) << piece << " line " << line.number;
      ASSERT_EQ(k->hash, TopicIndex::Hash(expected.data(), expected.size()));
    }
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
