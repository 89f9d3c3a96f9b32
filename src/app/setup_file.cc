/*
 * Turns a setup file into a filled TopicStore, console lines and a log path. SetUpFile opens the
 * file, clears the store, then acts on each line as it is read, so knowledge bases load and texts
 * appear in file order; the built-in replies go in last, where loading left gaps.
 * KnowledgeBasePath and LogPath choose between a name as written and the same name beside the
 * setup file, asking the disk only through the callbacks they are given.
 */
#include "app/setup_file.h"

#include <cerrno>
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

std::string FolderOf(std::string_view setup_name) {
  const std::size_t slash = setup_name.rfind('/');
  if (slash == std::string_view::npos) return std::string();
  return std::string(setup_name.substr(0, slash + 1));
}

namespace {

bool UsedAsGiven(const std::string& name, const std::string& folder, const FileExists& exists) {
  // exists comes last, so that an empty or absolute name is settled without touching the disk.
  return name.empty() || name[0] == '/' || folder.empty() || exists(name);
}

}  // namespace

std::string KnowledgeBasePath(const std::string& name, const std::string& folder,
                              const FileExists& exists) {
  if (UsedAsGiven(name, folder, exists)) return name;
  const std::string beside = folder + name;
  return exists(beside) ? beside : name;
}

std::string LogPath(const std::string& name, const std::string& folder, const FileExists& exists,
                    const std::function<bool(const std::string& folder)>& can_create_in) {
  if (UsedAsGiven(name, folder, exists)) return name;
  const std::string beside = folder + name;
  if (exists(beside)) return beside;
  // The folder asked about is that of the joined path, since the name may hold a folder itself:
  // "demo/" and "sub/new.log" ask about "demo/sub/".
  return beside.size() <= kMaxSetupText && can_create_in(FolderOf(beside)) ? beside : name;
}

FileExists PlatformFileExists(platform::Platform& p) {
  return [&p](const std::string& path) {
    int error = 0;
    if (p.OpenInput(path, &error) != nullptr) return true;
    // A file that is there but locked counts as present, so the later open reports its own error
    // instead of the search moving on to another file.
    return error != ENOENT && error != ENOTDIR;
  };
}

int SetUpFile(platform::Platform& p, const Text& setup_name, const SetupTexts& builtins,
               Text& header_tail, kb::TopicStore& store, Text* log_file_name) {
  Text name = setup_name;
  name.Cut(kMaxSetupText);
  // The reason follows the name, so that the name itself stays as it is.
  const auto cannot_open = [&name](int error) {
    return Text("SetUpFile: can' open ") + name + Text(" (" + platform::ErrorReason(error) + ")");
  };
  int error = 0;
  std::unique_ptr<platform::InputFile> file = p.OpenInput(name.str(), &error);
  // (A device or a FIFO is refused here too: "(not a regular file)".)
  if (file == nullptr) platform::FatalExit(p, cannot_open(error));
  const std::string folder = FolderOf(name.view());
  const FileExists exists = PlatformFileExists(p);
  bool log_named = false;

  RestoreHeaderTail(header_tail);
  store.ClearHeads();

  kb::MarkedLineReader reader(*file, kMaxSetupText);
  kb::MarkedLine line;
  int text_lines = 0;
  while (reader.Next(&line)) {
    const bool names_file = !line.empty_line && (line.marker == '<' || line.marker == '>');
    if (names_file && line.text().view().find('\0') != std::string_view::npos) {
      // The system would take the name only up to the NUL: another file.
      platform::FatalExit(p, Text("SetUpFile: NUL byte in the file name in ") + name +
                                 Text(" line: ") + Text(std::to_string(line.number)));
    }
    if (!line.empty_line && line.marker == '<') {
      const Text kb_name = line.text();
      kb::GetDB(p, kb_name, KnowledgeBasePath(kb_name.str(), folder, exists), store);
    } else if (!line.empty_line && line.marker == '>') {
      if (log_file_name != nullptr) *log_file_name = line.text();
      // Tells a name read from the file from one the caller put there before, which must not be
      // looked up beside the setup file.
      log_named = true;
    } else {
      p.Con().WriteLn(line.text());
      ++text_lines;
    }
  }
  if (reader.failed()) platform::FatalExit(p, cannot_open(reader.error()));
  file.reset();
  // Done after the last line, so that only the ">" name that stands is looked up.
  if (log_file_name != nullptr && log_named) {
    *log_file_name = Text(LogPath(log_file_name->str(), folder, exists,
                                  [&p](const std::string& f) { return p.CanCreateIn(f); }));
  }

  if (store.SingleWordReplies() == nullptr) {
    store.AppendResponce(builtins.single_word_reply, kb::Pool::kSingleWord);
  }
  if (store.RepeatReplies() == nullptr) {
    store.AppendResponce(builtins.repeat_reply, kb::Pool::kRepeat);
  }
  if (store.DefaultReplies() == nullptr) {
    store.AppendResponce(builtins.default_reply, kb::Pool::kDefault);
  }
  // The test is for the topic, not for its replies: a base that defines the farewell word without
  // any reply keeps it that way.
  if (store.FindTopic(builtins.farewell_keyword) == nullptr) {
    kb::TopicNode* farewell = store.InsertTopic(builtins.farewell_keyword);
    store.AppendResponce(builtins.farewell_reply, farewell);
  }
  return text_lines;
}

}  // namespace natter::app
