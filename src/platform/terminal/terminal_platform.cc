#include "platform/terminal/terminal_platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <clocale>
#include <cstring>
#include <string>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>

#include "lettering/glyph_input.h"
#include "lettering/utf8.h"
#include "platform/end_signal.h"
#include "platform/headless_platform.h"
#include "platform/terminal/pc_colours.h"
#include "platform/terminal/run_order.h"
#include "platform/terminal/size_notice.h"
#include "screen/screen_dump.h"

namespace natter::platform {
namespace {

constexpr int kEscQuietMs = 25;
constexpr std::uint64_t kFrameMs = 16;

// What a signal handler needs to put the terminal back, prepared while it is
// safe to call curses: the original modes and the bytes that leave curses'
// screen. Only async-signal-safe calls touch it from a handler.
struct RestoreState {
  termios original{};
  bool have_original = false;
  char bytes[256] = {};
  std::size_t length = 0;
};
RestoreState g_restore;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_restored = 0;

void AppendRestore(const char* s) {
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
  const std::size_t n = std::strlen(s);
  if (g_restore.length + n >= sizeof g_restore.bytes) return;
  std::memcpy(g_restore.bytes + g_restore.length, s, n);
  g_restore.length += n;
}

void RestoreFromSignal() {
  if (g_restored) return;
  g_restored = 1;
  if (g_restore.length > 0) {
    ssize_t ignored = ::write(STDOUT_FILENO, g_restore.bytes, g_restore.length);
    (void)ignored;
  }
  if (g_restore.have_original) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_restore.original);
}

extern "C" void OnFatalSignal(int sig) {
  RestoreFromSignal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

extern "C" void OnResize(int) { g_resized = 1; }

// Signals that end the process at once; SIGINT, SIGTERM and SIGHUP are
// noted and acted on by the main flow (ActOnEndSignal).
constexpr int kFatalSignals[] = {SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void InstallHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kFatalSignals) ::sigaction(sig, &sa, nullptr);
  CatchEndSignals(&RestoreFromSignal);
  struct sigaction wa {};
  wa.sa_handler = OnResize;
  sigemptyset(&wa.sa_mask);
  ::sigaction(SIGWINCH, &wa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

// PC colours 0-7 in curses' numbering.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Terminals that lay text out by the Unicode bidi algorithm must show what
// Natter draws cell by cell: explicit mode on start, implicit again on exit.
// mlterm has its own request for the same. Both go to every terminal: the
// variable MLTERM does not pass through ssh or sudo, and the terminals that
// know neither request ignore it without a trace (xterm, VTE, kitty,
// alacritty and tmux were tried).
constexpr char kBidiExplicit[] = "\x1b[8l";
constexpr char kBidiImplicit[] = "\x1b[8h";
constexpr char kMltermNoCtl[] = "\x1b]5379;use_ctl=false\x07";
constexpr char kMltermCtl[] = "\x1b]5379;use_ctl=true\x07";

void WriteAll(const char* s) {
  std::size_t n = std::strlen(s);
  while (n > 0) {
    const ssize_t w = ::write(STDOUT_FILENO, s, n);
    if (w <= 0) {
      if (w < 0 && errno == EINTR) continue;
      return;
    }
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Turns the terminal's own bidi layout back on, once.
void HandBackLayout() {
  if (g_restored) return;
  WriteAll(kBidiImplicit);
  WriteAll(kMltermCtl);
  g_restored = 1;
}

// One row of cells as the terminal is given it: in screen order, or, for a
// terminal that shapes runs of Arabic-script cells itself, in the order
// that comes out in screen order there.
std::vector<char32_t> RowCells(const screen::VideoMem& v, int row, bool run_shaping,
                               bool bold_bright) {
  std::vector<char32_t> shown(screen::kColumns);
  std::vector<std::uint8_t> face(screen::kColumns);
  for (int col = 1; col <= screen::kColumns; ++col) {
    shown[col - 1] = screen::ShownChar(v, col, row);
    const std::uint8_t attr = v.Attr(screen::VideoMem::CellNumber(col, row));
    face[col - 1] = bold_bright && (attr & 0x08) != 0;
  }
  return run_shaping ? OrderForRunShaping(shown, face) : shown;
}

// mlterm lays out every line on its screen by the bidi algorithm again once
// its own layout is back on, the rows printed before included.
// Inside tmux or screen the terminal Natter writes to is theirs.
bool IsMlterm(const char* term, const char* mlterm, const char* tmux, const char* sty) {
  if (tmux != nullptr || sty != nullptr) return false;
  return mlterm != nullptr || (term != nullptr && std::strncmp(term, "mlterm", 6) == 0);
}

// How the last screen is printed: as the cells stand, in kitty's run order,
// or, for a terminal that lays out each line itself, as the line that its
// layout shows as the cells stand.
enum class LastScreenOrder { kCells, kRunShaping, kBidiLayout };

// The last screen as text: rows 1 to the last one that is not blank, without
// trailing spaces (a row given for a bidi layout stays whole, since its
// spaces may be the ones that end up on the left).
std::string LastScreenText(const screen::VideoMem& v, LastScreenOrder order) {
  if (order == LastScreenOrder::kCells) return screen::ScreenText(v);
  std::vector<std::string> rows;
  for (int row = 1; row <= screen::kRows; ++row) {
    std::vector<char32_t> cells = RowCells(v, row, order == LastScreenOrder::kRunShaping, false);
    std::string s;
    if (order == LastScreenOrder::kBidiLayout) {
      for (char32_t c : OrderForMlterm(std::u32string(cells.begin(), cells.end()))) {
        lettering::AppendUtf8(c, &s);
      }
      if (s.find_first_not_of(' ') == std::string::npos) s.clear();
    } else {
      for (char32_t c : cells) lettering::AppendUtf8(c, &s);
      while (!s.empty() && s.back() == ' ') s.pop_back();
    }
    rows.push_back(std::move(s));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string out;
  for (const std::string& r : rows) out += r + "\n";
  return out;
}

}  // namespace

TerminalPlatform::TerminalPlatform() : decoder_(&lettering::GlyphForUnicode) {}

std::unique_ptr<TerminalPlatform> TerminalPlatform::Open(std::string* error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    *error = "standard input and output must be a terminal";
    return nullptr;
  }
  std::unique_ptr<TerminalPlatform> p(new TerminalPlatform());
  if (!p->Start(error)) return nullptr;
  return p;
}

bool TerminalPlatform::Start(std::string* error) {
  if (::tcgetattr(STDIN_FILENO, &g_restore.original) == 0) g_restore.have_original = true;
  // Cells are shown as Unicode characters: curses must encode UTF-8 even
  // when the environment names no locale.
  if (std::setlocale(LC_ALL, "") == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  InstallHandlers();  // before curses, so it keeps our SIGWINCH handler
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    *error = "cannot start the terminal (is TERM set?)";
    return false;
  }
  // Without cursor addressing (TERM=dumb, a printing terminal) nothing of
  // the screen could be drawn where it belongs.
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    const char* term = std::getenv("TERM");
    *error = std::string("the terminal (TERM=") + (term != nullptr ? term : "") +
             ") has no cursor addressing (cup), which Natter needs to draw its screen";
    return false;
  }
  started_ = true;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  idlok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  // COLORS is set only by start_color(); terminfo says it before.
  colour_mode_ = ChooseColourMode(std::getenv("NO_COLOR"), has_colors(),
                                  tigetnum(const_cast<char*>("colors")));
  if (colour_mode_ != ColourMode::kNone) start_color();
  run_shaping_ = IsRunShapingTerminal(std::getenv("TERM"), std::getenv("KITTY_WINDOW_ID"));

  g_restore.length = 0;
  AppendRestore(tigetstr(const_cast<char*>("sgr0")));
  AppendRestore(tigetstr(const_cast<char*>("cnorm")));
  AppendRestore(tigetstr(const_cast<char*>("rmcup")));
  AppendRestore(kBidiImplicit);
  AppendRestore(kMltermCtl);

  WriteAll(kBidiExplicit);
  WriteAll(kMltermNoCtl);
  HandleResize();
  return true;
}

TerminalPlatform::~TerminalPlatform() { RestoreTerminal(); }

void TerminalPlatform::RestoreTerminal() {
  if (started_ && !g_restored) {
    endwin();
    HandBackLayout();
  }
}

void TerminalPlatform::ActOnEndSignal() {
  const int sig = EndSignal();
  if (sig == 0 || ending_) return;
  ending_ = true;  // the end work draws and refreshes too
  RunEndWork();  // the log's footer
  RestoreTerminal();
  DieBySignal(sig);
}

short TerminalPlatform::PairFor(std::uint8_t attr) {
  if (colour_mode_ == ColourMode::kNone) return 0;
  const std::uint8_t key = attr & 0x7F;
  if (pair_of_attr_[key] != 0) return pair_of_attr_[key];
  if (next_pair_ >= COLOR_PAIRS) return 0;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  switch (colour_mode_) {
    case ColourMode::kDirect:
      init_extended_pair(next_pair_, DirectColour(PcColour(fg)), DirectColour(PcColour(bg)));
      break;
    case ColourMode::k256:
      init_pair(next_pair_, static_cast<short>(Nearest256(PcColour(fg))),
                static_cast<short>(Nearest256(PcColour(bg))));
      break;
    default: {
      short curses_fg = kCursesColour[fg & 7];
      if (fg >= 8 && COLORS >= 16) curses_fg = static_cast<short>(curses_fg + 8);
      init_pair(next_pair_, curses_fg, kCursesColour[bg]);
      break;
    }
  }
  pair_of_attr_[key] = next_pair_;
  return next_pair_++;
}

bool TerminalPlatform::BoldBright() const {
  return colour_mode_ == ColourMode::kPalette && COLORS < 16;
}

void TerminalPlatform::HandleResize() {
  g_resized = 0;
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resizeterm(ws.ws_row, ws.ws_col);
  }
  too_small_ = LINES < screen::kRows || COLS < screen::kColumns;
  clearok(curscr, TRUE);
  drawn_changes_ = ~std::uint64_t{0};
}

void TerminalPlatform::DrawTooSmall() {
  erase();
  const std::vector<std::string> notice = WrapToWidth(SizeNotice(COLS, LINES), COLS);
  for (int i = 0; i < LINES && i < static_cast<int>(notice.size()); ++i) {
    mvaddnstr(i, 0, notice[static_cast<std::size_t>(i)].c_str(), COLS);
  }
  refresh();
}

void TerminalPlatform::Draw() {
  const screen::VideoMem& v = Video();
  const bool bold_bright = BoldBright();
  for (int row = 1; row <= screen::kRows; ++row) {
    const std::vector<char32_t> cells = RowCells(v, row, run_shaping_, bold_bright);
    for (int col = 1; col <= screen::kColumns; ++col) {
      const std::uint8_t attr = v.Attr(screen::VideoMem::CellNumber(col, row));
      wchar_t wc[2] = {static_cast<wchar_t>(cells[static_cast<std::size_t>(col - 1)]), L'\0'};
      attr_t a = A_NORMAL;
      if ((attr & 0x08) != 0 && bold_bright) a |= A_BOLD;
      if ((attr & 0x80) != 0) a |= A_BLINK;
      cchar_t cell;
      setcchar(&cell, wc, a, PairFor(attr), nullptr);
      mvadd_wch(row - 1, col - 1, &cell);
    }
  }
  const screen::Console& con = Con();
  const screen::Rect& w = con.Window();
  const int cursor_row = w.y1 + con.WhereY() - 2;
  const int cursor_col = w.x1 + con.WhereX() - 2;
  move(cursor_row, cursor_col);
  refresh();
  if (run_shaping_) {
    // After the bottom-right cell is written with autowrap off, kitty's
    // cursor stands one cell further right than curses counts, and the
    // backspaces curses moves by next land one cell off. Placing the cursor
    // outright keeps both counts the same.
    char cup[32];
    std::snprintf(cup, sizeof cup, "\x1b[%d;%dH", cursor_row + 1, cursor_col + 1);
    WriteAll(cup);
  }
}

void TerminalPlatform::Refresh(bool force) {
  ActOnEndSignal();
  if (g_resized) HandleResize();
  // A loader asks after every line, millions of times; reading the clock
  // on every 64th unforced call keeps the frame limit and costs nothing.
  if (!force && (++unforced_calls_ & 63) != 0) return;
  const std::uint64_t now = NowMs();
  if (!force && now - last_draw_ms_ < kFrameMs) return;
  if (too_small_) {
    if (drawn_changes_ != 0) DrawTooSmall();
    drawn_changes_ = 0;
    last_draw_ms_ = now;
    return;
  }
  // The cursor may have moved without a cell changing; draw when forced.
  if (!force && Video().Changes() == drawn_changes_) return;
  Video().TakeScrolls(nullptr);
  Draw();
  drawn_changes_ = Video().Changes();
  last_draw_ms_ = now;
}

void TerminalPlatform::Poll(int timeout_ms) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  const int r = ::poll(&fd, 1, timeout_ms);
  if (r < 0) {  // EINTR: a resize, looked at by the caller, or a signal
    ActOnEndSignal();
    return;
  }
  std::vector<KeyStroke> decoded;
  if (r == 0) {
    if (decoder_.Pending() && NowMs() - last_input_ms_ >= kEscQuietMs) decoder_.Flush(&decoded);
  } else {
    char buf[4096];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      // The terminal went away: end as a hang-up would.
      NoteEndSignal(SIGHUP);
      ActOnEndSignal();
      return;
    }
    if (n > 0) {
      last_input_ms_ = NowMs();
      decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)), &decoded);
    }
  }
  for (const KeyStroke& k : decoded) {
    if (k.ch == 0x03) {  // Ctrl-C: raw mode delivers it as a byte
      std::raise(SIGINT);
      continue;
    }
    keys_.push_back(k);
  }
  ActOnEndSignal();
}

