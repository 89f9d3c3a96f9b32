#include "tools/chat_platform.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "lettering/glyph_input.h"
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
    pending_ += bytes;
    for (std::size_t end; (end = pending_.find("\r\n")) != std::string::npos;) {
      if (on_line_) on_line_(std::string_view(pending_).substr(0, end));
      pending_.erase(0, end + 2);
    }
    return true;
  }
  bool Sync() override { return file_ == nullptr || file_->Sync(); }
  bool Close() override { return file_ == nullptr || file_->Close(); }

 private:
  std::unique_ptr<platform::OutputFile> file_;
  const std::function<void(std::string_view)>& on_line_;
  std::string pending_;
};

}  // namespace

std::unique_ptr<platform::OutputFile> ChatPlatform::OpenOutput(const std::string& path, bool append,
                                                             int* error) {
  std::unique_ptr<platform::OutputFile> file;
  if (path != kWatchOnlyLog && !write_no_files_) {
    file = Platform::OpenOutput(path, append, error);
    if (file == nullptr) return nullptr;
  }
  return std::make_unique<WatchedFile>(std::move(file), on_line_);
}

ChatPlatform::ChatPlatform(std::FILE* in) : in_(in), decoder_(&lettering::GlyphForUnicode) {}

bool ChatPlatform::NextLine() {
  std::string line;
  int c;
  while ((c = std::fgetc(in_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  if (c == EOF && line.empty()) return false;
  // A script written on another system ends its lines in CR LF; the CR is
  // part of the line end, not a second Enter.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  lines_.push_back(line);
  std::vector<platform::KeyStroke> keys;
  decoder_.Feed(line, &keys);
  decoder_.Flush(&keys);
  keys_.insert(keys_.end(), keys.begin(), keys.end());
  keys_.push_back({kEnter, 0});
  return true;
}

platform::KeyStroke ChatPlatform::ReadKey() {
  while (keys_.empty() && !ended_) ended_ = !NextLine();
  if (keys_.empty()) return {kEsc, 0};
  platform::KeyStroke k = keys_.front();
  keys_.pop_front();
  return k;
}

platform::CivilTime ChatPlatform::LocalTime() { return platform::SystemLocalTime(); }

void ChatPlatform::EndProcess(int code) {
  if (code != 0) {
    const std::string text = screen::ScreenText(Video());
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

}  // namespace natter::tools
