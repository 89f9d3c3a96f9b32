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

MarkerKind KindOfMarker(std::uint8_t marker);

class MarkerRules {
 public:
  enum class State : std::uint8_t { kStart, kTopicOpen, kTopicAnswered };

  State state() const { return state_; }
  // True when a line may begin with `marker` now.
  bool Allowed(std::uint8_t marker) const;
  // Moves on past a line that Allowed accepted.
  void Accept(std::uint8_t marker, bool text_empty);
  // The markers accepted next, in the loader's own order (">" or ":" in
  // front, then "?/- !*", TAB and NUL).
  Text AllowedMarkers() const;

 private:
  State state_ = State::kStart;
};

}  // namespace natter::kb
