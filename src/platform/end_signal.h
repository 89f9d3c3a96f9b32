// Interrupting signals (SIGINT, SIGTERM, SIGHUP), noted by a handler and
// acted on by the main flow.
//
// A handler may do almost nothing safely; writing the log's footer is not
// among it. So the first such signal is only noted, which also makes the
// blocking call the program waits in (poll, read) return; the platform then
// finishes the work it was left (the footer) and ends the process by the
// same signal, so that the shell sees the usual status. A second signal
// while the first is being handled ends the process at once, after
// `at_once` (which must be async-signal-safe), as does any signal when
// nothing has been caught.
#pragma once

namespace natter::platform {

// Installs the handlers (without SA_RESTART, so a wait is interrupted).
// `at_once`, when not null, runs before a second signal ends the process.
void CatchEndSignals(void (*at_once)());
// The signal that came, or 0.
int EndSignal();
// Notes `sig` as if it had come (the terminal going away is a hang-up).
void NoteEndSignal(int sig);
// Ends the process by `sig`, with its default action.
[[noreturn]] void DieBySignal(int sig);

}  // namespace natter::platform
