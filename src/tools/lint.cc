// natter-tools lint: checks a setup file and every knowledge base it names
// before a conversation runs into their problems.
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "tools/cli.h"
#include "tools/file_kind_option.h"
#include "tools/lint_check.h"
#include "tools/natter_file.h"
#include "tools/subcommand.h"

namespace natter::tools {
namespace {

constexpr char kUsage[] =
    "usage: natter-tools lint FILE [--setup | --kb]\n"
    "\n"
    "Loads the setup file FILE and every knowledge base it names, as Natter\n"
    "would (a name that is not there as given is looked for beside the setup\n"
    "file), and reports every problem a conversation would hit, one line each\n"
    "as FILE:LINE: message, on standard output. Given a knowledge base, it\n"
    "checks that file on its own (all but the general pools, which other\n"
    "files may fill). FILE is a setup file when its name ends in .set or\n"
    ".set.txt or it has a \"<\" line, a knowledge base when it has a \":\",\n"
    "\"?\", \"*\" or \"!\" line, unless --setup or --kb says.\n"
    "\n"
    "Exit status: 0 nothing found, 1 problems reported, 2 usage error or FILE\n"
    "cannot be read.\n";

// A file given to lint is a knowledge base when nothing says it is a setup
// file and it has a line that only a knowledge base has.
FileKind LintKind(const std::string& path) {
  if (HasSetupName(path)) return FileKind::kSetup;
  std::string bytes, error;
  if (!ReadWholeFile(path, &bytes, &error)) return FileKind::kSetup;  // reported later
  if (AnyLineBeginsWith(bytes, "<", true)) return FileKind::kSetup;
  return AnyLineBeginsWith(bytes, ":?*!", true) ? FileKind::kKnowledgeBase : FileKind::kSetup;
}

int Run(int argc, char** argv) {
  std::string file;
  std::optional<FileKind> kind;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (IsHelp(a)) {
      std::fputs(kUsage, stdout);
      return kExitOk;
    }
    if (auto k = KindOption(a)) {
      kind = k;
      continue;
    }
    if (!file.empty() || (a.substr(0, 1) == "-" && a != "-")) {
      std::fprintf(stderr, "natter-tools lint: unexpected argument '%s'\n%s", argv[i], kUsage);
      return kExitUsage;
    }
    file = a;
  }
  if (file.empty()) {
    std::fprintf(stderr, "natter-tools lint: missing FILE\n%s", kUsage);
    return kExitUsage;
  }
  if (!kind) kind = LintKind(file);
  // Into a pipe, the findings go in far fewer steps when it holds 1 MiB
  // rather than 64 KiB (the system may refuse; then they go as before).
  ::fcntl(fileno(stdout), F_SETPIPE_SZ, 1 << 20);
  // The findings come as the lines to print, in blocks: printed as they
  // come once the check can no longer fail, else at its end, and none
  // when it fails.
  LintLines lines([](std::string_view block) {
    std::fwrite(block.data(), 1, block.size(), stdout);
  });
  LintResult r = *kind == FileKind::kSetup
                     ? LintSetup(file, &platform::OpenPosixInput, &lines)
                     : LintKnowledgeBase(file, &platform::OpenPosixInput, &lines);
  if (!r.setup_opened) {
    std::fprintf(stderr, "natter-tools lint: %s\n", r.setup_error.c_str());
    return kExitUsage;
  }
  for (std::string_view block : lines.Blocks()) std::fwrite(block.data(), 1, block.size(), stdout);
  // Findings that could not all be written (a full disk) are not a report.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "natter-tools lint: standard output: %s\n",
                 errno != 0 ? std::strerror(errno) : "write failed");
    return kExitUsage;
  }
  return lines.empty() ? kExitOk : kExitProblems;
}

const Registration kRegistration{
    {"lint", "check a setup file and its knowledge bases, or one knowledge base", &Run}};

}  // namespace
}  // namespace natter::tools
