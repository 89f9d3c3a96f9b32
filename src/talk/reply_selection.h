// Reply selection: the program's answer to one line the person typed.
//
// The answer comes from the first source that applies, in a fixed order:
// an echo of the line after the opening cue word, the fixed reply to the
// closing cue word, the repeat replies when the line equals the one before,
// a question about a lone word that names no topic, the replies of the
// topic a word names, a recall of an earlier line or an echo, and the
// general pools. Several choices are made by chance from a generator that
// starts from the same state in every run, so a conversation is
// reproducible. A chance test is made only when the condition in front of
// it holds; a rule that does not apply draws nothing.
//
// A ReplySelector holds what persists between lines (RepeatCount, the
// input history, the generator); the conversation owns one for the run.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "kb/topic_store.h"
#include "platform/platform.h"
#include "talk/input_history.h"
#include "talk/random_draw.h"
#include "talk/word_list.h"

namespace natter::talk {

// The built-in texts of reply selection, in the glyph code. "In front of"
// is stored order: a fragment put in front of a text stands to its left.
struct ReplyTexts {
  Text OpeningCue;       // 3: a word tested against the first word
  Text ClosingCue;       // 2: a word tested against the last kept word
  Text CueReply;         // 8: the reply to the closing cue
  Text RepeatReplyMid;   // 20: the third and fourth repeat in a row
  Text RepeatReplyLate;  // 18: the fifth and every later repeat
  Text SingleWordLead;   // 11, beginning with "...": in front of a lone word
  Text RecallLead;       // 3: a sign, a space, '"': in front of a recalled line
  Text RecallTail;       // 18, beginning '" :': after a recalled line
  Text EchoTail;         // 14, beginning '": ': after an echoed line
};

// Which rule gave a reply, as AnalyzeTalk reports it to a ReplyObserver.
enum class ReplyRule : std::uint8_t {
  kOpeningCue,  // the line without its first word, after the opening cue
  kClosingCue,  // CueReply, after the closing cue
  kRepeat,      // a repeated line: a RepeatReplies pick or a built-in text
  kSingleWord,  // a lone word naming no topic: SingleWordLead or a pick
  kTopic,       // a reply of the topic the line names
  kRecall,      // an earlier line answered from a topic
  kEcho,        // the line itself, quoted
  kDefault,     // a DefaultReplies pick
};

struct ReplyDecision {
  ReplyRule rule = ReplyRule::kDefault;
  // kRepeat and kSingleWord: the reply was picked from their pool, not made
  // from a built-in text.
  bool from_pool = false;
  const kb::TopicNode* topic = nullptr;  // kTopic: the topic that answered
};

// Told of every reply AnalyzeTalk gives and why, for tools that explain a
// conversation; the conversation itself never needs one.
class ReplyObserver {
 public:
  virtual ~ReplyObserver() = default;
  virtual void Replied(const kb::TopicStore& store, const Text& input, const Text& reply,
                       const ReplyDecision& decision) = 0;
};

class ReplySelector {
 public:
  // `p`, `store` and `texts` must outlive the selector. The store's three
  // pools must not be empty (set-up fills them).
  ReplySelector(platform::Platform& p, kb::TopicStore& store, const ReplyTexts& texts)
      : p_(p), store_(store), texts_(texts) {}
  ReplySelector(const ReplySelector&) = delete;
  ReplySelector& operator=(const ReplySelector&) = delete;

  // The reply (cut to 255 bytes) to `input`, whose split `words` holds;
  // `previous` is the line of the last exchange. Updates RepeatCount, the
  // history, the generator and the use count of the reply it picks. A topic
  // without replies ends the program through TalkError with "AnalyzeTalk:
  // topic without responce" (exit code 3).
  Text AnalyzeTalk(const Text& input, const Text& previous, const WordList& words);

  // Tells `observer` (which must outlive the selector; null: nobody) of
  // every reply from now on.
  void SetObserver(ReplyObserver* observer) { observer_ = observer; }

  void ClearHistory() { history_.ClearHistory(); }
  bool HistoryEmpty() const { return history_.HistoryEmpty(); }

  std::uint8_t RepeatCount() const { return repeat_count_; }
  const InputHistory& History() const { return history_; }
  RandomGenerator& Generator() { return generator_; }

 private:
  Text Pick(kb::ResponceNode* list);
  Text Repeat();
  Text Select(const Text& input, const Text& previous, const WordList& words,
              ReplyDecision* decision);

  platform::Platform& p_;
  kb::TopicStore& store_;
  const ReplyTexts& texts_;
  InputHistory history_;
  std::uint8_t repeat_count_ = 0;  // wraps from 255 to 0
  RandomGenerator generator_;
  ReplyObserver* observer_ = nullptr;
};

}  // namespace natter::talk
