/*
 * Each routine writes its message first and calls Exit last, since nothing after Exit runs.
 */
#include "platform/fatal.h"

#include "screen/windows.h"

namespace natter::platform {

void StringOperationError(platform::Platform& p, const Text& message) {
  // No line end comes first, so the message continues the current row: after "x" it reads "xString
  // operation error: ...".
  p.Con().Write(Text("String operation error: ") + message);
  p.Con().WriteLn();
  p.Exit(kExitMemory);
}

void FatalExit(platform::Platform& p, const Text& message) {
  p.Con().WriteLn();
  p.Con().WriteLn(message);
  p.Exit(kExitUsage);
}

void TalkError(platform::Platform& p, const Text& message) {
  p.Con().WriteLn();
  p.Con().WriteLn(Text(" TalkError: ") + message);
  p.Exit(kExitKnowledge);
}

void FatalTranscriptExit(platform::Platform& p, const Text& message) {
  screen::TranscriptLine(p.Con(), Text());
  screen::TranscriptLine(p.Con(), message);
  p.Exit(kExitLog);
}

}  // namespace natter::platform
