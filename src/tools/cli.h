// What every natter-tools subcommand needs around its real work: reading
// and writing whole files, and reporting problems the same way.
#pragma once

#include <string>
#include <string_view>

namespace natter::tools {

// Exit codes of every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitProblems = 1;
inline constexpr int kExitUsage = 2;

// Reads the whole file; on failure sets *error to a message naming the file
// and the reason, and returns false. "-" reads standard input.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);
// Writes `bytes` as the whole new contents of `path`; "-" writes standard
// output. On failure sets *error and returns false.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error);

// True for "--help" and "-h".
bool IsHelp(std::string_view arg);

}  // namespace natter::tools
