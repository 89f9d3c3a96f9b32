#include "talk/word_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lettering/glyph_code.h"
#include "platform/memory_platform.h"
#include "talk/talk_test_texts.h"

namespace natter::talk {
namespace {

// Letters of the glyph code (alef, beh in two forms, teh) and separators.
constexpr char kA = '\x8E', kB = '\x8F', kBm = '\x90', kT = '\x93';

Text Bytes(const std::string& s) { return Text(s); }

TEST(WordListTest, LinesWithoutLetters) {
  platform::MemoryPlatform p;
  kb::TopicStore store(p);
  const char* lines[] = {"", " ", "   ", "hello world", "12 34", "\x80\x81 \x8A\x8B\x8C\xFF",
                         ".!?"};
  for (const char* line : lines) {
    WordList list;
    list.Count = 5;  // stale content must go
    SplitInput(Text(line), list, store);
    EXPECT_TRUE(NoWords(list)) << line;
    EXPECT_EQ(list.LastTopic, nullptr) << line;
    EXPECT_EQ(FirstWord(list), Text()) << line;
    EXPECT_EQ(LastWord(list), Text()) << line;
    EXPECT_EQ(WordAt(list, 1), Text()) << line;
    EXPECT_EQ(WordPosition(list, 1), 0) << line;
  }
}

TEST(WordListTest, WordsComeInReadingOrderWithTheirPositions) {
  platform::MemoryPlatform p;
  kb::TopicStore store(p);
  struct Word {
    std::string text;
    int position;
  };
  struct {
    const char* name;
    std::string line;  // stored order
    std::vector<Word> words;
  } cases[] = {
      {"separator, two letters, separator, three letters",
       std::string(" ") + kA + kB + " " + kT + kA + kB,
       {{std::string() + kT + kA + kB, 3}, {std::string() + kA + kB, 0}}},
      {"the separator next to the word counts",
       std::string() + kA + kB + "  " + kT + kT,
       {{std::string() + kT + kT, 3}, {std::string() + kA + kB, 2}}},
      {"a word at the start of the stored text", std::string() + kA + kB + kT,
       {{std::string() + kA + kB + kT, 2}}},
      {"a digit splits two letters", std::string() + kA + "\x83" + kB,
       {{std::string(1, kB), 1}, {std::string(1, kA), 2}}},
      {"an ASCII letter splits two letters", std::string() + kA + "x" + kB,
       {{std::string(1, kB), 1}, {std::string(1, kA), 2}}},
      {"the joining stroke separates too", std::string() + kA + "\x8B" + kB,
       {{std::string(1, kB), 1}, {std::string(1, kA), 2}}},
      {"trailing separators add nothing", std::string() + kA + ".. ",
       {{std::string(1, kA), 2}}},
  };
  for (const auto& c : cases) {
    WordList list;
    SplitInput(Bytes(c.line), list, store);
    ASSERT_EQ(list.Count, c.words.size()) << c.name;
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      const auto n = static_cast<std::uint8_t>(i + 1);
      EXPECT_EQ(WordAt(list, n), Text(c.words[i].text)) << c.name << " word " << n;
      EXPECT_EQ(WordPosition(list, n), c.words[i].position) << c.name << " word " << n;
    }
    EXPECT_EQ(FirstWord(list), WordAt(list, 1)) << c.name;
    EXPECT_EQ(LastWord(list), WordAt(list, list.Count)) << c.name;
    EXPECT_EQ(WordAt(list, static_cast<std::uint8_t>(list.Count + 1)), Text()) << c.name;
  }
}

TEST(WordListTest, CutsAt20WordsAnd25LettersAnd80Characters) {
  platform::MemoryPlatform p;
  kb::TopicStore store(p);
  kb::TopicNode* topic = AddTopic(store, "ب", {Text("r")});

  // 21 one-letter words; the one nearest the start of the stored text names
  // a topic but is not kept, so it cannot set LastTopic.
  std::string line = std::string(1, kB);
  for (int i = 0; i < 20; ++i) line += std::string(" ") + kA;
  WordList list;
  SplitInput(Text(line), list, store);
  EXPECT_EQ(list.Count, 20);
  EXPECT_EQ(LastWord(list), Text(std::string(1, kA)));
  EXPECT_EQ(list.LastTopic, nullptr);
  line[2] = kB;  // now the 20th word names the topic
  SplitInput(Text(line), list, store);
  EXPECT_EQ(list.LastTopic, topic);

  // 30 letters keep their first 25 stored characters.
  std::string long_word;
  for (int i = 0; i < 30; ++i) long_word += static_cast<char>(0x8D + i % 3);
  SplitInput(Text(std::string(" ") + long_word), list, store);
  ASSERT_EQ(list.Count, 1);
  EXPECT_EQ(FirstWord(list), Text(long_word.substr(0, 25)));
  EXPECT_EQ(WordPosition(list, 1), 0);

  // Only the first 80 characters of a line are split.
  const std::string eighty = std::string(79, ' ') + kA;
  SplitInput(Text(eighty + kT + " " + kB), list, store);
  ASSERT_EQ(list.Count, 1);
  EXPECT_EQ(FirstWord(list), Text(std::string(1, kA)));
  EXPECT_EQ(WordPosition(list, 1), 78);
}

TEST(WordListTest, TopicsAreFoundThroughTheNormalForm) {
  platform::MemoryPlatform p;
  kb::TopicStore store(p);
  kb::TopicNode* salam = AddTopic(store, "سلام", {Text("r")});
  kb::TopicNode* ketab = AddTopic(store, "کتاب", {Text("r")});
  WordList list;

  // Entries 1 and 3 name topics, entry 2 does not: LastTopic is entry 3's.
  SplitInput(G("سلام باران کتاب"), list, store);
  ASSERT_EQ(list.Count, 3);
  EXPECT_EQ(list.Words[0].Topic, salam);
  EXPECT_EQ(list.Words[1].Topic, nullptr);
  EXPECT_EQ(list.Words[2].Topic, ketab);
  EXPECT_EQ(list.LastTopic, ketab);
  EXPECT_EQ(FirstWord(list), G("سلام"));  // as typed, not normalised

  // A typed form that differs from the keyword's stored form still finds it:
  // beh typed in its joining form, the keyword in its normal form.
  AddTopic(store, "ب", {Text("r")});
  SplitInput(Text(std::string(1, kBm)), list, store);
  ASSERT_EQ(list.Count, 1);
  EXPECT_NE(list.LastTopic, nullptr);
  EXPECT_EQ(FirstWord(list), Text(std::string(1, kBm)));
}

// SplitInput against a plain reading of its rules: from the end of the
// stored text, each run of letters is a word (its first 25 bytes kept), with
// the length of the text in front of the separator before it (2 for a word
// that begins the text); at most 20 words; the line cut to 80 bytes first.
TEST(WordListTest, RandomLinesSplitAsTheRulesSay) {
  platform::MemoryPlatform p;
  kb::TopicStore store(p);
  std::uint32_t seed = 99;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int run = 0; run < 3000; ++run) {
    std::string bytes(next(120), ' ');
    const std::uint32_t word_odds = 2 + next(30);
    for (char& c : bytes) {
      const std::uint32_t r = next(word_odds);
      c = r == 0 ? " .1a\x80\x8A"[next(6)] : static_cast<char>(kA + static_cast<int>(next(4)));
    }
    const Text line(bytes);
    WordList list;
    SplitInput(line, list, store);

    struct Expected {
      std::string text;
      std::uint8_t position;
    };
    std::vector<Expected> expected;
    const std::string cut = bytes.substr(0, std::min<std::size_t>(bytes.size(), 80));
    std::size_t end = cut.size();
    while (end > 0) {
      if (!lettering::IsLetter(static_cast<std::uint8_t>(cut[end - 1]))) {
        --end;
        continue;
      }
      std::size_t start = end;
      while (start > 0 && lettering::IsLetter(static_cast<std::uint8_t>(cut[start - 1]))) --start;
      if (expected.size() < 20) {
        expected.push_back({cut.substr(start, std::min<std::size_t>(end - start, 25)),
                            static_cast<std::uint8_t>(start == 0 ? 2 : start - 1)});
      }
      end = start;
    }
    ASSERT_EQ(list.Count, expected.size()) << run;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto n = static_cast<std::uint8_t>(i + 1);
      ASSERT_EQ(WordAt(list, n), Text(expected[i].text)) << run << " word " << n;
      ASSERT_EQ(WordPosition(list, n), expected[i].position) << run << " word " << n;
    }
  }
}

}  // namespace
}  // namespace natter::talk
