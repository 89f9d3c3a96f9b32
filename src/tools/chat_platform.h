// ChatPlatform: Natter's conversation on standard input and output.
//
// Keys come from standard input, one line at a time, decoded exactly as the
// terminal backend decodes what a terminal sends (KeyDecoder with the
// Persian keyboard mapping): UTF-8 letters, digits and signs type their
// glyph codes, ASCII keys are the keyboard's own, and the line end is Enter.
// The end of the input is the Esc key, so a script that runs out of lines
// ends the conversation as a person pressing Esc would. Nobody presses a key
// unasked: KeyWaiting is always false, so a pause (the banner's) simply runs
// its course, on a clock that moves only when paused, in no real time.
//
// The screen is kept in memory and never shown. The lines of the
// conversation are taken from the conversation log as it is written: every
// line written to a file opened for output (the log is the only one) is
// also handed to a watcher. So that a conversation without a log file can
// be watched too, a log opened under kWatchOnlyLog is no file at all.
// Standard output is flushed whenever the platform is about to wait for the
// next input line, so a script that reads each reply before it writes the
// next line is answered, and at the end of the process. When
// the process ends with a failure, the screen (which holds the failure
// message) goes to standard error. SIGINT, SIGTERM and SIGHUP end the
// conversation with the log's footer written, then by the signal.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/platform.h"

namespace natter::tools {

class ChatPlatform final : public platform::Platform {
 public:
  // Reads keys from `in`, which must outlive the platform.
  explicit ChatPlatform(std::FILE* in);

  // Acts on an interrupting signal (the load calls it after every line).
  void Refresh(bool) override { ActOnEndSignal(); }
  std::optional<platform::KeyStroke> NextKey() override { return std::nullopt; }
  // The next key of the current input line; Enter at its end; Esc once the
  // input has ended (and for every read after that).
  platform::KeyStroke ReadKey() override;
  std::uint64_t NowMs() override { return now_ms_; }
  void PauseMs(unsigned ms) override { now_ms_ += ms; }
  platform::CivilTime LocalTime() override;

  // The log name that opens no file, only the watcher.
  static constexpr char kWatchOnlyLog[] = "\x01natter-tools chat";

  // Hands every line written to an output file, without its CR LF, to
  // `on_line`.
  void WatchOutput(std::function<void(std::string_view line)> on_line) {
    on_line_ = std::move(on_line);
  }
  std::unique_ptr<platform::OutputFile> OpenOutput(const std::string& path,
                                                 int* error) override;
  // From now on no output file is written, only watched: the log a setup
  // file names is left alone.
  void WriteNoFiles() { write_no_files_ = true; }

  // The number of input lines read so far.
  std::size_t LinesRead() const { return lines_read_; }
  // From now on every input line is kept (chat itself keeps none: a long
  // script would grow the process by every line it types).
  void KeepLines() { keep_lines_ = true; }
  // The input lines kept, without their line ends; the line being typed is
  // the last one. REQUIRES: KeepLines() before the first key was read.
  const std::vector<std::string>& Lines() const { return lines_; }

 protected:
  void EndProcess(int code) override;

 private:
  // Decodes the next input line into keys_; false at the end of the input.
  bool NextLine();
  // Appends the next input line, without its LF, to `line`; false at the
  // end of the input. Flushes standard output before it waits for input.
  bool ReadLine(std::string* line);
  // When SIGINT, SIGTERM or SIGHUP came: the end work (the log's footer),
  // then the process ends by that signal.
  void ActOnEndSignal();

  std::FILE* in_;
  // The input's file descriptor, read in large blocks; -1 for a stream
  // that has none (a memory stream), read through stdio.
  int fd_;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool input_ended_ = false;
  platform::KeyDecoder decoder_;
  std::string line_;
  // The keys of the current line; those before next_key_ are read.
  std::vector<platform::KeyStroke> keys_;
  std::size_t next_key_ = 0;
  bool ended_ = false;
  std::uint64_t now_ms_ = 0;
  std::function<void(std::string_view)> on_line_;
  bool write_no_files_ = false;
  std::size_t lines_read_ = 0;
  bool keep_lines_ = false;
  std::vector<std::string> lines_;
};

}  // namespace natter::tools
