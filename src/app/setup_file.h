// SetUpFile: reads the setup file that says which knowledge bases to load,
// where the conversation log goes, and what to show while starting.
//
// Lines are read as in a knowledge base (MarkedLineReader), texts cut to 80
// bytes. "<" loads the knowledge base its text names (GetDB), in file order;
// ">" makes its text the log file name (empty: no log; a later line
// replaces an earlier one); any other line shows its text (without the first
// byte) on the console, followed by a line end. An empty line shows an empty
// line. After the file, each general pool that is still empty gets its
// built-in reply, and the farewell keyword gets a topic with the built-in
// farewell reply unless a knowledge base defined it.
//
// Names in a setup file that exist as given are used as given (a relative
// name from the current folder). One that does not is looked for in the
// setup file's own folder, so that `natter /usr/share/natter/demo/demo.set`
// works from any folder; a log that is in neither place is made beside the
// setup file when that folder is writable, otherwise as given.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "kb/topic_store.h"
#include "platform/platform.h"

namespace natter::app {

// Setup-file texts and names keep at most this many bytes.
inline constexpr std::size_t kMaxSetupText = 80;
// HeaderTail is kept with each byte XORed with this key.
inline constexpr std::uint8_t kHeaderTailKey = 0xA5;

// The built-in texts (glyph code) that set-up puts into an empty store.
struct SetupTexts {
  Text single_word_reply;  // into SingleWordReplies when empty
  Text repeat_reply;       // into RepeatReplies when empty
  Text default_reply;      // into DefaultReplies when empty
  Text farewell_keyword;   // FarewellWord, already normalised
  Text farewell_reply;     // the farewell topic's reply when no base has it
};

// XORs every byte of `t` with kHeaderTailKey, in place; its own inverse.
void RestoreHeaderTail(Text& t);

// Whether a file of that name is there (it opens, or it fails to for a
// reason other than being absent).
using FileExists = std::function<bool(const std::string& path)>;

// The folder part of `setup_name`, up to and including its last '/'; empty
// when it has none.
std::string FolderOf(std::string_view setup_name);

// The path that a "<" line's `name` is opened by, for a setup file in
// `folder`: `name` itself when it is empty or absolute, when `folder` is
// empty or when it exists; otherwise folder + name when that exists, and
// `name` again when neither does (the failure then names it as written).
std::string KnowledgeBasePath(const std::string& name, const std::string& folder,
                              const FileExists& exists);

// The path the log named by a ">" line is written to. As KnowledgeBasePath;
// and when neither path exists, folder + name when a file can be made in its
// folder (can_create_in) and the path fits the 80 bytes a log name keeps,
// else `name`, made in the current folder.
std::string LogPath(const std::string& name, const std::string& folder, const FileExists& exists,
                    const std::function<bool(const std::string& folder)>& can_create_in);

// FileExists through the platform's files.
FileExists PlatformFileExists(platform::Platform& p);

// Reads `setup_name` (cut to 80 bytes) and fills `store`, which it first
// empties, and *log_file_name (when not null; left as it is unless the file
// has a ">" line). Restores `header_tail` in place once the file is open;
// call it once per run. Knowledge bases and the log are found by
// KnowledgeBasePath and LogPath; *log_file_name is the path to write to.
// Ends the program when the setup file cannot be opened or read: FatalExit
// "SetUpFile: can' open " + name + " (reason)" (exit code 2; a device or a
// FIFO: "(not a regular file)"); for a "<" or ">" name that holds a NUL
// byte, which no file name can: FatalExit "SetUpFile: NUL byte in the file
// name in " + name + " line: " + number (exit code 2); and on every failure
// of GetDB. Returns how many text lines the file showed.
int SetUpFile(platform::Platform& p, const Text& setup_name, const SetupTexts& builtins,
               Text& header_tail, kb::TopicStore& store, Text* log_file_name);

}  // namespace natter::app
