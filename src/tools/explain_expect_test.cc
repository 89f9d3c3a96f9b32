/*
 * Checks the parsing of expectations and the verdicts drawn from them, without running a
 * conversation. The checker tests build a small topic store in memory, call Check by hand with
 * made-up outcomes, and compare the whole report text, so wording, order and totals are all fixed
 * here. The store must be filled before Check is called, because the expected keyword is looked up
 * at that moment.
 */
#include "tools/explain_expect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kb/get_db.h"
#include "lettering/persian_text.h"
#include "platform/memory_platform.h"
#include "tools/inflection.h"

namespace natter::tools {
namespace {

TEST(ParseExpectations, CasesCommentsAndErrors) {
  std::vector<Expectation> cases;
  std::string error;
  // One input mixes the accepted variations: a byte order mark, a comment, a blank line, both
  // kinds of line end, and spaces around the expected part.
  ASSERT_TRUE(ParseExpectations(
      "\xEF\xBB\xBF# everyday lines\n\nسلام خوبی؟\ttopic:خوبی\r\nامروز هوا سرده\t none \n"
      "خستم\ttopic: خسته \nخستی؟\ttopic:خسته+\n",
      &cases, &error))
      << error;
  ASSERT_EQ(cases.size(), 4u);
  EXPECT_EQ(cases[0].line, 3u);
  EXPECT_EQ(cases[0].input, "سلام خوبی؟");
  EXPECT_FALSE(cases[0].none);
  EXPECT_EQ(cases[0].keyword, "خوبی");
  EXPECT_TRUE(cases[1].none);
  // Spaces between "topic:" and the keyword are dropped, as are those after it.
  EXPECT_EQ(cases[2].keyword, "خسته");
  // The stem's "+" has been taken off, leaving the same keyword as the case before.
  EXPECT_EQ(cases[3].keyword, "خسته");

  static const struct {
    const char* bytes;
    const char* error;
  } bad[] = {
      {"سلام\n", "1: no TAB between the input and what is expected"},
      {"# x\nسلام\ttopic:\n", "2: expected \"topic:KEYWORD\" or \"none\", not \"topic:\""},
      {"سلام\tسلام\n", "1: expected \"topic:KEYWORD\" or \"none\", not \"سلام\""},
  };
  for (const auto& b : bad) {
    std::vector<Expectation> c;
    EXPECT_FALSE(ParseExpectations(b.bytes, &c, &error)) << b.bytes;
    EXPECT_EQ(error, b.error);
  }
}

// Takes the same route as the checker's own lookup, through glyphs to the normalised keyword, so
// topics inserted under it can be found.
Text Keyword(std::string_view utf8) {
  return kb::TopicKeyword(Text(lettering::LogicalToGlyph(utf8).glyphs));
}

// Report writes to a stdio stream, so its text is caught in a temporary file and read back.
std::string Reported(const ExpectationChecker& checker, bool* all_passed) {
  std::FILE* f = std::tmpfile();
  *all_passed = checker.Report(f);
  // A stream that was written to must be repositioned before it is read.
  std::rewind(f);
  std::string out;
  // `c` is an int so that EOF stays distinct from every byte value, which matters for UTF-8 text.
  for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
  std::fclose(f);
  return out;
}

TEST(ExpectationChecker, ATopicPassesForEveryKeywordOfItsGroup) {
  platform::MemoryPlatform p;
  kb::TopicStore store(p);
  // خسته and خستم were one group: equal replies. کسل has replies of its own.
  for (const char* k : {"خسته", "خستم"}) {
    kb::TopicNode* t = store.InsertTopic(Keyword(k));
    store.AppendResponce(Text("R1"), t);
    store.AppendResponce(Text("R2"), t);
  }
  kb::TopicNode* other = store.InsertTopic(Keyword("کسل"));
  // The same first reply as the group's, but no second one: a comparison that stopped at the first
  // reply would wrongly take the two topics for equal.
  store.AppendResponce(Text("R1"), other);
  const kb::TopicNode* khastam = store.FindTopic(Keyword("خستم"));

  ExpectationChecker checker(
      "t.tsv", {{1, "خستم", false, "خسته"},   // same group: passes
                {2, "کسلم", false, "خسته"},   // another topic: fails
                {3, "هوا", true, ""},         // no topic: passes
                {4, "خستم", true, ""},        // a topic answered: fails
                {5, "؟", false, "خسته"},      // no words: fails
                {6, "خستم", false, "نیست"},   // a keyword nobody defines: fails
                {7, "بعدی", true, ""}});      // never reached: fails
  EXPECT_EQ(checker.TypedLines(), "خستم\nکسلم\nهوا\nخستم\n؟\nخستم\nبعدی\n");
  checker.Check(0, &store, khastam, "topic", "خستم", "a.kb:3", "R1");
  checker.Check(1, &store, other, "topic", "کسل", "a.kb:9", "R1");
  checker.Check(2, &store, nullptr, "pool:!", "", "", "D1");
  checker.Check(3, &store, khastam, "topic", "خستم", "a.kb:3", "R2");
  // A null store stands for a line without words, which fails when a topic is expected.
  checker.Check(4, nullptr, nullptr, "dropped", "", "", "");
  // A topic did answer, yet the case fails because its expected keyword is in no topic of the
  // store.
  checker.Check(5, &store, khastam, "topic", "خستم", "a.kb:3", "R1");
  bool passed = true;
  // Index 6 was never checked, so its failure comes after the four recorded by Check: 2 passed
  // plus 5 failed make the 7 cases.
  EXPECT_EQ(Reported(checker, &passed),
            "t.tsv:2: کسلم: expected topic:خسته, got topic کسل (a.kb:9): R1\n"
            "t.tsv:4: خستم: expected no topic, got topic خستم (a.kb:3): R2\n"
            "t.tsv:5: ؟: expected topic:خسته; the line has no words, got dropped\n"
            "t.tsv:6: خستم: expected topic:نیست, which no knowledge base defines, got topic "
            "خستم (a.kb:3): R1\n"
            "t.tsv:7: بعدی: not reached; the conversation had ended\n"
            "2 passed, 5 failed\n");
  EXPECT_FALSE(passed);

  ExpectationChecker clean("t.tsv", {{1, "خستم", false, "خسته"}});
  clean.Check(0, &store, khastam, "topic", "خستم", "a.kb:3", "R1");
  EXPECT_EQ(Reported(clean, &passed), "1 passed, 0 failed\n");
  EXPECT_TRUE(passed);
}

// A verb stem line makes no topic of the stem itself, only of its forms:
// topic:می‌دو names them, as topic:خسته names the forms of >خسته+.
TEST(ExpectationChecker, AVerbStemNamesTheTopicOfItsForms) {
  platform::MemoryPlatform p;
  kb::TopicStore store(p);
  // Every form becomes a topic node of its own; only their equal replies make them one group.
  for (const std::u32string& form : ExpandStem(U"می\u200Cدو").forms) {
    kb::TopicNode* t = store.InsertTopic(
        kb::TopicKeyword(Text(lettering::LogicalToGlyph(std::u32string_view(form)).glyphs)));
    store.AppendResponce(Text("R1"), t);
  }
  kb::TopicNode* other = store.InsertTopic(Keyword("خسته"));
  store.AppendResponce(Text("R2"), other);
  // The stem itself must be absent, or the lookup would succeed directly and never try its forms.
  ASSERT_EQ(store.FindTopic(Keyword("می‌دو")), nullptr);
  // A negative form is used as the answering topic, so passing depends on equal replies and not on
  // which form the lookup finds first.
  const kb::TopicNode* runs = store.FindTopic(Keyword("نمی‌دوی"));
  ASSERT_NE(runs, nullptr);

  ExpectationChecker checker("t.tsv", {{1, "نمی‌دوی؟", false, "می‌دو"},    // a form: passes
                                       {2, "خستم", false, "می‌دو"},       // another topic: fails
                                       {3, "میدوم", false, "میدو"},       // no ZWNJ: passes
                                       {4, "می‌خندم", false, "می‌خند"}});  // no such verb: fails
  checker.Check(0, &store, runs, "topic", "نمی‌دوی", "a.kb:7", "R1");
  checker.Check(1, &store, other, "topic", "خسته", "a.kb:40", "R2");
  // The keyword and place serve only the failure message; the verdict rests on the topic node,
  // here still that of the negative form.
  checker.Check(2, &store, runs, "topic", "می‌دوم", "a.kb:1", "R1");
  checker.Check(3, &store, runs, "topic", "می‌دوم", "a.kb:1", "R1");
  bool passed = true;
  EXPECT_EQ(Reported(checker, &passed),
            "t.tsv:2: خستم: expected topic:می‌دو, got topic خسته (a.kb:40): R2\n"
            "t.tsv:4: می‌خندم: expected topic:می‌خند, which no knowledge base defines, got "
            "topic می‌دوم (a.kb:1): R1\n"
            "2 passed, 2 failed\n");
  EXPECT_FALSE(passed);
}

}  // namespace
}  // namespace natter::tools