std::optional<KeyStroke> TerminalPlatform::NextKey() {
  if (keys_.empty()) Poll(0);
  if (keys_.empty()) return std::nullopt;
  return keys_.front();
}

KeyStroke TerminalPlatform::ReadKey() {
  while (keys_.empty()) {
    Refresh(true);
    Poll(decoder_.Pending() ? kEscQuietMs : 250);
  }
  const KeyStroke k = keys_.front();
  keys_.pop_front();
  return k;
}

std::uint64_t TerminalPlatform::NowMs() { return MonotonicMs(); }

void TerminalPlatform::PauseMs(unsigned ms) {
  // A key that arrives during the pause is read at once, so a pause is never
  // longer than it must be for the caller's key test.
  if (!keys_.empty()) return;
  const std::uint64_t until = NowMs() + ms;
  for (std::uint64_t now = NowMs(); now < until && keys_.empty(); now = NowMs()) {
    if (g_resized) {
      HandleResize();
      Refresh(true);
    }
    Poll(static_cast<int>(until - now));
  }
}

CivilTime TerminalPlatform::LocalTime() { return SystemLocalTime(); }

void TerminalPlatform::EndProcess(int code) {
  const bool restore = started_ && !g_restored;
  if (restore) {
    Refresh(true);
    endwin();
  }
  // The last screen stays readable on the terminal's normal screen. It is
  // printed while the terminal still shows cells as they come, so VTE, which
  // keeps the layout a line was written with, keeps these rows as Natter
  // laid them out. mlterm lays out its whole screen again once its layout
  // is back on: there the rows are printed after that, in the order its
  // layout turns into the cells as they stand.
  const bool mlterm = IsMlterm(std::getenv("TERM"), std::getenv("MLTERM"), std::getenv("TMUX"),
                               std::getenv("STY"));
  const LastScreenOrder order = run_shaping_ ? LastScreenOrder::kRunShaping
                                : mlterm     ? LastScreenOrder::kBidiLayout
                                             : LastScreenOrder::kCells;
  if (restore && mlterm) HandBackLayout();
  const std::string text = LastScreenText(Video(), order);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  if (restore) HandBackLayout();
  std::exit(code);
}

}  // namespace natter::platform
