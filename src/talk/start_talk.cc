#include "talk/start_talk.h"

#include "editor/line_editor.h"
#include "kb/normalize.h"
#include "platform/keyboard.h"
#include "screen/windows.h"
#include "talk/conversation_log.h"
#include "talk/word_list.h"

namespace natter::talk {

namespace {

constexpr std::size_t kArgumentMax = 80;
// The editor's field: its right end, row and length, and its prompt.
constexpr int kFieldCol = 78;
constexpr int kFieldRow = 25;
constexpr int kFieldLength = 75;
constexpr std::uint8_t kPrompt = '<';
// The joining stroke: it only lengthens a join, so it is not kept.
constexpr std::uint8_t kJoiningStroke = 139;

Text Cut(const Text& t) {
  Text c = t;
  c.Cut(kArgumentMax);
  return c;
}

}  // namespace

void StartTalk(platform::Platform& p, ReplySelector& selector, const kb::TopicStore& store,
               const LogTexts& log_texts, const TalkSettings& settings, const Text& greeting_arg,
               const Text& farewell_arg, const Text& log_file_name_arg) {
  const Text greeting = Cut(greeting_arg);
  const Text farewell_word = Cut(farewell_arg);
  const Text log_file_name = Cut(log_file_name_arg);
  const Text person_line_end(" <");
  const Text program_line_end(" :");

  ConversationLog log(p, log_texts);
  if (!log_file_name.empty()) log.OpenLog(log_file_name, settings.AppendLog);
  log.WriteLogHeader(settings.PersonName);
  selector.ClearHistory();
  Text previous = farewell_word;

  log.LogLine(greeting + program_line_end);
  screen::TranscriptLine(p.Con(), greeting + program_line_end);
  log.Sync();

  WordList words;
  for (;;) {
    Text input;
    const std::uint16_t key = editor::EditLine(p, kPrompt, input, previous, kFieldCol, kFieldRow,
                                               kFieldLength);
    const bool escaped = key == platform::kKeyEsc;
    kb::DeleteChars(input, kJoiningStroke);
    SplitInput(input, words, store);
    if (!escaped && NoWords(words)) continue;

    log.LogLine(input + person_line_end);
    screen::TranscriptLine(p.Con(), Text());  // scrolls the edited row into the transcript
    const Text reply_line =
        (escaped ? farewell_word : selector.AnalyzeTalk(input, previous, words)) +
        program_line_end;
    screen::TranscriptLine(p.Con(), reply_line);
    log.LogLine(reply_line);
    // The person's typing pace leaves time to push the exchange to the disk.
    log.Sync();
    previous = input;
    if (escaped || WordAt(words, 1) == farewell_word) break;
  }

  log.WriteLogFooter();
  log.CloseLog();
}

}  // namespace natter::talk
