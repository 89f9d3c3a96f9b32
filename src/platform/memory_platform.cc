/*
 * Keeps a queue of ready keys and a list of timed ones. Advancing the clock, by a pause or by a
 * read with an empty queue, moves the keys now due from the list to the queue, where peeks and
 * reads find them. Screen cells are read back from video memory as text or attributes.
 */
#include "platform/memory_platform.h"

namespace natter::platform {

void MemoryPlatform::PushKeyCode(std::uint16_t code) {
  if (code >= 256) {
    keys_.push_back(KeyStroke{0, static_cast<std::uint8_t>(code - 256)});
  } else {
    keys_.push_back(KeyStroke{static_cast<std::uint8_t>(code), 0});
  }
}

void MemoryPlatform::PushText(std::string_view bytes) {
  for (char c : bytes) keys_.push_back(KeyStroke{static_cast<std::uint8_t>(c), 0});
}

std::string MemoryPlatform::Row(int row) const {
  std::string s(screen::kColumns, ' ');
  for (int col = 1; col <= screen::kColumns; ++col) {
    s[col - 1] = static_cast<char>(Video().Char(screen::VideoMem::CellNumber(col, row)));
  }
  return s;
}

std::string MemoryPlatform::TrimmedRow(int row) const {
  std::string s = Row(row);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::uint8_t MemoryPlatform::AttrAt(int col, int row) const {
  return Video().Attr(screen::VideoMem::CellNumber(col, row));
}

void MemoryPlatform::Refresh(bool) { ++refreshes_; }

void MemoryPlatform::ReleaseTimedKeys() {
  // Keys due together go out in the order they were pushed, not by time.
  for (auto it = timed_.begin(); it != timed_.end();) {
    if (it->at_ms <= now_ms_) {
      keys_.push_back(it->key);
      it = timed_.erase(it);
    } else {
      ++it;
    }
  }
}

KeyStroke MemoryPlatform::ReadKey() {
  if (keys_.empty() && !timed_.empty()) {
    now_ms_ = timed_.front().at_ms;
    ReleaseTimedKeys();
  }
  // Exit throws here, so front() is never called on an empty queue.
  if (keys_.empty()) Exit(99);
  KeyStroke k = keys_.front();
  keys_.pop_front();
  return k;
}

void MemoryPlatform::PauseMs(unsigned ms) {
  now_ms_ += ms;
  ReleaseTimedKeys();
}

void MemoryPlatform::EndProcess(int code) { throw ExitRequest{code}; }

}  // namespace natter::platform
