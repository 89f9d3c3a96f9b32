// GetDB: loads one knowledge-base file into the store.
//
// Each line of the file is a marker and a text (see MarkedLineReader and
// MarkerRules). Keywords lose their spaces and are normalised; replies are
// stored exactly as read. While it loads, the line "Loading (<name>)
// ---------- Available Memory :" stays on the console and the free memory of
// the budget is written into the cells after it, in place, after every line.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/text.h"
#include "kb/topic_store.h"
#include "platform/platform.h"

namespace natter::kb {

// Texts of a knowledge base keep at most this many bytes.
inline constexpr std::size_t kMaxKbText = 255;
// Below this much free budget a file is not even started.
inline constexpr std::size_t kMinFreeToLoad = 512;

// Loads `file_name` (used unchanged as the path) into `store`; topics and
// pools already in it are added to. Ends the program on failure:
//   fewer than 512 bytes of budget free: TalkError "GetDB: max available
//     memory blaock = " + largest free block (tested before the file);
//   the file cannot be opened or read: FatalExit "File not found";
//   a marker not allowed where it stands: TalkError "GetDB: incorrect using
//     \"<marker>\" in <file name> line: <n>" (the quotes empty for an empty
//     line);
//   the budget runs out: StringOperationError (see TopicStore).
void GetDB(platform::Platform& p, const Text& file_name, TopicStore& store);
// The same, opening `path`, while the heading and the messages name the
// file `file_name`, as the setup file wrote it.
void GetDB(platform::Platform& p, const Text& file_name, const std::string& path,
           TopicStore& store);

// The keyword that a topic line's text stands for: every space removed, then
// normalised.
Text TopicKeyword(const Text& text);
Text TopicKeyword(std::span<const std::uint8_t> bytes);
// The same into `out`, which has room for 255 bytes; the result is its
// length. At most the first 255 bytes that are not spaces are kept.
std::size_t MakeTopicKeyword(std::span<const std::uint8_t> bytes, std::uint8_t* out);

}  // namespace natter::kb
