// natter-tools: the companion command for authoring and checking Natter's
// knowledge bases. Dispatches to the registered subcommands.
#include <cstdio>
#include <new>
#include <string_view>

#include "app/main_sequence.h"
#include "tools/subcommand.h"

namespace {

// The caller picks the stream: stdout when help was asked for, stderr when it follows a usage
// error, so that piped output stays free of error text.
void PrintHelp(std::FILE* out) {
  std::fprintf(out,
               "usage: natter-tools SUBCOMMAND [ARGS...]\n"
               "       natter-tools --help | --version\n\nsubcommands:\n");
  for (const auto& s : natter::tools::AllSubcommands()) {
    // Names and summaries are printed by length and so need no terminating NUL; the casts are
    // there because printf takes a precision as an int.
    std::fprintf(out, "  %-12.*s %.*s\n", static_cast<int>(s.name.size()), s.name.data(),
                 static_cast<int>(s.summary.size()), s.summary.data());
  }
  std::fprintf(out, "\nRun 'natter-tools SUBCOMMAND --help' for a subcommand's options.\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "natter-tools: missing SUBCOMMAND\n");
    PrintHelp(stderr);
    return 2;
  }
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintHelp(stdout);
    return 0;
  }
  if (name == "--version") {
    std::printf("natter-tools %s\n", natter::app::kVersion);
    return 0;
  }
  for (const auto& s : natter::tools::AllSubcommands()) {
    if (s.name != name) continue;
    try {
      // The subcommand gets its own name as argv[0]: "natter-tools chat x" runs chat with argc 2
      // and {"chat", "x"}. Its result becomes the exit status, beside 2 for usage errors and 1 for
      // exhausted memory.
      return s.run(argc - 1, argv + 1);
    } catch (const std::bad_alloc&) {
      // chat ends through Natter's own message; the others say it here.
      std::fputs("natter-tools: out of memory\n", stderr);
      return 1;
    }
  }
  std::fprintf(stderr, "natter-tools: unknown subcommand '%s'\n", argv[1]);
  PrintHelp(stderr);
  return 2;
}
