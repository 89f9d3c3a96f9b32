#include "talk/start_talk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lettering/glyph_input.h"
#include "lettering/utf8.h"
#include "platform/keyboard.h"
#include "screen/windows.h"
#include "talk/log_file_platform.h"
#include "talk/talk_test_texts.h"

namespace natter::talk {
namespace {



std::string Line(const Text& t) {
  return std::string(t.size() < 77 ? 77 - t.size() : 0, ' ') + t.str() + "\r\n";
}

// A conversation on a memory platform with the transcript window open.
class StartTalkTest : public ::testing::Test {
 protected:
  StartTalkTest() {
    AddTopic(store_, "سلام", {Text("R1"), Text("R2")});
    AddTopic(store_, "خداحافظ", {Text("BYE")});
    store_.AppendResponce(Text("D1"), kb::Pool::kDefault);
    store_.AppendResponce(Text("P1"), kb::Pool::kRepeat);
    store_.AppendResponce(Text("S1"), kb::Pool::kSingleWord);
    screen::ShowHeader(p_.Con(), {Text("h1"), Text("h2"), Text("h3"), Text("tail")});
    platform::CivilTime t;
    t.year = 1991;
    t.month = 3;
    t.day = 5;
    t.day_of_week = 2;
    t.hour = 9;
    t.minute = 5;
    t.second = 7;
    p_.SetTime(t);
  }

  // Types Persian (or ASCII) text as a Persian keyboard layout would.
  void Type(std::string_view utf8) {
    while (!utf8.empty()) {
      char32_t cp = 0;
      const std::size_t n = lettering::DecodeUtf8(utf8, &cp);
      ASSERT_GT(n, 0u);
      utf8.remove_prefix(n);
      if (cp < 0x80) {
        p_.PushKey({static_cast<std::uint8_t>(cp), 0});
      } else if (const std::uint8_t g = lettering::GlyphForUnicode(cp); g != 0) {
        p_.PushKey({g, 0});
      }
    }
  }
  void Say(std::string_view utf8) {
    Type(utf8);
    p_.PushKeyCode(platform::kKeyEnter);
  }

  // Runs the conversation; the exit code if it ended the program, else -1.
  int Talk(const Text& log_name = Text("talk.log")) {
    try {
      StartTalk(p_, selector_, store_, log_texts_, settings_, G("بگو"), G("خداحافظ"),
                log_name);
    } catch (const platform::ExitRequest& e) {
      return e.code;
    }
    return -1;
  }

  std::vector<std::string> Writes() { return p_.files["talk.log"].writes; }
  // The log's lines after the five header lines.
  std::vector<std::string> Body() {
    std::vector<std::string> w = Writes();
    return std::vector<std::string>(w.begin() + std::min<std::size_t>(5, w.size()), w.end());
  }
  std::vector<std::string> Footer() {
    return {Line(Text()), std::string(59, ' ') + "09:05:07 :   EEEEE\r\n",
            std::string(77, '-') + "\r\n"};
  }
  // The transcript's rows 7-25, right-aligned text without its padding.
  std::vector<std::string> Transcript() {
    std::vector<std::string> rows;
    for (int r = 7; r <= 25; ++r) {
      std::string s = p_.TrimmedRow(r);
      s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
      if (!s.empty()) rows.push_back(s);
    }
    return rows;
  }

