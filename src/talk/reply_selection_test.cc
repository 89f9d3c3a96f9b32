/*
 * Runs scripted conversations through a real topic store and checks the replies together with the
 * state they leave behind. A typed line is first split into words against the store, because the
 * split finds the topic that AnalyzeTalk reads, and the caller hands over the line before it,
 * which decides whether the line is a repeat. The two table tests build a new store and selector
 * per case, so use counts, history and draws start afresh. The generator starts from a fixed
 * state, which lets a case choose its chance results by skipping draws.
 */
#include "talk/reply_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kb/normalize.h"
#include "platform/memory_platform.h"
#include "talk/talk_test_texts.h"

namespace natter::talk {
namespace {

// Two topics (سلام: R1 R2, کتاب: K1) and two replies in each pool
// (defaults D1 D2, repeats P1 P2, single words S1 S2).
void FillStore(kb::TopicStore& store) {
  // R1 is added before R2 and the expected replies rely on it: with equal use counts the earlier
  // reply comes first, so the topic answers R1, R2, R1.
  AddTopic(store, "سلام", {Text("R1"), Text("R2")});
  AddTopic(store, "کتاب", {Text("K1")});
  for (const char* r : {"D1", "D2"}) store.AppendResponce(Text(r), kb::Pool::kDefault);
  for (const char* r : {"P1", "P2"}) store.AppendResponce(Text(r), kb::Pool::kRepeat);
  for (const char* r : {"S1", "S2"}) store.AppendResponce(Text(r), kb::Pool::kSingleWord);
}

class ReplySelectionTest : public ::testing::Test {
 protected:
  // The topic without replies is added here and not in FillStore, so the table tests, which build
  // their own stores, cannot run into the fatal error it causes.
  ReplySelectionTest() {
    FillStore(store_);
    AddTopic(store_, "خالی", {});
  }

  // Splits against the same store_ the selector uses, since words_ carries a pointer to the topic
  // found. The previous line is not remembered between calls; passing the same text twice is how a
  // test makes a repeat.
  Text Answer(const Text& input, const Text& previous) {
    SplitInput(input, words_, store_);
    return selector_.AnalyzeTalk(input, previous, words_);
  }

