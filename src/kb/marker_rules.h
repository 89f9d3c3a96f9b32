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

#include "base/text.h"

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
  bool Allowed(std::uint8_t marker) const { return AllowedKind(KindOfMarker(marker)); }
  // Moves on past a line that Allowed accepted.
  void Accept(std::uint8_t marker, bool text_empty) {
    if (text_empty) return;
    if (KindOfMarker(marker) == MarkerKind::kTopic) state_ = State::kTopicOpen;
    if (KindOfMarker(marker) == MarkerKind::kReply) state_ = State::kTopicAnswered;
  }
  // Allowed and Accept in one step, for a line of kind `kind`: false, and
  // nothing changed, when the line may not come now.
  bool Step(MarkerKind kind, bool text_empty) {
    const std::uint8_t next =
        kSteps[static_cast<std::size_t>(state_)][static_cast<std::size_t>(kind)];
    if (next == kRefused) return false;
    if (!text_empty) state_ = static_cast<State>(next);
    return true;
  }
  // The markers accepted next, in the loader's own order (">" or ":" in
  // front, then "?/- !*", TAB and NUL).
  Text AllowedMarkers() const;

 private:
  static constexpr std::uint8_t kRefused = 0xFF;
  static constexpr std::size_t kKindCount = static_cast<std::size_t>(MarkerKind::kComment) + 1;
  // For each state and kind of line: the state after such a line with text
  // (Accept's rule), or kRefused where Allowed says no.
  static constexpr std::array<std::array<std::uint8_t, kKindCount>, 3> MakeSteps() {
    std::array<std::array<std::uint8_t, kKindCount>, 3> t{};
    for (std::size_t st = 0; st < 3; ++st) {
      MarkerRules r;
      r.state_ = static_cast<State>(st);
      for (std::size_t k = 0; k < kKindCount; ++k) {
        const auto kind = static_cast<MarkerKind>(k);
        std::uint8_t next = static_cast<std::uint8_t>(st);
        if (kind == MarkerKind::kTopic) next = static_cast<std::uint8_t>(State::kTopicOpen);
        if (kind == MarkerKind::kReply) next = static_cast<std::uint8_t>(State::kTopicAnswered);
        t[st][k] = r.AllowedKind(kind) ? next : kRefused;
      }
    }
    return t;
  }
  constexpr bool AllowedKind(MarkerKind kind) const {
    const marker_tables::StateRow& row = marker_tables::kStates[static_cast<std::size_t>(state_)];
    switch (kind) {
      case MarkerKind::kInvalid: return false;
      case MarkerKind::kTopic: return row.topic_allowed;
      case MarkerKind::kReply: return row.reply_allowed;
      default: return true;
    }
  }
  static const std::array<std::array<std::uint8_t, kKindCount>, 3> kSteps;

  State state_ = State::kStart;
};

inline constexpr std::array<std::array<std::uint8_t, MarkerRules::kKindCount>, 3>
    MarkerRules::kSteps = MarkerRules::MakeSteps();

}  // namespace natter::kb
