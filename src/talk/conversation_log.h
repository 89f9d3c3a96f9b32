// The conversation log: one plain text file that collects the
// conversations of many runs.
//
// Every line is right-aligned so that its last character stands in column
// 77 (a longer line is written whole), ends with CR LF, and holds the bytes
// as stored: glyph code for the national texts, ASCII for digits, spaces and
// punctuation. A conversation is framed by a header (title, person's name,
// date, start time, an empty line) and a footer (an empty line, the end
// time, a rule of 77 minus signs).
//
// Where it writes: only to a new file, an empty one, or a file that already
// begins with a log's header (its title line), so that a setup file cannot
// point the log at any other file (a script, a document) and append to it
// or, with NOAPPEND, empty it. Anything else is refused before a byte is
// written; so is a name that is no regular file (a FIFO, a device).
//
// Whole lines: a line that a full disk cut short is taken off again by the
// file when nothing was written after it; when another run had written
// after it, the next run that appends starts with the missing line end, so
// that its header starts a line of its own.
//
// Durability: each line reaches the file in one write as soon as it is
// logged, so a crash or a kill keeps every line logged before it, and two
// runs appending to the same log never mix parts of their lines. Sync()
// pushes the file to the disk; the conversation calls it after each
// exchange. Any failed write, sync or close ends the program with
// "Cant open to log file : " + name, then the system's reason in parentheses
// (exit code 4).
//
// While the log is open, an interrupting signal (SIGINT, SIGTERM, SIGHUP)
// gets its footer written before the program ends (Platform::SetEndWork).
//
// Without a log file name nothing is opened and every operation does
// nothing.
#pragma once

#include <memory>
#include <string>

#include "base/text.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "talk/log_texts.h"

namespace natter::talk {

class ConversationLog {
 public:
  // The column every log line ends in.
  static constexpr std::size_t kLineEnd = 77;
  // Log file names keep at most this many bytes.
  static constexpr std::size_t kNameMax = 80;

  // `p` and `texts` must outlive the log.
  ConversationLog(platform::Platform& p, const LogTexts& texts) : p_(p), texts_(texts) {}
  ~ConversationLog();
  ConversationLog(const ConversationLog&) = delete;
  ConversationLog& operator=(const ConversationLog&) = delete;

  // Opens `name` (cut to 80 bytes): with `append`, for appending at its end,
  // creating it only when it is missing, so an existing log is never
  // emptied; without, afresh (an existing log is emptied). On failure, and
  // for a file that is not a log, ends the program through
  // FatalTranscriptExit with "StartTalk: can' open file for output " + name
  // + " (reason)" (exit code 4).
  void OpenLog(const Text& name, bool append);
  bool LogOpen() const { return file_ != nullptr; }

  // Writes 77 - length spaces, `t` and CR LF in one write. Nothing while
  // the log is not open.
  void LogLine(const Text& t);
  // Lines 1-5: LogTitle and 30 spaces; the name and NameLabel; the date and
  // DateLabel; the time and TimeLabel; an empty line. The clock is read
  // anew for each line.
  void WriteLogHeader(const Text& person_name);
  // An empty line; the end time and EndTimeLabel; 77 minus signs.
  void WriteLogFooter();
  // Pushes what was logged to the disk.
  void Sync();
  void CloseLog();

 private:
  [[noreturn]] void WriteFailed(int error);
  [[noreturn]] void CannotOpen(const std::string& reason);
  // Whether the open file may be written to as a log: it begins with a
  // header's title line, this release's or an earlier one's.
  bool IsLog();

  platform::Platform& p_;
  const LogTexts& texts_;
  std::unique_ptr<platform::OutputFile> file_;
  Text name_;
};

}  // namespace natter::talk
