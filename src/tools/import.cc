// natter-tools import: a knowledge base or setup file written in UTF-8, in
// reading order, becomes the Natter file that the program reads.
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/cli.h"
#include "tools/file_kind_option.h"
#include "tools/lint_check.h"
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
    "A knowledge base that Natter would refuse to load (a reply before the\n"
    "first keyword, a keyword with no reply before the next, an unknown\n"
    "marker, a blank line) is an error, reported as FILE:LINE; other problems\n"
    "that lint finds in one file are warnings.\n"
    "\n"
    "Exit status: 0 written, 1 errors (nothing is written), 2 usage or I/O\n"
    "error.\n";

void Report(const std::string& file, const SourceProblem& p, const char* kind) {
  std::fprintf(stderr, "%s:%zu:%zu: %s%s\n", file.c_str(), p.line, p.column, kind,
               p.message.c_str());
}

// Prints the line alone, where the overload above also has a column. The cast gives the argument
// the exact type that %llu reads.
void Report(const std::string& file, const LintFinding& f, const char* kind) {
  std::fprintf(stderr, "%s:%llu: %s%s\n", file.c_str(), static_cast<unsigned long long>(f.line),
               kind, f.message.c_str());
}

// What Natter's loader or a conversation would run into in one imported
// file: the loader's refusals are errors, the rest warnings. (A setup file
// is checked with the knowledge bases it names by lint.)
bool CheckAsLoaded(const std::string& src, FileKind kind, const ImportResult& r) {
  if (kind == FileKind::kSetup) {
    const std::vector<std::string> lines = SplitLines(r.bytes, false);
    for (std::size_t n = 0; n < lines.size(); ++n) {
      // A setup file's lines are its source's, one for one.
      if (lines[n].empty()) {
        Report(src, LintFinding{src, n + 1, "blank line; every setup-file line needs a marker"},
               "warning: ");
      }
    }
    // Blank lines in a setup file are only warnings, so they never keep it from being written.
    return true;
  }
  bool refused = false;
  std::set<std::string> reported;  // the forms of a stem share their source line
  // The check reads the converted bytes; r.source_lines goes along so that findings can be tied to
  // lines of the source, where one stem may have grown into several lines.
  for (const LintFinding& f : LintKnowledgeBaseBytes(src, r.bytes, r.source_lines)) {
    // The second member is false when a finding with the same text has been printed already.
    if (!reported.insert(f.ToString()).second) continue;
    Report(src, f, f.stops_loading ? "error: " : "warning: ");
    // Once set, refused stays set and the loop goes on, so one run lists every distinct finding
    // and not just the first that stops loading.
    refused = refused || f.stops_loading;
  }
  return !refused;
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
      // The next argument is the file name whatever it looks like: "-o --kb" names a file called
      // --kb and sets no kind.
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
  // Unlike in export, OUT has no default: standard output has to be asked for with a dash. When
  // both are missing, only SRC is named.
  if (src.empty() || out.empty()) {
    std::fprintf(stderr, "natter-tools import: missing %s\n%s", src.empty() ? "SRC" : "-o OUT",
                 kUsage);
    return kExitUsage;
  }
  std::string bytes, error;
  if (!ReadWholeFile(src, &bytes, &error)) {
    std::fprintf(stderr, "natter-tools import: %s\n", error.c_str());
    return kExitUsage;
  }
  // The contents take part in the guess, so it comes after the read; a kind given by option is
  // used without looking at them.
  const FileKind k = kind ? *kind : GuessKind(src, bytes, false);
  ImportResult r = ImportSource(k, bytes, drop_unknown);
  for (const SourceProblem& p : r.errors) Report(src, p, "error: ");
  for (const SourceProblem& p : r.warnings) Report(src, p, "warning: ");
  // Runs even when the conversion has reported errors, so that both sorts of problem show in one
  // run. Called inside the condition below, it would be skipped after an error, because || stops
  // at the first true operand.
  const bool loads = CheckAsLoaded(src, k, r);
  // Leaving before WriteWholeFile keeps an existing OUT as it was. Warnings alone do not stop the
  // write.
  if (!r.errors.empty() || !loads) return kExitProblems;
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
