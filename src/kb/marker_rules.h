// MarkerRules: what each line marker of a knowledge base means, and which
// markers the next line may begin with.
//
// A file begins in the start state, where a topic line (">") may come but no
// reply (":"); a topic line with text opens its topic, which then needs at
// least one reply line before the next topic line; a reply line with text
// answers it, after which both may come. Pool replies ("?", "*", "!") and
// comments ("/", "-", space, TAB, NUL) are allowed everywhere and never
// change the state; a line whose text is empty never changes it either.
// Every other first byte, the line end of an empty line included, is an
// error. The rules start afresh with every file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cmdline/text.h"

namespace natter::kb {

enum class MarkerKind : std::uint8_t {
  kInvalid,
  kTopic,       // ">": the text is a keyword
  kReply,       // ":": a reply to the current topic
  kDefault,     // "?": DefaultReplies
  kRepeat,      // "*": RepeatReplies
  kSingleWord,  // "!": SingleWordReplies
  kComment,     // "/", "-", space, TAB, NUL
};

// The tables behind the rules: here, so that the loader's checks of every
// line are inlined.
namespace marker_tables {

constexpr std::array<MarkerKind, 256> MakeKinds() {
  std::array<MarkerKind, 256> k{};  // kInvalid
  k['>'] = MarkerKind::kTopic;
  k[':'] = MarkerKind::kReply;
  k['?'] = MarkerKind::kDefault;
  k['*'] = MarkerKind::kRepeat;
  k['!'] = MarkerKind::kSingleWord;
  k['/'] = MarkerKind::kComment;
  k['-'] = MarkerKind::kComment;
  k[' '] = MarkerKind::kComment;
  k['\t'] = MarkerKind::kComment;
  k[0] = MarkerKind::kComment;
  return k;
}
inline constexpr std::array<MarkerKind, 256> kKinds = MakeKinds();

struct StateRow {
  bool topic_allowed;
  bool reply_allowed;
};
inline constexpr std::array<StateRow, 3> kStates = {{
    {true, false},  // start
    {false, true},  // topic open
    {true, true},   // topic answered
}};

}  // namespace marker_tables

inline MarkerKind KindOfMarker(std::uint8_t marker) { return marker_tables::kKinds[marker]; }

class MarkerRules {
 public:
  enum class State : std::uint8_t { kStart, kTopicOpen, kTopicAnswered };

  State state() const { return state_; }
  // True when a line may begin with `marker` now.
  bool Allowed(std::uint8_t marker) const {
    const marker_tables::StateRow& row = marker_tables::kStates[static_cast<std::size_t>(state_)];
    switch (KindOfMarker(marker)) {
      case MarkerKind::kInvalid: return false;
      case MarkerKind::kTopic: return row.topic_allowed;
      case MarkerKind::kReply: return row.reply_allowed;
      default: return true;
    }
  }
  // Moves on past a line that Allowed accepted.
  void Accept(std::uint8_t marker, bool text_empty) {
    if (text_empty) return;
    if (KindOfMarker(marker) == MarkerKind::kTopic) state_ = State::kTopicOpen;
    if (KindOfMarker(marker) == MarkerKind::kReply) state_ = State::kTopicAnswered;
  }
  // The markers accepted next, in the loader's own order (">" or ":" in
  // front, then "?/- !*", TAB and NUL).
  Text AllowedMarkers() const;

 private:
  State state_ = State::kStart;
};

}  // namespace natter::kb
