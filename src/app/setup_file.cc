#include "app/setup_file.h"

#include <memory>
#include <string>
#include <string_view>

#include "kb/get_db.h"
#include "kb/marked_line_reader.h"
#include "platform/fatal.h"

namespace natter::app {

void RestoreHeaderTail(Text& t) {
  for (std::size_t i = 0; i < t.size(); ++i) t[i] ^= kHeaderTailKey;
}

void SetUpFile(platform::Platform& p, const Text& setup_name, const SetupTexts& builtins,
               Text& header_tail, kb::TopicStore& store, Text* log_file_name) {
  Text name = setup_name;
  name.Cut(kMaxSetupText);
  const Text cannot_open = Text("SetUpFile: can' open ") + name;
  int error = 0;
  std::unique_ptr<platform::InputFile> file = p.OpenInput(name.str(), &error);
  if (file == nullptr && error == platform::kNotRegularFile) {
    // A device or a FIFO would be read forever or wait for a writer.
    platform::FatalExit(p, cannot_open + Text(": not a regular file"));
  }
  if (file == nullptr) platform::FatalExit(p, cannot_open);

  RestoreHeaderTail(header_tail);
  store.ClearHeads();

  kb::MarkedLineReader reader(*file, kMaxSetupText);
  kb::MarkedLine line;
  while (reader.Next(&line)) {
    const bool names_file = !line.empty_line && (line.marker == '<' || line.marker == '>');
    if (names_file && line.text().view().find('\0') != std::string_view::npos) {
      // The system would take the name only up to the NUL: another file.
      platform::FatalExit(p, Text("SetUpFile: NUL byte in the file name in ") + name +
                                 Text(" line: ") + Text(std::to_string(line.number)));
    }
    if (!line.empty_line && line.marker == '<') {
      kb::GetDB(p, line.text(), store);
    } else if (!line.empty_line && line.marker == '>') {
      if (log_file_name != nullptr) *log_file_name = line.text();
    } else {
      p.Con().WriteLn(line.text());
    }
  }
  if (reader.failed()) platform::FatalExit(p, cannot_open);
  file.reset();

  if (store.SingleWordReplies() == nullptr) {
    store.AppendResponce(builtins.single_word_reply, kb::Pool::kSingleWord);
  }
  if (store.RepeatReplies() == nullptr) {
    store.AppendResponce(builtins.repeat_reply, kb::Pool::kRepeat);
  }
  if (store.DefaultReplies() == nullptr) {
    store.AppendResponce(builtins.default_reply, kb::Pool::kDefault);
  }
  if (store.FindTopic(builtins.farewell_keyword) == nullptr) {
    kb::TopicNode* farewell = store.InsertTopic(builtins.farewell_keyword);
    store.AppendResponce(builtins.farewell_reply, farewell);
  }
}

}  // namespace natter::app
