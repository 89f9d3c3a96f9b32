/*
 * Sorts a line's first byte into a kind through a 256-entry table, then looks up by the current
 * state whether that kind may come. Allowed only asks; Accept moves the state on without checking,
 * so it must follow a successful Allowed.
 */
#include "kb/marker_rules.h"

#include <array>

namespace natter::kb {
namespace {

constexpr std::array<MarkerKind, 256> MakeKinds() {
  // Value-initialising gives kInvalid, enumerator 0, so a byte not listed below is refused.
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
constexpr std::array<MarkerKind, 256> kKinds = MakeKinds();

struct StateRow {
  bool topic_allowed;
  bool reply_allowed;
};
// Indexed by the number of State, so the rows must keep the enum's order.
constexpr std::array<StateRow, 3> kStates = {{
    {true, false},  // start
    {false, true},  // topic open
    {true, true},   // topic answered
}};

// The markers allowed in every state, in the loader's order.
constexpr char kAlwaysAllowed[] = "?/- !*\t";

}  // namespace

MarkerKind KindOfMarker(std::uint8_t marker) { return kKinds[marker]; }

bool MarkerRules::Allowed(std::uint8_t marker) const {
  const StateRow& row = kStates[static_cast<std::size_t>(state_)];
  switch (kKinds[marker]) {
    case MarkerKind::kInvalid: return false;
    case MarkerKind::kTopic: return row.topic_allowed;
    case MarkerKind::kReply: return row.reply_allowed;
    default: return true;
  }
}

void MarkerRules::Accept(std::uint8_t marker, bool text_empty) {
  // A bare ">" at the start keeps kStart, so a following ":" is still refused.
  if (text_empty) return;
  if (kKinds[marker] == MarkerKind::kTopic) state_ = State::kTopicOpen;
  if (kKinds[marker] == MarkerKind::kReply) state_ = State::kTopicAnswered;
}

Text MarkerRules::AllowedMarkers() const {
  const StateRow& row = kStates[static_cast<std::size_t>(state_)];
  Text t;
  if (row.topic_allowed) t.Append('>');
  if (row.reply_allowed) t.Append(':');
  t += Text(kAlwaysAllowed);
  // NUL would end the C string kAlwaysAllowed early, so it is appended by itself.
  t.Append(0);
  return t;
}

}  // namespace natter::kb
