// natter-tools export: a Natter knowledge base or setup file back to UTF-8
// in reading order, the form an author edits.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "tools/cli.h"
#include "tools/file_kind_option.h"
#include "tools/natter_file.h"
#include "tools/subcommand.h"

namespace natter::tools {
namespace {

constexpr char kUsage[] =
    "usage: natter-tools export FILE [-o OUT] [--setup | --kb]\n"
    "\n"
    "Converts FILE, a Natter knowledge base or setup file (glyph code, screen\n"
    "order), to UTF-8 in logical order with LF line ends, on standard output\n"
    "or into OUT. Exporting what import wrote gives back its source text.\n"
    "FILE is a setup file when its name ends in .set or .set.txt or it has a\n"
    "\"<\" line, unless --setup or --kb says.\n"
    "\n"
    "Exit status: 0 written, 2 usage or I/O error.\n";

// Scans the arguments in one pass: a repeated -o or kind option replaces the earlier one, while a
// second FILE is an error. Help wins over whatever comes after it, since it returns from inside
// the loop.
int Run(int argc, char** argv) {
  std::string file, out = "-";
  std::optional<FileKind> kind;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (IsHelp(a)) {
      std::fputs(kUsage, stdout);
      return kExitOk;
    } else if (a == "-o" && i + 1 < argc) {
      // The next argument is taken as it stands, even with a leading dash. A last -o with nothing
      // after it matches no branch and is reported as unexpected.
      out = argv[++i];
    } else if (auto k = KindOption(a)) {
      kind = k;
    } else if (file.empty() && (a == "-" || a.substr(0, 1) != "-")) {
      // A lone dash passes as a file name. An empty argument passes too but leaves file empty, so
      // on its own it leads to the missing FILE message.
      file = a;
    } else {
      std::fprintf(stderr, "natter-tools export: unexpected argument '%s'\n%s", argv[i], kUsage);
      return kExitUsage;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "natter-tools export: missing FILE\n%s", kUsage);
    return kExitUsage;
  }
  std::string bytes, error;
  if (!ReadWholeFile(file, &bytes, &error)) {
    std::fprintf(stderr, "natter-tools export: %s\n", error.c_str());
    return kExitUsage;
  }
  // The guess uses the contents as well as the name, so it has to wait for the read; an option
  // skips it.
  const FileKind k = kind ? *kind : GuessKind(file, bytes, true);
  if (!WriteWholeFile(out, ExportNatterFile(k, bytes), &error)) {
    std::fprintf(stderr, "natter-tools export: %s\n", error.c_str());
    return kExitUsage;
  }
  return kExitOk;
}

const Registration kRegistration{
    {"export", "Natter file (glyph code) back to UTF-8 in logical order", &Run}};

}  // namespace
}  // namespace natter::tools
