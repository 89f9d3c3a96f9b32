// Natter's entry: takes over the terminal and runs the start-up sequence.
//
// Natter needs a terminal for its screen and keyboard. The exceptions are
// the help texts: "/?" (the banner and the usage text) is also written when
// the output is a pipe or a file, so that `natter /? | less` works, and
// "--help" and "--version" as the first argument are plain lines on
// standard output, without the banner, as a Linux command gives them.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/main_sequence.h"
#include "app/texts.h"
#include "platform/fatal.h"
#include "platform/headless_platform.h"
#include "platform/terminal/terminal_platform.h"

namespace {

constexpr char kHelp[] =
    "Usage: natter SETUP-FILE [YOUR-NAME] [NOAPPEND]\n"
    "       natter /?\n"
    "       natter --help | --version\n"
    "\n"
    "Holds a conversation in Persian on an 80x25 terminal screen, answering\n"
    "from the knowledge bases that SETUP-FILE names, and keeps it in the log\n"
    "file that SETUP-FILE names. A name in it that is not there as given is\n"
    "looked for beside SETUP-FILE.\n"
    "\n"
    "  YOUR-NAME  your name in the log (at most 30 characters)\n"
    "  NOAPPEND   start the log afresh instead of appending to it\n"
    "  /&ETEXT    the banner and messages in English (anywhere on the line)\n"
    "  /&FTEXT    the banner and messages in Persian (the default)\n"
    "  /?         the banner and the usage text\n"
    "\n"
    "Keys: Enter sends the line; Esc, or the farewell word at its start, ends\n"
    "the conversation; Left, Right, Home and End move; Del and Backspace\n"
    "delete; F8 recalls your last line, F9 puts it in front of the line;\n"
    "Ctrl-Y empties the line.\n"
    "\n"
    "Exit status: 0 the conversation ended; 1 the knowledge store ran out of\n"
    "memory; 2 usage error, a file that cannot be opened, or no terminal;\n"
    "3 a malformed knowledge base or a topic without replies; 4 the log\n"
    "cannot be opened or written.\n"
    "\n"
    "More in natter(1), natter-kb(5) and natter-tools(1).\n";

natter::app::StartupTexts BuiltinTexts() {
  natter::app::StartupTexts t;
  t.national_title = natter::app::kNationalTitle;
  t.credits = natter::app::StoredCreditTexts();
  return t;
}

}  // namespace

int main(int argc, char** argv) try {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--help") {
    std::fputs(kHelp, stdout);
    return std::fflush(stdout) == 0 ? natter::platform::kExitOk : natter::platform::kExitUsage;
  }
  if (!args.empty() && args[0] == "--version") {
    std::printf("natter %s\n", natter::app::kVersion);
    return std::fflush(stdout) == 0 ? natter::platform::kExitOk : natter::platform::kExitUsage;
  }
  std::string error;
  auto terminal = natter::platform::TerminalPlatform::Open(&error);
  if (terminal == nullptr) {
    if (!args.empty() && args[0] == "/?") {
      natter::platform::HeadlessPlatform headless;
      natter::app::RunNatter(headless, args, BuiltinTexts());
    }
    std::fprintf(stderr, "natter: %s\n", error.c_str());
    return natter::platform::kExitUsage;
  }
  natter::app::RunNatter(*terminal, args, BuiltinTexts());
} catch (const std::bad_alloc&) {
  // Before the terminal is taken over; afterwards RunNatter says it.
  std::fputs("natter: out of memory\n", stderr);
  return natter::platform::kExitMemory;
}
