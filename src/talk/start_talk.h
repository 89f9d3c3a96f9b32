// StartTalk: the whole conversation, from the greeting to the farewell.
//
// It opens the log and writes its header, greets the person, and then runs
// one exchange per line: the person edits a line on the bottom row of the
// transcript, the line is split into words and answered, and both sides go
// to the transcript and the log, the person's line marked " <" and the
// program's " :". A line without words is dropped and edited anew. The
// conversation ends after the reply to a line whose first word (in reading
// order, as typed) is the farewell word, or at once with the farewell word
// when the person presses Esc. The log then gets its footer and is closed.
//
// Each finished exchange is synced to the disk while the person types the
// next line, so the log keeps every finished exchange whatever happens.
#pragma once

#include "base/text.h"
#include "platform/platform.h"
#include "talk/log_texts.h"
#include "talk/reply_selection.h"

namespace natter::talk {

// The run settings the conversation reads.
struct TalkSettings {
  Text PersonName;        // at most 30 characters; logged in the header
  bool AppendLog = true;  // false: the log is started afresh
};

// Runs the conversation in the transcript window (REQUIRES: it is current)
// and returns at its end. `greeting`, `farewell_word` and `log_file_name`
// are cut to 80 characters; an empty log file name writes no log. Ends the
// program when the log cannot be opened or written (exit code 4) and for a
// topic without replies (exit code 3).
void StartTalk(platform::Platform& p, ReplySelector& selector, const kb::TopicStore& store,
               const LogTexts& log_texts, const TalkSettings& settings, const Text& greeting,
               const Text& farewell_word, const Text& log_file_name);

}  // namespace natter::talk
