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

std::string LineBytes(const Text& t) {
  std::string line;
  if (t.size() < ConversationLog::kLineEnd) line.assign(ConversationLog::kLineEnd - t.size(), ' ');
  line += t.view();
  line += "\r\n";
  return line;
}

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
  const std::string first = LineBytes(texts_.LogTitle + base::Spaces(kTitlePadding));
  std::string start(first.size(), '\0');
  const long n = file_->ReadAt(0, start.data(), start.size());
  if (n != static_cast<long>(first.size())) return false;
  if (start == first) return true;
  for (const Text& title : texts_.EarlierLogTitles) {
    if (start == LineBytes(title + base::Spaces(kTitlePadding))) return true;
  }
  return false;
}

void ConversationLog::LogLine(const Text& t) {
  if (!LogOpen()) return;
  // Padding, text and line end: at most 77 + 255 + 2 bytes, built in place.
  char line[kLineEnd + Text::kMax + 2];
  std::size_t n = 0;
  if (t.size() < kLineEnd) {
    n = kLineEnd - t.size();
    std::memset(line, ' ', n);
  }
  std::memcpy(line + n, t.data(), t.size());
  n += t.size();
  line[n++] = '\r';
  line[n++] = '\n';
  // One write per line: a line is either in the file whole or not at all.
  if (!file_->Write(std::string_view(line, n))) WriteFailed(file_->Error());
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
