#include "talk/conversation_log.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/strings.h"
#include "platform/fatal.h"

namespace natter::talk {

namespace {
constexpr std::uint8_t kTimeSeparator = ':';
constexpr std::uint8_t kDateSeparator = '/';
constexpr std::uint8_t kTimeKind = 3;  // hours, minutes, seconds
constexpr std::size_t kTitlePadding = 30;

// Padding, text and line end: at most 77 + 255 + 2 bytes, built in place.
class LogLineBytes {
 public:
  explicit LogLineBytes(const Text& t) {
    if (t.size() < ConversationLog::kLineEnd) {
      n_ = ConversationLog::kLineEnd - t.size();
      std::memset(bytes_, ' ', n_);
    }
    std::memcpy(bytes_ + n_, t.data(), t.size());
    n_ += t.size();
    bytes_[n_++] = '\r';
    bytes_[n_++] = '\n';
  }
  std::string_view view() const { return std::string_view(bytes_, n_); }

 private:
  char bytes_[ConversationLog::kLineEnd + Text::kMax + 2];
  std::size_t n_ = 0;
};

}  // namespace

ConversationLog::~ConversationLog() {
  if (LogOpen()) p_.SetEndWork(nullptr);
}

void ConversationLog::OpenLog(const Text& name, bool append) {
  name_ = name;
  name_.Cut(kNameMax);
  int error = 0;
  file_ = p_.OpenOutput(name_.str(), &error);
  if (file_ == nullptr) CannotOpen(platform::ErrorReason(error));
  if (file_->Size() > 0 && !IsLog()) {
    file_.reset();
    CannotOpen("not a conversation log");
  }
  if (!append) {
    if (file_->Size() > 0 && !file_->Truncate()) CannotOpen(platform::ErrorReason(file_->Error()));
  } else {
    file_->EndLastLineFirst();
  }
  p_.SetEndWork([this] {
    WriteLogFooter();
    CloseLog();
  });
}

void ConversationLog::CannotOpen(const std::string& reason) {
  Text m = Text("StartTalk: can' open file for output ") + name_;
  m += Text(" (" + reason + ")");
  platform::FatalTranscriptExit(p_, m);
}

bool ConversationLog::IsLog() {
  // A log begins with the first line of a header, this release's or an
  // earlier one's; every title has the same length.
  const LogLineBytes first(texts_.LogTitle + base::Spaces(kTitlePadding));
  std::string start(first.view().size(), '\0');
  const long n = file_->ReadAt(0, start.data(), start.size());
  if (n != static_cast<long>(start.size())) return false;
  if (start == first.view()) return true;
  for (const Text& title : texts_.EarlierLogTitles) {
    if (start == LogLineBytes(title + base::Spaces(kTitlePadding)).view()) return true;
  }
  return false;
}

void ConversationLog::LogLine(const Text& t) {
  if (!LogOpen()) return;
  // One write per line: a line is either in the file whole or not at all.
  if (!file_->Write(LogLineBytes(t).view())) WriteFailed(file_->Error());
}

void ConversationLog::WriteLogHeader(const Text& person_name) {
  LogLine(texts_.LogTitle + base::Spaces(kTitlePadding));
  LogLine(person_name + texts_.NameLabel);
  LogLine(DateText(p_, kDateSeparator, texts_.DayNames) + texts_.DateLabel);
  LogLine(TimeText(p_, kTimeSeparator, kTimeKind) + texts_.TimeLabel);
  LogLine(Text());
}

void ConversationLog::WriteLogFooter() {
  LogLine(Text());
  LogLine(TimeText(p_, kTimeSeparator, kTimeKind) + texts_.EndTimeLabel);
  LogLine(base::CharString('-', kLineEnd));
}

void ConversationLog::Sync() {
  if (LogOpen() && !file_->Sync()) WriteFailed(file_->Error());
}

void ConversationLog::CloseLog() {
  if (!LogOpen()) return;
  p_.SetEndWork(nullptr);
  // A close can report a write that failed late (a full disk on a network
  // file system); the log would then be short, so it counts as a failure.
  const bool closed = file_->Close();
  const int error = file_->Error();
  file_.reset();
  if (!closed) WriteFailed(error);
}

void ConversationLog::WriteFailed(int error) {
  p_.SetEndWork(nullptr);  // a footer could not be written either
  Text m = Text("Cant open to log file : ") + name_;
  m += Text(" (" + platform::ErrorReason(error) + ")");
  platform::FatalTranscriptExit(p_, m);
}

}  // namespace natter::talk
