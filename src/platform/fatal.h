// The four ways Natter ends on a failure.
//
// Natter has no recoverable errors: each detected failure writes one message
// and ends the process through one of these routines, whose exit code tells
// the kind of failure. The message goes to the console (the current window,
// where "standard output" writes) or to the transcript; the platform then
// restores the terminal and leaves that screen readable. None returns.
#pragma once

#include "base/text.h"
#include "platform/platform.h"

namespace natter::platform {

enum ExitCode : int {
  kExitOk = 0,
  kExitMemory = 1,      // store memory exhausted
  kExitUsage = 2,       // usage error, setup or knowledge-base file cannot be opened
  kExitKnowledge = 3,   // knowledge-base load failure, topic without replies
  kExitLog = 4,         // log file cannot be opened or written
};

// "String operation error: " + message, then a line end. Exit code 1.
[[noreturn]] void StringOperationError(platform::Platform& p, const Text& message);
// A line end, the message, a line end. Exit code 2.
[[noreturn]] void FatalExit(platform::Platform& p, const Text& message);
// A line end, " TalkError: " + message, a line end. Exit code 3.
[[noreturn]] void TalkError(platform::Platform& p, const Text& message);
// An empty transcript line, then the message as a transcript line. Exit
// code 4. REQUIRES: the transcript window is current.
[[noreturn]] void FatalTranscriptExit(platform::Platform& p, const Text& message);

}  // namespace natter::platform
