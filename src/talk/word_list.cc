#include "talk/word_list.h"

#include <algorithm>
#include <span>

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
  const std::size_t size = std::min(input.size(), WordList::kLineMax);
  const std::uint8_t* line = input.data();
  ClearWords(list);
  // From the end of the stored text: each run of letters [start, end) is a
  // word, of which the first 25 bytes are kept. Its position is the length
  // of the text in front of the separator before it (start - 1), or 2 when
  // the run begins the text. The words' index slots are asked for first and
  // looked up after, so that in a large index their waits overlap.
  Text keys[WordList::kMaxWords];
  std::uint32_t hashes[WordList::kMaxWords];
  std::size_t end = size;
  while (end > 0 && list.Count < WordList::kMaxWords) {
    if (!lettering::IsLetter(line[end - 1])) {
      --end;
      continue;
    }
    std::size_t start = end - 1;
    while (start > 0 && lettering::IsLetter(line[start - 1])) --start;
    const std::size_t n = std::min(end - start, WordEntry::kMax);
    WordEntry& entry = list.Words[list.Count];
    entry.Text = Text::FromBytes(line + start, n);
    entry.Position = static_cast<std::uint8_t>(start == 0 ? kStartPosition : start - 1);
    Text& key = keys[list.Count];
    key = entry.Text;
    kb::NormalizeWord(key);
    hashes[list.Count] = store.TopicTree().Hash(key.data(), key.size());
    store.PrefetchTopic(hashes[list.Count]);
    ++list.Count;
    end = start;
  }
  for (std::uint8_t i = 0; i < list.Count; ++i) {
    WordEntry& entry = list.Words[i];
    entry.Topic = store.TopicTree().Find(std::span(keys[i].data(), keys[i].size()), hashes[i]);
    if (entry.Topic != nullptr) list.LastTopic = entry.Topic;
  }
}

const Text& WordAt(const WordList& list, std::uint8_t n) {
  static const Text kNoWord;
  if (n < 1 || n > list.Count) return kNoWord;
  return list.Words[n - 1].Text;
}

std::uint8_t WordPosition(const WordList& list, std::uint8_t n) {
  if (n < 1 || n > list.Count) return 0;
  return list.Words[n - 1].Position;
}

bool NoWords(const WordList& list) { return list.Count == 0; }

const Text& FirstWord(const WordList& list) { return WordAt(list, 1); }

const Text& LastWord(const WordList& list) { return WordAt(list, list.Count); }

}  // namespace natter::talk
