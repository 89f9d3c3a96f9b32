// FilePlatform: a MemoryPlatform for the loader's tests, with files kept in
// memory.
//
// Files added by name are served from memory, read back in pieces of a
// chosen size so that tests cross the reader's buffer boundaries; a name can
// be made to fail at open (permission denied) or in the middle of reading.
// Every other name goes to the real file system, unless the platform is
// memory-only (the fuzz targets), where it is not found.
#pragma once

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/memory_platform.h"

namespace natter::kb::testing {

class FilePlatform : public platform::MemoryPlatform {
 public:
  void AddFile(const std::string& name, std::string bytes) {
    files_[name] = {std::move(bytes), -1};
  }
  // Reads of `name` fail with EIO once `good_bytes` have been read.
  void AddFailingFile(const std::string& name, std::string bytes, std::size_t good_bytes) {
    files_[name] = {std::move(bytes), static_cast<long>(good_bytes)};
  }
  void DenyOpen(const std::string& name) { denied_[name] = true; }
  // New files can be made in `folder` (else only in real writable folders,
  // and in none when memory-only).
  void AllowCreateIn(const std::string& folder) { creatable_[folder] = true; }
  void SetReadPiece(std::size_t n) { piece_ = n; }
  void SetMemoryOnly(bool only) { memory_only_ = only; }
  int opens() const { return opens_; }

  std::unique_ptr<platform::InputFile> OpenInput(const std::string& path, int* error) override {
    ++opens_;
    if (denied_.count(path) != 0) {
      if (error != nullptr) *error = EACCES;
      return nullptr;
    }
    auto it = files_.find(path);
    if (it == files_.end()) {
      if (!memory_only_) return MemoryPlatform::OpenInput(path, error);
      if (error != nullptr) *error = ENOENT;
      return nullptr;
    }
    return std::make_unique<MemoryFile>(it->second.bytes, it->second.fail_at, piece_);
  }

  bool CanCreateIn(const std::string& folder) override {
    if (creatable_.count(folder) != 0) return true;
    return !memory_only_ && MemoryPlatform::CanCreateIn(folder);
  }

  // The whole screen, rows without trailing spaces, joined by "\n", without
  // trailing empty rows.
  std::string Screen() const {
    std::string all;
    for (int row = 1; row <= screen::kRows; ++row) all += TrimmedRow(row) + "\n";
    while (!all.empty() && all.back() == '\n') all.pop_back();
    return all;
  }

 private:
  struct Entry {
    std::string bytes;
    long fail_at;
  };
  class MemoryFile : public platform::InputFile {
   public:
    MemoryFile(const std::string& bytes, long fail_at, std::size_t piece)
        : bytes_(bytes), fail_at_(fail_at), piece_(piece) {}
    long Read(void* buf, std::size_t n, int* error) override {
      if (fail_at_ >= 0 && pos_ >= static_cast<std::size_t>(fail_at_)) {
        if (error != nullptr) *error = EIO;
        return -1;
      }
      std::size_t k = std::min({n, piece_, bytes_.size() - pos_});
      if (fail_at_ >= 0) k = std::min(k, static_cast<std::size_t>(fail_at_) - pos_);
      std::memcpy(buf, bytes_.data() + pos_, k);
      pos_ += k;
      return static_cast<long>(k);
    }

   private:
    std::string bytes_;
    long fail_at_;
    std::size_t piece_;
    std::size_t pos_ = 0;
  };

  std::map<std::string, Entry> files_;
  std::map<std::string, bool> denied_;
  std::map<std::string, bool> creatable_;
  std::size_t piece_ = std::size_t{1} << 16;
  bool memory_only_ = false;
  int opens_ = 0;
};

// Runs `f`; the exit code it ended the program with, or -1 when it returned.
inline int ExitCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::ExitRequest& e) {
    return e.code;
  }
  return -1;
}

}  // namespace natter::kb::testing
