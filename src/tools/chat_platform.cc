#include "tools/chat_platform.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "lettering/glyph_input.h"
#include "platform/end_signal.h"
#include "platform/headless_platform.h"
#include "screen/screen_dump.h"

namespace natter::tools {
namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;

// Passes every write on to the real file (if any) and every line written to
// the watcher. The log writes each of its lines, CR LF included, in one call.
class WatchedFile : public platform::OutputFile {
 public:
  WatchedFile(std::unique_ptr<platform::OutputFile> file,
              const std::function<void(std::string_view)>& on_line)
      : file_(std::move(file)), on_line_(on_line) {}
  bool Write(std::string_view bytes) override {
    if (file_ != nullptr && !file_->Write(bytes)) return false;
    if (!pending_.empty()) {
      // A line begun by an earlier write: finish it first.
      pending_ += bytes;
      std::size_t from = 0;
      for (std::size_t end; (end = pending_.find("\r\n", from)) != std::string::npos;) {
        if (on_line_) on_line_(std::string_view(pending_).substr(from, end - from));
        from = end + 2;
      }
      pending_.erase(0, from);
      return true;
    }
    // The usual write: whole lines, handed on where they stand.
    for (std::size_t end = 0; (end = bytes.find('\r', end)) != std::string_view::npos;) {
      if (end + 1 == bytes.size() || bytes[end + 1] != '\n') {
        ++end;
        continue;
      }
      if (on_line_) on_line_(bytes.substr(0, end));
      bytes.remove_prefix(end + 2);
      end = 0;
    }
    pending_.assign(bytes);
    return true;
  }
  void EndLastLineFirst() override {
    if (file_ != nullptr) file_->EndLastLineFirst();
  }
  bool Sync() override { return file_ == nullptr || file_->Sync(); }
  bool Close() override { return file_ == nullptr || file_->Close(); }
  std::uint64_t Size() override { return file_ == nullptr ? 0 : file_->Size(); }
  long ReadAt(std::uint64_t offset, void* buf, std::size_t n) override {
    return file_ == nullptr ? 0 : file_->ReadAt(offset, buf, n);
  }
  bool Truncate() override { return file_ == nullptr || file_->Truncate(); }
  int Error() const override { return file_ == nullptr ? 0 : file_->Error(); }

 private:
  std::unique_ptr<platform::OutputFile> file_;
  const std::function<void(std::string_view)>& on_line_;
  std::string pending_;
};

}  // namespace

std::unique_ptr<platform::OutputFile> ChatPlatform::OpenOutput(const std::string& path,
                                                             int* error) {
  std::unique_ptr<platform::OutputFile> file;
  if (path != kWatchOnlyLog && !write_no_files_) {
    file = Platform::OpenOutput(path, error);
    if (file == nullptr) return nullptr;
  }
  return std::make_unique<WatchedFile>(std::move(file), on_line_);
}

ChatPlatform::ChatPlatform(std::FILE* in)
    : in_(in), fd_(::fileno(in)), decoder_(&lettering::GlyphForUnicode) {
  if (fd_ >= 0) buffer_.resize(std::size_t{1} << 16);
  platform::CatchEndSignals(nullptr);
}

void ChatPlatform::ActOnEndSignal() {
  const int sig = platform::EndSignal();
  if (sig == 0) return;
  RunEndWork();  // the log's footer
  std::fflush(stdout);
  platform::DieBySignal(sig);
}

bool ChatPlatform::ReadLine(std::string* line) {
  if (fd_ < 0) {
    std::fflush(stdout);
    int c;
    while ((c = std::fgetc(in_)) != EOF && c != '\n') line->push_back(static_cast<char>(c));
    return c != EOF || !line->empty();
  }
  for (;;) {
    const char* begin = buffer_.data() + pos_;
    const char* end = buffer_.data() + end_;
    const char* nl = std::find(begin, end, '\n');
    line->append(begin, nl);
    if (nl != end) {
      pos_ += static_cast<std::size_t>(nl - begin) + 1;
      return true;
    }
    pos_ = end_ = 0;
    if (input_ended_) return !line->empty();
    // Everything said so far reaches the reader before chat waits for the
    // next line, so a script can answer what it reads.
    std::fflush(stdout);
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) {
      // A signal that ends the run ends the read as the end of the input
      // would; any other, the read goes on.
      if (platform::EndSignal() != 0) input_ended_ = true;
      continue;
    }
    if (n <= 0) {
      input_ended_ = true;
    } else {
      end_ = static_cast<std::size_t>(n);
    }
  }
}

bool ChatPlatform::NextLine() {
  std::string& line = line_;
  line.clear();
  const bool got = ReadLine(&line);
  ActOnEndSignal();  // a signal ends the read as the end of the input would
  if (!got) return false;
  // A script written on another system ends its lines in CR LF; the CR is
  // part of the line end, not a second Enter.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++lines_read_;
  if (keep_lines_) lines_.push_back(line);
  // Only read when the keys of the line before are used up.
  keys_.clear();
  next_key_ = 0;
  decoder_.Feed(line, &keys_);
  decoder_.Flush(&keys_);
  keys_.push_back({kEnter, 0});
  return true;
}

platform::KeyStroke ChatPlatform::ReadKey() {
  ActOnEndSignal();
  while (next_key_ == keys_.size() && !ended_) ended_ = !NextLine();
  if (next_key_ == keys_.size()) return {kEsc, 0};
  return keys_[next_key_++];
}

platform::CivilTime ChatPlatform::LocalTime() { return platform::SystemLocalTime(); }

void ChatPlatform::EndProcess(int code) {
  // What was said comes before the failure's screen, as it was written.
  std::fflush(stdout);
  if (code != 0) {
    const std::string text = screen::ScreenText(Video());
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  std::fflush(stderr);
  std::exit(code);
}

}  // namespace natter::tools
