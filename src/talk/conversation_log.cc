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
}  // namespace

void ConversationLog::OpenLog(const Text& name, bool append) {
  name_ = name;
  name_.Cut(kNameMax);
  int error = 0;
  file_ = p_.OpenOutput(name_.str(), append, &error);
  if (file_ == nullptr) {
    platform::FatalTranscriptExit(p_, Text("StartTalk: can' open file for output ") + name_);
  }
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
  if (!file_->Write(std::string_view(line, n))) WriteFailed();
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
  if (LogOpen() && !file_->Sync()) WriteFailed();
}

void ConversationLog::CloseLog() {
  if (!LogOpen()) return;
  // A close can report a write that failed late (a full disk on a network
  // file system); the log would then be short, so it counts as a failure.
  const bool closed = file_->Close();
  file_.reset();
  if (!closed) WriteFailed();
}

void ConversationLog::WriteFailed() {
  platform::FatalTranscriptExit(p_, Text("Cant open to log file : ") + name_);
}

}  // namespace natter::talk
