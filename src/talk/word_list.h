// WordList: the words of the line the person typed last, in reading order.
//
// A glyph-code line is stored in screen order and read from right to left,
// so its first word is the last word of the stored text. SplitInput scans
// the stored text from its end: entry 1 is the first word in reading order.
// At most 20 words are kept (the first 20 in reading order), each cut to 25
// letters, each with the position of the separator in front of it and the
// topic its normalised form names. Only glyph-code letters make words;
// ASCII, digits, spaces and signs all separate them.
//
// Topic references point into the store, which lives for the whole run; the
// list owns nothing. Every line overwrites it.
#pragma once

#include <array>
#include <cstdint>

#include "base/text.h"
#include "kb/nodes.h"
#include "kb/topic_store.h"

namespace natter::talk {

struct WordEntry {
  static constexpr std::size_t kMax = 25;

  natter::Text Text;                 // the word as typed, not normalised
  // The length of the stored text in front of the separator that precedes
  // the word; 2 for a word that begins the stored text.
  std::uint8_t Position = 0;
  kb::TopicNode* Topic = nullptr;    // the topic the normalised word names
};

struct WordList {
  static constexpr std::uint8_t kMaxWords = 20;
  // Lines are cut to this many bytes before they are split.
  static constexpr std::size_t kLineMax = 80;

  std::array<WordEntry, kMaxWords> Words{};  // Words[n - 1] is entry n
  std::uint8_t Count = 0;
  // The Topic of the highest-numbered entry that has one, or null.
  kb::TopicNode* LastTopic = nullptr;
};

// Fills `list` from `line` (cut to 80 bytes), looking each word up in
// `store`.
void SplitInput(const Text& line, WordList& list, const kb::TopicStore& store);
void ClearWords(WordList& list);
// Appends the word as entry Count + 1 and looks its normal form up; when
// the list already holds 20 words it does nothing.
void AddWord(WordList& list, const Text& word, std::uint8_t position, const kb::TopicStore& store);

// Entry n (counted from 1): its text, empty past Count; its position, 0
// past Count. The text lives as long as the list holds the entry.
const Text& WordAt(const WordList& list, std::uint8_t n);
std::uint8_t WordPosition(const WordList& list, std::uint8_t n);
bool NoWords(const WordList& list);
// The first word in reading order (entry 1) and the last kept one (entry
// Count); empty when the list is.
const Text& FirstWord(const WordList& list);
const Text& LastWord(const WordList& list);

}  // namespace natter::talk
