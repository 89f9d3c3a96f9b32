// Natter's entry: takes over the terminal and runs the start-up sequence.
//
// Natter needs a terminal for its screen and keyboard. The one exception is
// the help text ("/?"), which is also written when the output is a pipe or a
// file, so that `natter /? | less` works.
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_sequence.h"
#include "app/texts.h"
#include "platform/fatal.h"
#include "platform/headless_platform.h"
#include "platform/terminal/terminal_platform.h"

namespace {

natter::app::StartupTexts BuiltinTexts() {
  natter::app::StartupTexts t;
  t.national_title = natter::app::kNationalTitle;
  t.credits = natter::app::StoredCreditTexts();
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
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
}
