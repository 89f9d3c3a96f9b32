// Helpers shared by the conversation's tests: Persian written in UTF-8 and
// turned into the glyph code, and a knowledge store built from such text.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "base/text.h"
#include "kb/normalize.h"
#include "kb/topic_store.h"
#include "lettering/persian_text.h"
#include "talk/log_texts.h"
#include "talk/reply_selection.h"

namespace natter::talk {

// The glyph code of a Persian line written in logical order.
inline Text G(std::string_view utf8) {
  const lettering::GlyphLine line = lettering::LogicalToGlyph(utf8);
  EXPECT_TRUE(line.unknown.empty()) << utf8;
  return Text(line.glyphs);
}

// Adds the topic of `keyword` (Persian) with `replies` (stored as given).
inline kb::TopicNode* AddTopic(kb::TopicStore& store, std::string_view keyword,
                               std::initializer_list<Text> replies) {
  Text key = G(keyword);
  kb::NormalizeWord(key);
  kb::TopicNode* topic = store.InsertTopic(key);
  for (const Text& r : replies) store.AppendResponce(r, topic);
  return topic;
}

// Reply texts for tests: the cue words are Persian words, so that they can
// be typed; the other texts are ASCII of their real lengths, so that a reply
// shows its source.
inline ReplyTexts FixtureReplyTexts() {
  ReplyTexts t;
  t.OpeningCue = G("چون");
  t.ClosingCue = G("نه");
  t.CueReply = Text("CUEREPLY");
  t.RepeatReplyMid = Text("REPEAT-MID----------");
  t.RepeatReplyLate = Text("REPEAT-LATE-------");
  t.SingleWordLead = Text("...LONEWORD");
  t.RecallLead = Text("\xFF \"");
  t.RecallTail = Text("\" :RECALL-TAIL----");
  t.EchoTail = Text("\": ECHO-TAIL--");
  return t;
}

// Log texts for tests: placeholders of the real lengths, in ASCII so that a
// failing line reads.
inline LogTexts FixtureLogTexts() {
  LogTexts t;
  t.LogTitle = Text("T-------------v1.11");
  t.EarlierLogTitles = {Text("E-------------v1.11")};
  t.NameLabel = Text("  :    NNN");
  t.DateLabel = Text("  :  DDDDD");
  t.TimeLabel = Text("  :   TTTT");
  t.EndTimeLabel = Text(" :   EEEEE");
  const char* days[] = {"  sunday", "  monday", " tuesday", "    wedn", "   thurs", "  friday",
                        "saturday"};
  for (int i = 0; i < 7; ++i) t.DayNames[i] = Text(days[i]);
  return t;
}

}  // namespace natter::talk
