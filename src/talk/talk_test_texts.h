// Helpers shared by the conversation's tests: Persian written in UTF-8 and
// turned into the glyph code, and a knowledge store built from such text.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "cmdline/text.h"
#include "kb/normalize.h"
#include "kb/topic_store.h"
#include "screen/persian_text.h"

namespace natter::talk {

// The glyph code of a Persian line written in logical order.
inline Text G(std::string_view utf8) {
  const screen::GlyphLine line = screen::LogicalToGlyph(utf8);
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

}  // namespace natter::talk
