// TerminalPlatform: Natter on a real terminal, through ncursesw.
//
// The program's own 80x25 cell array is the truth; this backend is a view
// of it. Each refresh turns the cells into wide characters in their PC
// colours on the curses screen and lets curses send only what changed (with
// line-scroll detection, so a transcript scroll is a terminal scroll). It
// refreshes at most about 60 times a second, and always before waiting for
// a key.
//
// Keys are read as raw bytes from standard input and decoded by KeyDecoder;
// a lone Esc is the Esc key after 25 ms of quiet. Ctrl-C interrupts as in any
// terminal program.
//
// The terminal is restored on every way out: Exit, SIGINT/SIGTERM/SIGHUP
// (noted by the handler; the main flow, at its next wait or refresh, does
// the work the program left for it (the log's footer), restores, then dies
// by the same signal so the shell sees the conventional status), SIGQUIT
// and crash signals (restore and die at once). A terminal without cursor
// addressing (TERM=dumb) is refused as an unknown one is. After Exit, the last screen is
// printed to the normal screen so it stays readable, as on a DOS console.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/terminal/pc_colours.h"

namespace natter::platform {

class TerminalPlatform final : public Platform {
 public:
  // Takes over the terminal. Null with a message when standard input or
  // output is not a terminal or curses cannot start.
  static std::unique_ptr<TerminalPlatform> Open(std::string* error);
  ~TerminalPlatform() override;

  void Refresh(bool force) override;
  std::optional<KeyStroke> NextKey() override;
  KeyStroke ReadKey() override;
  std::uint64_t NowMs() override;
  void PauseMs(unsigned ms) override;
  CivilTime LocalTime() override;

 protected:
  void EndProcess(int code) override;

 private:
  TerminalPlatform();
  bool Start(std::string* error);
  // Reads what input is there, waiting up to `timeout_ms` (-1: forever).
  void Poll(int timeout_ms);
  void Draw();
  void DrawTooSmall();
  void HandleResize();
  void RestoreTerminal();
  // When an interrupting signal came: the end work, restore, die by it.
  void ActOnEndSignal();
  short PairFor(std::uint8_t attr);
  // Bright foregrounds are drawn bold on a terminal of only 8 colours.
  bool BoldBright() const;

  KeyDecoder decoder_;
  std::deque<KeyStroke> keys_;
  std::uint64_t last_input_ms_ = 0;
  std::uint64_t last_draw_ms_ = 0;
  std::uint32_t unforced_calls_ = 0;
  std::uint64_t drawn_changes_ = ~std::uint64_t{0};
  bool started_ = false;
  bool too_small_ = false;
  ColourMode colour_mode_ = ColourMode::kNone;
  bool run_shaping_ = false;  // kitty: see run_order.h
  bool ending_ = false;
  short pair_of_attr_[256] = {};
  short next_pair_ = 1;
};

}  // namespace natter::platform
