// The checks of `natter-tools lint`: everything a conversation would run
// into with a setup file and the knowledge bases it names.
//
// Files are read as Natter reads them (the same line reader and marker
// rules), but a problem never ends the check: each is noted with its file
// and line, and reading goes on, so one run lists them all. What is checked:
// marker order, blank lines, topics that end up with no replies, keywords
// no typed word can find (a character that is not a glyph-code letter, more
// than 25 letters, nothing but spaces), a keyword defined again in another
// file, knowledge bases that cannot be opened or are named twice, line ends
// other than CR LF, texts longer than Natter keeps, and pools that no file
// fills.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace natter::tools {

struct LintFinding {
  std::string file;
  std::uint64_t line;
  std::string message;
  // "FILE:LINE: message"
  std::string ToString() const;
};

// Opens a file for reading as Platform::OpenInput does: null and an
// errno-style code on failure.
using LintOpener =
    std::function<std::unique_ptr<platform::InputFile>(const std::string& path, int* error)>;

struct LintResult {
  bool setup_opened = true;  // false: the setup file itself could not be read
  std::string setup_error;   // why, when it could not
  std::vector<LintFinding> findings;
};

// Checks `setup_path` and every knowledge base its "<" lines name, opening
// each name exactly as Natter would (relative to the current directory).
LintResult LintSetup(const std::string& setup_path, const LintOpener& open);

}  // namespace natter::tools
