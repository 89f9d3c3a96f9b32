// The checks of `natter-tools lint`: everything a conversation would run
// into with a setup file and the knowledge bases it names.
//
// Files are read as Natter reads them (the same line reader and marker
// rules), but a problem never ends the check: each is noted with its file
// and line, and reading goes on, so one run lists them all. What is checked:
// marker order, blank lines, topics that end up with no replies, keywords
// no typed word can find (a character that is not a glyph-code letter, more
// than 25 letters, nothing but spaces), a keyword defined again in another
// file, knowledge bases that cannot be opened or are named twice, line ends
// other than CR LF, texts longer than Natter keeps, pools that no file
// fills, file names with a NUL byte, and log file names that leave the
// directory Natter runs in (absolute, climbing out with "..") or are hidden.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "kb/arena.h"
#include "platform/files.h"

namespace natter::tools {

struct LintFinding {
  std::string file;
  std::uint64_t line;
  std::string message;
  // Natter's loader refuses the file here (marker order, a blank line, an
  // unknown marker); every other finding lets it load.
  bool stops_loading = false;
  // "FILE:LINE: message"
  std::string ToString() const;
};

// Opens a file for reading as Platform::OpenInput does: null and an
// errno-style code on failure.
using LintOpener =
    std::function<std::unique_ptr<platform::InputFile>(const std::string& path, int* error)>;

// The findings as lint prints them, one line each ("FILE:LINE: message" and
// a line end) in the order found, kept in blocks that grow to 2 MiB (from
// the system as huge pages where it has them, as the knowledge store's): a
// run that finds a million problems makes a million lines, not a million
// strings. A part of a message may be a Natter text to be shown as its
// author reads it; it is turned back to reading order when its block is
// written, and once the lines stream, that and the writing are done on a
// thread of their own while the check goes on (the lines come out in the
// same order).
class LintLines {
 public:
  // A part of a message: bytes as they stand, or (Glyphs) a Natter text in
  // glyph codes, written as GlyphToLogical gives it.
  struct Part {
    // Plain text, the usual part, is given as it is.
    Part(std::string_view b) : bytes(b) {}
    Part(const char* b) : bytes(b) {}
    Part(const std::string& b) : bytes(b) {}
    static Part Glyphs(std::string_view g) {
      Part p(g);
      p.glyphs = true;
      return p;
    }
    std::string_view bytes;
    bool glyphs = false;
  };

  LintLines() = default;
  // Lines whose full blocks go to `write` once the check has called
  // Stream(), in order, from the writing thread; the block's memory is
  // then used again.
  explicit LintLines(std::function<void(std::string_view)> write) : write_(std::move(write)) {}
  // Waits for the writing thread to write what it was given.
  ~LintLines();
  LintLines(const LintLines&) = delete;
  LintLines& operator=(const LintLines&) = delete;

  // Adds the line of a finding whose message is the parts one after another.
  void Add(std::string_view file, std::uint64_t line, std::initializer_list<Part> message);
  // Called by the check when nothing can take its findings back any more
  // (the setup file has been read): from now on, with a writer, full
  // blocks go to it.
  void Stream() { streaming_ = static_cast<bool>(write_); }
  // True when no line was ever added.
  bool empty() const { return !any_; }
  // Waits until every block given to the writer has been written, then
  // gives the lines not given to it, each block a run of whole lines.
  // Nothing is added after this.
  std::vector<std::string_view> Blocks();

 private:
  // Where a Glyphs part goes in a block's text: before the byte `at`, the
  // `size` bytes of `glyphs` from `from`, turned back to reading order.
  struct Hole {
    std::size_t at, from, size;
  };
  struct Block {
    kb::SystemBlock memory;
    std::size_t used = 0;
    std::vector<Hole> holes;
    std::string glyphs;
  };
  // The block's lines as they are printed (in `out` when it has holes).
  static std::string_view Lines(const Block& b, std::string* out);
  // Gives the full blocks to the writing thread, started with the first.
  void HandOn();
  // The writing thread: writes the blocks handed on, in order, until
  // StopWriting and none are left.
  void Write();
  void StopWriting();

  std::function<void(std::string_view)> write_;
  bool streaming_ = false;
  bool any_ = false;
  std::vector<Block> blocks_;
  std::size_t last_size_ = 0;  // of the newest block
  std::vector<std::string> shown_;  // Blocks()'s lines with their holes filled

  std::thread writer_;
  std::mutex mutex_;  // for what follows
  std::condition_variable changed_;
  std::deque<Block> full_;    // handed on, not yet written
  std::vector<Block> spare_;  // written, to be used again
  bool stop_ = false;
};

struct LintResult {
  bool setup_opened = true;  // false: the setup file itself could not be read
  std::string setup_error;   // why, when it could not
  std::vector<LintFinding> findings;
};

// Checks `setup_path` and every knowledge base its "<" lines name, finding
// each name exactly as Natter would (as given, else beside the setup file).
// With `lines`, the findings go into it as their lines, in the same order,
// as soon as no later finding can come before them, and `findings` stays
// empty. The setup file is read to its end before any knowledge base: when
// it cannot be read, there are no findings, and `lines` streams nothing.
LintResult LintSetup(const std::string& setup_path, const LintOpener& open,
                     LintLines* lines = nullptr);

// Checks one knowledge base on its own, as if a setup file loaded only it;
// the pools are not checked, since other files may fill them. `lines` as
// for LintSetup, but never streams: the file may fail to read to its end.
LintResult LintKnowledgeBase(const std::string& kb_path, const LintOpener& open,
                             LintLines* lines = nullptr);

// The knowledge-base checks of one file already in memory, named `name`:
// what `natter-tools import` refuses (stops_loading) and warns about. Texts
// longer than Natter keeps are left out, since import reports them itself.
// With `source_lines` (line n of `bytes` was made from source line
// source_lines[n - 1], as ImportResult gives them), every line a finding
// names, as its place and inside its message, is the source's line.
std::vector<LintFinding> LintKnowledgeBaseBytes(const std::string& name, const std::string& bytes,
                                                const std::vector<std::size_t>& source_lines = {});

}  // namespace natter::tools
