// Fuzzes `natter-tools import`: any UTF-8 text as the source of a knowledge
// base or a setup file (the first byte chooses the kind and whether unknown
// characters are dropped; invalid UTF-8 in the rest is left out, so that the
// source is valid text). The Natter file made must be whole CR LF lines,
// with unknown characters dropped only markers may be errors, and exporting
// it again must work.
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
  const bool drop_unknown = (data[0] & 2) != 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string source;
  while (!rest.empty()) {
    char32_t cp = 0;
    const std::size_t n = natter::lettering::DecodeUtf8(rest, &cp);
    if (n == 0) {
      rest.remove_prefix(1);
      continue;
    }
    source.append(rest.substr(0, n));
    rest.remove_prefix(n);
  }
  const natter::tools::ImportResult r = natter::tools::ImportSource(kind, source, drop_unknown);
  // Dropping unknown characters leaves only markers that are not ASCII
  // as errors; those are reported at the line's first column.
  if (drop_unknown) {
    for (const auto& e : r.errors) Check(e.column == 1);
  }
  Check(r.bytes.empty() || r.bytes.size() >= 2);
  if (!r.bytes.empty()) Check(r.bytes.substr(r.bytes.size() - 2) == "\r\n");
  const std::string back = natter::tools::ExportNatterFile(kind, r.bytes);
  (void)back;
  return 0;
}
