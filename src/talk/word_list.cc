#include "talk/word_list.h"

#include "kb/normalize.h"
#include "lettering/glyph_code.h"

namespace natter::talk {

namespace {
// The position recorded for a word that begins the stored text, where no
// separator stands in front of it.
constexpr std::uint8_t kStartPosition = 2;
}  // namespace

void ClearWords(WordList& list) {
  list.Count = 0;
  list.LastTopic = nullptr;
}

void AddWord(WordList& list, const Text& word, std::uint8_t position,
             const kb::TopicStore& store) {
  if (list.Count >= WordList::kMaxWords) return;
  WordEntry& entry = list.Words[list.Count++];
  entry.Text = word;
  entry.Text.Cut(WordEntry::kMax);
  entry.Position = position;
  Text key = entry.Text;
  kb::NormalizeWord(key);
  entry.Topic = store.FindTopic(key);
  if (entry.Topic != nullptr) list.LastTopic = entry.Topic;
}

void SplitInput(const Text& input, WordList& list, const kb::TopicStore& store) {
  Text line = input;
  line.Cut(WordList::kLineMax);
  ClearWords(list);
  Text word;
  // i is the 1-based index of the stored character, from the end.
  for (std::size_t i = line.size(); i >= 1; --i) {
    const std::uint8_t c = line[i - 1];
    if (lettering::IsLetter(c)) {
      word = Text().Append(c) + word;
      word.Cut(WordEntry::kMax);
    } else if (!word.empty()) {
      AddWord(list, word, static_cast<std::uint8_t>(i - 1), store);
      word.clear();
    }
  }
  if (!word.empty()) AddWord(list, word, kStartPosition, store);
}

Text WordAt(const WordList& list, std::uint8_t n) {
  if (n < 1 || n > list.Count) return Text();
  return list.Words[n - 1].Text;
}

std::uint8_t WordPosition(const WordList& list, std::uint8_t n) {
  if (n < 1 || n > list.Count) return 0;
  return list.Words[n - 1].Position;
}

bool NoWords(const WordList& list) { return list.Count == 0; }

Text FirstWord(const WordList& list) { return WordAt(list, 1); }

Text LastWord(const WordList& list) { return WordAt(list, list.Count); }

}  // namespace natter::talk
