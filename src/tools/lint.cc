// natter-tools lint: checks a setup file and every knowledge base it names
// before a conversation runs into their problems.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/cli.h"
#include "tools/lint_check.h"
#include "tools/subcommand.h"

namespace natter::tools {
namespace {

constexpr char kUsage[] =
    "usage: natter-tools lint SETUP\n"
    "\n"
    "Loads the setup file SETUP and every knowledge base it names, as Natter\n"
    "would (names relative to the current directory, so run it where you run\n"
    "natter), and reports every problem a conversation would hit, one line\n"
    "each as FILE:LINE: message, on standard output.\n"
    "\n"
    "Exit status: 0 nothing found, 1 problems reported, 2 usage error or the\n"
    "setup file cannot be read.\n";

int Run(int argc, char** argv) {
  std::string setup;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (IsHelp(a)) {
      std::fputs(kUsage, stdout);
      return kExitOk;
    }
    if (!setup.empty() || (a.substr(0, 1) == "-" && a != "-")) {
      std::fprintf(stderr, "natter-tools lint: unexpected argument '%s'\n%s", argv[i], kUsage);
      return kExitUsage;
    }
    setup = a;
  }
  if (setup.empty()) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  LintResult r = LintSetup(setup, &platform::OpenPosixInput);
  if (!r.setup_opened) {
    std::fprintf(stderr, "natter-tools lint: %s\n", r.setup_error.c_str());
    return kExitUsage;
  }
  for (const LintFinding& f : r.findings) {
    // FILE:LINE: message, as LintFinding::ToString gives it.
    std::fwrite(f.file.data(), 1, f.file.size(), stdout);
    std::printf(":%llu: ", static_cast<unsigned long long>(f.line));
    std::fwrite(f.message.data(), 1, f.message.size(), stdout);
    std::fputc('\n', stdout);
  }
  return r.findings.empty() ? kExitOk : kExitProblems;
}

const Registration kRegistration{
    {"lint", "check a setup file and its knowledge bases for every problem", &Run}};

}  // namespace
}  // namespace natter::tools
