#include "talk/reply_selection.h"

#include <cassert>

#include "platform/fatal.h"

namespace natter::talk {

namespace {
// Chance(1, n) of each rule: one in three for the cue words and the lone
// word, one in five for the recall and the echo.
constexpr std::int16_t kCueOdds = 3;
constexpr std::int16_t kSingleWordOdds = 3;
constexpr std::int16_t kRecallOdds = 5;
constexpr std::int16_t kEchoOdds = 5;
}  // namespace

Text ReplySelector::Pick(kb::ResponceNode* list) {
  kb::ResponceNode* node = kb::PickLeastUsed(list);
  assert(node != nullptr);  // set-up leaves no pool empty
  return node->Text.ToText();
}

Text ReplySelector::Repeat() {
  Text reply;
  if (repeat_count_ <= 1) {
    reply = Pick(store_.RepeatReplies());
  } else if (repeat_count_ <= 3) {
    reply = texts_.RepeatReplyMid;
  } else {
    reply = texts_.RepeatReplyLate;
  }
  ++repeat_count_;
  return reply;
}

Text ReplySelector::AnalyzeTalk(const Text& input, const Text& previous, const WordList& words) {
  ReplyDecision decision;
  Text reply = Select(input, previous, words, &decision);
  if (decision.rule != ReplyRule::kRepeat) repeat_count_ = 0;
  if (observer_ != nullptr) observer_->Replied(store_, input, reply, decision);
  return reply;
}

// The rules in their order; each that answers says so in *decision.
Text ReplySelector::Select(const Text& input, const Text& previous, const WordList& words,
                           ReplyDecision* decision) {
  auto decided = [decision](ReplyRule rule, bool from_pool = false) {
    decision->rule = rule;
    decision->from_pool = from_pool;
  };
  if (FirstWord(words) == texts_.OpeningCue && generator_.Chance(1, kCueOdds)) {
    // The line without its first word: the stored text in front of the
    // separator that precedes that word.
    decided(ReplyRule::kOpeningCue);
    return input.Sub(0, WordPosition(words, 1));
  }
  if (LastWord(words) == texts_.ClosingCue && generator_.Chance(1, kCueOdds)) {
    decided(ReplyRule::kClosingCue);
    return texts_.CueReply;
  }
  if (input == previous) {
    decided(ReplyRule::kRepeat, repeat_count_ <= 1);
    return Repeat();
  }
  if (words.Count == 1 && words.LastTopic == nullptr) {
    if (generator_.Chance(1, kSingleWordOdds)) {
      decided(ReplyRule::kSingleWord);
      return texts_.SingleWordLead + WordAt(words, 1);
    }
    decided(ReplyRule::kSingleWord, true);
    return Pick(store_.SingleWordReplies());
  }
  if (words.LastTopic != nullptr) {
    history_.PushHistory(input);
    kb::ResponceNode* node = kb::PickLeastUsed(words.LastTopic->Responces);
    if (node == nullptr) platform::TalkError(p_, Text("AnalyzeTalk: topic without responce"));
    decided(ReplyRule::kTopic);
    decision->topic = words.LastTopic;
    return node->Text.ToText();
  }
  if (!history_.HistoryEmpty() && generator_.Chance(1, kRecallOdds)) {
    decided(ReplyRule::kRecall);
    return texts_.RecallLead + history_.OldestHistory() + texts_.RecallTail;
  }
  if (generator_.Chance(1, kEchoOdds)) {
    decided(ReplyRule::kEcho);
    return Text("\"") + input + texts_.EchoTail;
  }
  decided(ReplyRule::kDefault, true);
  return Pick(store_.DefaultReplies());
}

}  // namespace natter::talk
