// The "--setup" and "--kb" options of import, export and lint, which say
// what a file is when its name and contents do not (see GuessKind).
#pragma once

#include <optional>
#include <string_view>

#include "tools/natter_file.h"

namespace natter::tools {

// The kind an option names, or nothing when `arg` is not such an option.
inline std::optional<FileKind> KindOption(std::string_view arg) {
  if (arg == "--setup") return FileKind::kSetup;
  if (arg == "--kb") return FileKind::kKnowledgeBase;
  return std::nullopt;
}

}  // namespace natter::tools
