// natter-tools import: a knowledge base or setup file written in UTF-8, in
// reading order, becomes the Natter file that the program reads.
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
    "usage: natter-tools import SRC -o OUT [--drop-unknown] [--setup | --kb]\n"
    "\n"
    "Converts SRC, a knowledge base or setup file in UTF-8 and logical order\n"
    "(any line ends), to a Natter file OUT: glyph code, screen order, CR LF.\n"
    "Markers stay as they are; the file names of a setup file's \"<\" and \">\"\n"
    "lines are kept byte for byte. SRC is a setup file when its name ends in\n"
    ".set or .set.txt or it has a \"<\" line, unless --setup or --kb says.\n"
    "\n"
    "  -o OUT          the file to write (\"-\" for standard output)\n"
    "  --drop-unknown  leave out characters that have no glyph code instead\n"
    "                  of failing\n"
    "\n"
    "Exit status: 0 written, 1 characters with no glyph code (nothing is\n"
    "written), 2 usage or I/O error.\n";

void Report(const std::string& file, const SourceProblem& p, const char* kind) {
  std::fprintf(stderr, "%s:%zu:%zu: %s%s\n", file.c_str(), p.line, p.column, kind,
               p.message.c_str());
}

int Run(int argc, char** argv) {
  std::string src, out;
  bool drop_unknown = false;
  std::optional<FileKind> kind;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (IsHelp(a)) {
      std::fputs(kUsage, stdout);
      return kExitOk;
    } else if (a == "-o" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--drop-unknown") {
      drop_unknown = true;
    } else if (auto k = KindOption(a)) {
      kind = k;
    } else if (src.empty() && (a == "-" || a.substr(0, 1) != "-")) {
      src = a;
    } else {
      std::fprintf(stderr, "natter-tools import: unexpected argument '%s'\n%s", argv[i], kUsage);
      return kExitUsage;
    }
  }
  if (src.empty() || out.empty()) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  std::string bytes, error;
  if (!ReadWholeFile(src, &bytes, &error)) {
    std::fprintf(stderr, "natter-tools import: %s\n", error.c_str());
    return kExitUsage;
  }
  const FileKind k = kind ? *kind : GuessKind(src, SplitLines(bytes, false));
  ImportResult r = ImportSource(k, bytes, drop_unknown);
  for (const SourceProblem& p : r.errors) Report(src, p, "error: ");
  for (const SourceProblem& p : r.warnings) Report(src, p, "warning: ");
  if (!r.errors.empty()) return kExitProblems;
  if (!WriteWholeFile(out, r.bytes, &error)) {
    std::fprintf(stderr, "natter-tools import: %s\n", error.c_str());
    return kExitUsage;
  }
  return kExitOk;
}

const Registration kRegistration{
    {"import", "UTF-8 source (logical order) to a Natter file (glyph code)", &Run}};

}  // namespace
}  // namespace natter::tools
