#include "app/fatal.h"

#include "screen/windows.h"

namespace natter::app {

void StringOperationError(screen::Platform& p, const Text& message) {
  p.Con().Write(Text("String operation error: ") + message);
  p.Con().WriteLn();
  p.Exit(kExitMemory);
}

void FatalExit(screen::Platform& p, const Text& message) {
  p.Con().WriteLn();
  p.Con().WriteLn(message);
  p.Exit(kExitUsage);
}

void TalkError(screen::Platform& p, const Text& message) {
  p.Con().WriteLn();
  p.Con().WriteLn(Text(" TalkError: ") + message);
  p.Exit(kExitKnowledge);
}

void FatalTranscriptExit(screen::Platform& p, const Text& message) {
  screen::TranscriptLine(p, Text());
  screen::TranscriptLine(p, message);
  p.Exit(kExitLog);
}

}  // namespace natter::app
