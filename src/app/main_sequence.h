// Natter's start-up sequence, from the banner to the end of the
// conversation.
//
// The run is strictly sequential: banner, help exit, usage check, pause,
// settings, set-up, font, header, conversation, exit. Every failure ends the
// process through the fatal routines; this never returns.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"
#include "cmdline/banner.h"
#include "platform/platform.h"
#include "talk/reply_selection.h"

namespace natter::app {

// The usage line shown when Natter is started without arguments.
inline constexpr char kUsageLine[] = "Usage: C:\\>Natter  input.ext  [your-name]";
// The wait after the banner, in one-millisecond steps.
inline constexpr int kBannerPauseSteps = 10000;
// The wait after a set-up that showed text lines, so that they can be read
// (loading takes milliseconds here), in one-millisecond steps.
inline constexpr int kSetupPauseSteps = 2000;

// Natter's version, as `--version` and the package give it.
inline constexpr char kVersion[] = "1.11";
inline constexpr char kEnglishTitle[] = "Natter version 1.11";

// The built-in texts the start-up shows before the conversation.
struct StartupTexts {
  Text national_title;
  cmdline::CreditTexts credits;  // as stored: scrambled
};

// The steps after the banner's pause: the person's name and NOAPPEND from
// `args`, the setup file args[0], the font, the header and the whole
// conversation; returns when the conversation has ended. When the setup
// file names no log, `log_when_none` is used instead (empty: no log).
// `observer`, when not null, is told of every reply and the rule that gave
// it. When the setup file showed text lines, the set-up screen stays up for
// `setup_pause_steps` milliseconds or until a key; a key that types a
// character stays for the line editor, any other key is consumed. When
// the system has no memory left for any allocation (std::bad_alloc), the
// program ends as the store's memory checks end it: StringOperationError
// "StrGetMem: Not enough memory", exit code 1.
// REQUIRES: !args.empty().
void SetUpAndTalk(platform::Platform& p, const std::vector<std::string>& args,
                  const Text& log_when_none = Text(), talk::ReplyObserver* observer = nullptr,
                  int setup_pause_steps = kSetupPauseSteps);

// Runs Natter with `args` (the command-line arguments after the program
// name) and ends the process with its exit code; out of memory as above.
[[noreturn]] void RunNatter(platform::Platform& p, const std::vector<std::string>& args,
                            StartupTexts texts);

}  // namespace natter::app
