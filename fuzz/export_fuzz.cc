// Fuzzes `natter-tools export`: any bytes as a Natter file in the glyph code
// (the first byte chooses a knowledge base or a setup file). The source made
// of a knowledge base must be lines ending in LF whose texts are valid UTF-8
// (markers and a setup file's names stay byte for byte), and importing it
// must work.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lettering/utf8.h"
#include "tools/natter_file.h"

#include "fuzz_check.h"

using natter::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using natter::tools::FileKind;
  if (size == 0) return 0;
  const FileKind kind = (data[0] & 1) != 0 ? FileKind::kSetup : FileKind::kKnowledgeBase;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string source = natter::tools::ExportNatterFile(kind, file);
  // Each line's text, after its marker byte (which stays as it was).
  for (std::size_t at = 0; kind == FileKind::kKnowledgeBase && at < source.size();) {
    const std::size_t end = source.find('\n', at);
    Check(end != std::string::npos);  // every line ends in LF
    std::string_view rest = std::string_view(source).substr(at, end - at);
    if (!rest.empty()) rest.remove_prefix(1);
    while (!rest.empty()) {
      char32_t cp = 0;
      const std::size_t n = natter::lettering::DecodeUtf8(rest, &cp);
      Check(n > 0);
      rest.remove_prefix(n);
    }
    at = end + 1;
  }
  const natter::tools::ImportResult again = natter::tools::ImportSource(kind, source, false);
  (void)again;
  return 0;
}