  LogFilePlatform p_;
  kb::TopicStore store_{p_};
  const ReplyTexts reply_texts_ = FixtureReplyTexts();
  const LogTexts log_texts_ = FixtureLogTexts();
  ReplySelector selector_{p_, store_, reply_texts_};
  TalkSettings settings_{Text("Sara"), true};
};

TEST_F(StartTalkTest, AWholeConversation) {
  Say("سلام");
  Say("هوا سرد است");
  Say("خداحافظ دوست من");
  EXPECT_EQ(Talk(), -1);

  const std::vector<std::string> header = {
      std::string(28, ' ') + "T-------------v1.11" + std::string(30, ' ') + "\r\n",
      std::string(63, ' ') + "Sara  :    NNN\r\n",
      std::string(47, ' ') + "1991/ 3/ 5   tuesday  :  DDDDD\r\n",
      std::string(59, ' ') + "09:05:07  :   TTTT\r\n",
      Line(Text()),
  };
  std::vector<std::string> expected = header;
  for (const Text& t : {G("بگو") + Text(" :"), G("سلام") + Text(" <"), Text("R1 :"),
                        G("هوا سرد است") + Text(" <"),
                        // The history holds the topic line, and the first draw wins.
                        reply_texts_.RecallLead + G("سلام") + reply_texts_.RecallTail +
                            Text(" :"),
                        G("خداحافظ دوست من") + Text(" <"), Text("BYE :")}) {
    expected.push_back(Line(t));
  }
  for (const std::string& f : Footer()) expected.push_back(f);
  EXPECT_EQ(Writes(), expected);  // one write per line, in order
  EXPECT_TRUE(p_.files["talk.log"].closed);
  EXPECT_GE(p_.files["talk.log"].syncs, 4);  // the greeting and each exchange

  const std::vector<std::string> shown = {
      G("بگو").str() + " :",
      G("سلام").str() + " <",
      "R1 :",
      G("هوا سرد است").str() + " <",
      (reply_texts_.RecallLead + G("سلام") + reply_texts_.RecallTail).str() + " :",
      G("خداحافظ دوست من").str() + " <",
      "BYE :",
  };
  EXPECT_EQ(Transcript(), shown);
  EXPECT_EQ(p_.KeysLeft(), 0u);
}

TEST_F(StartTalkTest, EscOnAnEmptyLine) {
  p_.PushKeyCode(platform::kKeyEsc);
  EXPECT_EQ(Talk(), -1);
  std::vector<std::string> expected = {Line(G("بگو") + Text(" :")), Line(Text(" <")),
                                       Line(G("خداحافظ") + Text(" :"))};
  for (const std::string& f : Footer()) expected.push_back(f);
  EXPECT_EQ(Body(), expected);
  EXPECT_EQ(Transcript(), (std::vector<std::string>{G("بگو").str() + " :", "<",
                                                    G("خداحافظ").str() + " :"}));
  EXPECT_EQ(selector_.Generator().GeneratorState(), 0u);
}

TEST_F(StartTalkTest, EscOnAFilledLineAnswersWithTheFarewellWord) {
  Say("سلام");  // a topic line: the history gets it
  Say("سلام");  // a repeat: RepeatCount 1
  Type("هوا سرد");
  p_.PushKeyCode(platform::kKeyEsc);
  EXPECT_EQ(Talk(), -1);
  const std::vector<std::string> body = Body();
  ASSERT_GE(body.size(), 7u);
  EXPECT_EQ(body[5], Line(G("هوا سرد") + Text(" <")));
  EXPECT_EQ(body[6], Line(G("خداحافظ") + Text(" :")));
  EXPECT_EQ(selector_.RepeatCount(), 1);       // not reset by the Esc line
  EXPECT_EQ(selector_.History().Count, 1);
  EXPECT_EQ(selector_.Generator().GeneratorState(), 0u);  // no chance test
}

TEST_F(StartTalkTest, LinesWithoutWordsAreDroppedAndTheRecallStays) {
  Say("   ");
  Say("12 34");
  p_.PushKeyCode(platform::kKeyF8);  // recalls the previous input: still the farewell word
  p_.PushKeyCode(platform::kKeyEnter);
  EXPECT_EQ(Talk(), -1);
  // A first line equal to the farewell word is a repeat, and ends the talk.
  std::vector<std::string> expected = {Line(G("بگو") + Text(" :")),
                                       Line(G("خداحافظ") + Text(" <")), Line(Text("P1 :"))};
  for (const std::string& f : Footer()) expected.push_back(f);
  EXPECT_EQ(Body(), expected);
  EXPECT_EQ(selector_.RepeatCount(), 1);
}

TEST_F(StartTalkTest, OnlyAFirstFarewellWordEnds) {
  Say("دوست خداحافظ");  // the farewell word second: the talk goes on
  Say("خداحافظ");
  EXPECT_EQ(Talk(), -1);
  const std::vector<std::string> body = Body();
  ASSERT_EQ(body.size(), 1u + 4u + 3u);
  EXPECT_EQ(body[3], Line(G("خداحافظ") + Text(" <")));
  EXPECT_EQ(body[4], Line(Text("BYE :")));
}

TEST_F(StartTalkTest, TheJoiningStrokeIsRemoved) {
  // Typed between the letters of one word, the stroke neither splits it nor
  // reaches the log.
  Type("سل");
  p_.PushKey({'_', 0});  // the key of the joining stroke
  Say("ام");
  Say("خداحافظ");
  EXPECT_EQ(Talk(), -1);
  const std::vector<std::string> body = Body();
  ASSERT_GE(body.size(), 3u);
  const std::string logged = body[1].substr(body[1].find_first_not_of(' '));
  EXPECT_EQ(logged.find('\x8B'), std::string::npos);
  EXPECT_EQ(body[2], Line(Text("R1 :")));  // the topic was found
}

TEST_F(StartTalkTest, WithoutALogNameNothingIsOpened) {
  Say("سلام");
  Say("خداحافظ");
  EXPECT_EQ(Talk(Text()), -1);
  EXPECT_EQ(p_.opens, 0);
  EXPECT_EQ(Transcript().back(), "BYE :");
}

TEST_F(StartTalkTest, LogFailuresEndWithExitCode4) {
  p_.fail_open = true;
  EXPECT_EQ(Talk(), 4);
  std::vector<std::string> t = Transcript();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back(), "StartTalk: can' open file for output talk.log (Permission denied)");

  LogFilePlatform q;
  kb::TopicStore store(q);
  store.AppendResponce(Text("D1"), kb::Pool::kDefault);
  ReplySelector selector(q, store, reply_texts_);
  screen::ShowHeader(q.Con(), {Text("h1"), Text("h2"), Text("h3"), Text("tail")});
  q.writes_left = 7;  // the header, the greeting and the person's first line
  q.PushText("abc");
  q.PushKeyCode(platform::kKeyEnter);
  int code = -1;
  try {
    StartTalk(q, selector, store, log_texts_, settings_, G("بگو"), G("خداحافظ"),
              Text("full.log"));
  } catch (const platform::ExitRequest& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 4);
  EXPECT_EQ(q.files["full.log"].writes.size(), 7u);
  std::string last = q.TrimmedRow(24);
  EXPECT_EQ(last.substr(last.find_first_not_of(' ')),
            "Cant open to log file : full.log (No space left on device)");
}

}  // namespace
}  // namespace natter::talk