  // The order of these members matters: they are constructed from top to bottom, and selector_
  // keeps references to p_, store_ and texts_, so it has to come after them.
  platform::MemoryPlatform p_;
  kb::TopicStore store_{p_};
  const ReplyTexts texts_ = FixtureReplyTexts();
  ReplySelector selector_{p_, store_, texts_};
  WordList words_;
};

// One scripted exchange: the line typed (Persian) and the reply expected.
struct Exchange {
  std::string input;
  Text reply;
  // The count is raised after the reply is chosen: P1 goes with 1, the first RepeatReplyMid with 3
  // and the first RepeatReplyLate with 5.
  int repeat_count;  // RepeatCount afterwards
};

TEST_F(ReplySelectionTest, ScriptedExchanges) {
  // The selectors below keep a reference to these texts, so they live outside the loop.
  const ReplyTexts t = FixtureReplyTexts();
  const Text echo_line = G("هوا سرد است");
  // Draws from the start succeed for Chance(1, 3) in the pattern
  // T F T T F T T T T T F T F T F | F F F T F ..., for Chance(1, 5) as
  // T F F F F F T F T ...
  struct {
    const char* name;
    // Picks the place in the fixed sequence. With skip 5 the next draws are 4017 and 885: the
    // first is no multiple of 5, so the recall is lost, and the second is one, so the echo
    // answers.
    int skip;  // draws made before the first exchange
    std::vector<Exchange> exchanges;
    // Recall and echo draw separately, and recall draws only when the history holds a line. A
    // default reply to a line without cue words thus costs one draw with an empty history and two
    // otherwise.
    int draws;  // draws made by the exchanges together
    // Only topic answers add a line, and three are kept. Four topic lines before a recall leave 3,
    // and the recalled one is the second line typed.
    int history;  // lines in the history afterwards
  } cases[] = {
      {"first line, two words, no topic: the echo", 0,
       {{"هوا سرد است", Text("\"") + echo_line + t.EchoTail, 0}}, 1, 0},
      {"echo lost: a default reply", 1, {{"هوا سرد است", Text("D1"), 0}}, 1, 0},
      {"defaults come in turn", 1,
       {{"هوا سرد است", Text("D1"), 0}, {"باران می بارد", Text("D2"), 0},
        {"هوا سرد است", Text("D1"), 0}},
       3, 0},
      {"opening cue: the line without its first word", 0,
       {{"چون هوا سرد است", echo_line, 0}}, 1, 0},
      {"opening cue alone: the first two stored characters", 0,
       {{"چون", G("چون").Sub(0, 2), 0}}, 1, 0},
      {"opening cue lost: the topic answers", 1, {{"چون سلام", Text("R1"), 0}}, 1, 1},
      {"closing cue", 0, {{"خوب است نه", t.CueReply, 0}}, 1, 0},
      {"closing cue lost, echo lost: a default", 1, {{"خوب است نه", Text("D1"), 0}}, 2, 0},
      {"the closing cue is the last word only", 0,
       {{"نه خوب است", Text("\"") + G("نه خوب است") + t.EchoTail, 0}}, 1, 0},
      {"lone word without a topic", 0,
       {{"باران", t.SingleWordLead + G("باران"), 0}}, 1, 0},
      {"lone word, chance lost: the single-word pool, then the lead", 1,
       {{"باران", Text("S1"), 0}, {"برف", t.SingleWordLead + G("برف"), 0}}, 2, 0},
      {"topics draw nothing and answer in turn", 0,
       {{"سلام", Text("R1"), 0}, {"کتاب", Text("K1"), 0},
        {"سلام دوست", Text("R2"), 0}, {"دوست سلام", Text("R1"), 0}},
       0, 3},
      {"the last topic word in reading order wins", 0,
       {{"سلام و کتاب", Text("K1"), 0}}, 0, 1},
      {"a repeated line: pool, pool, mid, mid, late, late", 0,
       {{"سلام دوست", Text("R1"), 0}, {"سلام دوست", Text("P1"), 1},
        {"سلام دوست", Text("P2"), 2}, {"سلام دوست", t.RepeatReplyMid, 3},
        {"سلام دوست", t.RepeatReplyMid, 4}, {"سلام دوست", t.RepeatReplyLate, 5},
        {"سلام دوست", t.RepeatReplyLate, 6}, {"کتاب", Text("K1"), 0}},
       0, 2},
      {"a cue answer resets the repeat count", 15,
       {{"سلام نه", Text("R1"), 0}, {"سلام نه", Text("P1"), 1},
        {"سلام نه", Text("P2"), 2}, {"سلام نه", t.CueReply, 0},
        {"سلام نه", Text("P1"), 1}},
       5, 1},
      {"recall of the oldest of three topic lines", 0,
       {{"سلام", Text("R1"), 0}, {"کتاب", Text("K1"), 0},
        {"سلام دوست", Text("R2"), 0}, {"کتاب خوب", Text("K1"), 0},
        {"هوا سرد است", t.RecallLead + G("کتاب") + t.RecallTail, 0}},
       1, 3},
      {"recall with one line held", 0,
       {{"سلام", Text("R1"), 0},
        {"هوا سرد است", t.RecallLead + G("سلام") + t.RecallTail, 0}},
       1, 1},
      {"recall lost, then the echo", 5,
       {{"سلام", Text("R1"), 0},
        {"هوا سرد است", Text("\"") + echo_line + t.EchoTail, 0}},
       2, 1},
      {"recall and echo lost: a default", 1,
       {{"سلام", Text("R1"), 0}, {"هوا سرد است", Text("D1"), 0}}, 2, 1},
  };
  for (const auto& c : cases) {
    platform::MemoryPlatform p;
    kb::TopicStore store(p);
    FillStore(store);
    ReplySelector selector(p, store, t);
    // Makes the expected number of draws beside the selector. The state depends on the number of
    // draws alone, so comparing the two states at the end reveals a chance test too many or too
    // few, even where the replies agree.
    RandomGenerator reference;
    for (int i = 0; i < c.skip; ++i) {
      selector.Generator().RandomDraw(10000);
      reference.RandomDraw(10000);
    }
    WordList words;
    // Differs from the first line of each case, which would otherwise be taken for a repeat.
    Text previous = G("خداحافظ");
    for (std::size_t i = 0; i < c.exchanges.size(); ++i) {
      const Exchange& e = c.exchanges[i];
      const Text input = G(e.input);
      SplitInput(input, words, store);
      EXPECT_EQ(selector.AnalyzeTalk(input, previous, words).str(), e.reply.str())
          << c.name << ", line " << i + 1;
      EXPECT_EQ(selector.RepeatCount(), e.repeat_count) << c.name << ", line " << i + 1;
      previous = input;
    }
    for (int i = 0; i < c.draws; ++i) reference.RandomDraw(10000);
    EXPECT_EQ(selector.Generator().GeneratorState(), reference.GeneratorState()) << c.name;
    EXPECT_EQ(selector.History().Count, c.history) << c.name;
  }
}

// Records what AnalyzeTalk reports.
class DecisionLog : public ReplyObserver {
 public:
  // Copies what it is given, because the reply and the decision are locals of AnalyzeTalk and end
  // with that call. The topic pointer inside the decision still points into the store.
  void Replied(const kb::TopicStore&, const Text& input, const Text& reply,
               const ReplyDecision& d) override {
    inputs.push_back(input);
    replies.push_back(reply);
    decisions.push_back(d);
  }
  // The vectors grow together, so the last entries of all three describe the same reply.
  std::vector<Text> inputs, replies;
  std::vector<ReplyDecision> decisions;
};

TEST(ReplyObserverTest, IsToldTheRuleThatGaveEachReply) {
  const ReplyTexts t = FixtureReplyTexts();
  struct Step {
    const char* input;
    ReplyRule rule;
    // Refers to the repeat, single-word and default pools; a topic reply is picked from a list too
    // but reports false. For repeats it follows the count before the reply: 0 and 1 give true, 2
    // gives false.
    bool from_pool;
    const char* topic;  // the keyword of the topic that answered, or null
  };
  // Draws as in ScriptedExchanges: the first chance test of a run succeeds,
  // the second fails.
  struct {
    const char* name;
    int skip;
    std::vector<Step> steps;
  } cases[] = {
      {"echo, then a default", 0,
       {{"هوا سرد است", ReplyRule::kEcho, false, nullptr},
        {"باران می بارد", ReplyRule::kDefault, true, nullptr}}},
      {"opening cue", 0, {{"چون هوا سرد است", ReplyRule::kOpeningCue, false, nullptr}}},
      {"closing cue", 0, {{"خوب است نه", ReplyRule::kClosingCue, false, nullptr}}},
      {"lone word: lead, then the pool", 0,
       {{"باران", ReplyRule::kSingleWord, false, nullptr},
        {"برف", ReplyRule::kSingleWord, true, nullptr}}},
      {"topic, then its repeats: pool, pool, built-in", 0,
       {{"سلام دوست", ReplyRule::kTopic, false, "سلام"},
        {"سلام دوست", ReplyRule::kRepeat, true, nullptr},
        {"سلام دوست", ReplyRule::kRepeat, true, nullptr},
        {"سلام دوست", ReplyRule::kRepeat, false, nullptr},
        {"کتاب", ReplyRule::kTopic, false, "کتاب"}}},
      {"recall", 0,
       {{"سلام", ReplyRule::kTopic, false, "سلام"},
        {"هوا سرد است", ReplyRule::kRecall, false, nullptr}}},
  };
  for (const auto& c : cases) {
    platform::MemoryPlatform p;
    kb::TopicStore store(p);
    FillStore(store);
    ReplySelector selector(p, store, t);
    DecisionLog log;
    // Set before the first line, so that the number of decisions can be compared with the number
    // of steps at the end.
    selector.SetObserver(&log);
    for (int i = 0; i < c.skip; ++i) selector.Generator().RandomDraw(10000);
    WordList words;
    Text previous = G("خداحافظ");
    for (const Step& step : c.steps) {
      const Text input = G(step.input);
      SplitInput(input, words, store);
      const Text reply = selector.AnalyzeTalk(input, previous, words);
      previous = input;
      // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
      ASSERT_FALSE(log.decisions.empty()) << c.name;
      const ReplyDecision& d = log.decisions.back();
      EXPECT_EQ(log.inputs.back(), input) << c.name << ": " << step.input;
      EXPECT_EQ(log.replies.back(), reply) << c.name << ": " << step.input;
      EXPECT_EQ(d.rule, step.rule) << c.name << ": " << step.input;
      EXPECT_EQ(d.from_pool, step.from_pool) << c.name << ": " << step.input;
      if (step.topic == nullptr) {
        EXPECT_EQ(d.topic, nullptr) << c.name << ": " << step.input;
      } else {
        Text key = G(step.topic);
        // The keyword is normalized before the lookup; the check then compares node addresses, not
        // texts.
        kb::NormalizeWord(key);
        EXPECT_EQ(d.topic, store.FindTopic(key)) << c.name << ": " << step.input;
      }
    }
    EXPECT_EQ(log.decisions.size(), c.steps.size()) << c.name;
  }
}

// The line names a topic, but the repeat rule is tested before the topic rule and answers every
// time.
TEST_F(ReplySelectionTest, RepeatCountWrapsAfter255Repeats) {
  const Text line = G("سلام دوست");
  // Equal to the line from the start, so the very first call counts as a repeat and 255 calls give
  // exactly 255.
  Text previous = line;
  for (int i = 0; i < 255; ++i) Answer(line, previous);
  EXPECT_EQ(selector_.RepeatCount(), 255);
  // This call still sees 255, which is above 3, and so gets the late reply; the 8-bit count
  // becomes 0 afterwards.
  EXPECT_EQ(Answer(line, previous), texts_.RepeatReplyLate);
  EXPECT_EQ(selector_.RepeatCount(), 0);
  // From 0 again: the repeat pool answers.
  EXPECT_EQ(Answer(line, previous).str(), "P1");
  EXPECT_EQ(selector_.RepeatCount(), 1);
  EXPECT_EQ(selector_.History().Count, 0);  // repeats never reach the topic
}

// Clearing the history empties only the lines held. StartTalk clears it at its start, so a
// selector used again carries its repeat count into the next conversation.
TEST_F(ReplySelectionTest, RepeatCountSurvivesClearHistory) {
  const Text line = G("سلام");
  Answer(line, line);
  Answer(line, line);
  selector_.ClearHistory();
  EXPECT_EQ(selector_.RepeatCount(), 2);
}

TEST_F(ReplySelectionTest, ATopicWithoutRepliesEndsWithExitCode3) {
  // Stays -1 if no ExitRequest is thrown, so a call that simply returns fails the check for 3.
  int code = -1;
  try {
    // The previous line differs and the word names a topic, so neither the repeat nor the
    // lone-word rule answers before the empty reply list is reached.
    Answer(G("خالی"), G("خداحافظ"));
  } catch (const platform::ExitRequest& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 3);
  EXPECT_EQ(p_.TrimmedRow(2), " TalkError: AnalyzeTalk: topic without responce");
}

TEST(InputHistoryTest, HoldsTheLastThreeNewestFirst) {
  InputHistory h;
  EXPECT_TRUE(h.HistoryEmpty());
  h.PushHistory(Text("one"));
  EXPECT_EQ(h.OldestHistory(), Text("one"));
  h.PushHistory(Text("two"));
  h.PushHistory(Text("three"));
  EXPECT_EQ(h.OldestHistory(), Text("one"));
  // The fourth push drops "one": the lines are now four, three, two, and the count stays at 3.
  h.PushHistory(Text("four"));
  EXPECT_EQ(h.Count, 3);
  EXPECT_EQ(h.OldestHistory(), Text("two"));
  EXPECT_EQ(h.Lines[0], Text("four"));
  h.PushHistory(Text(std::string(100, 'x')));
  // A held line is cut to 80 bytes, so a recall of a longer line quotes only its first 80.
  EXPECT_EQ(h.Lines[0].size(), 80u);
  h.ClearHistory();
  EXPECT_TRUE(h.HistoryEmpty());
  h.PushHistory(Text("five"));
  EXPECT_EQ(h.OldestHistory(), Text("five"));  // stale lines are not read
}

}  // namespace
}  // namespace natter::talk
