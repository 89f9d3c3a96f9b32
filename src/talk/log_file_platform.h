// A MemoryPlatform whose output files live in memory, for the tests of the
// conversation log and the conversation: each file records the writes it
// received one by one, and a test can make opening, writing or syncing
// fail.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/memory_platform.h"

namespace natter::talk {

class LogFilePlatform : public platform::MemoryPlatform {
 public:
  struct File {
    std::vector<std::string> writes;  // one entry per Write call
    int syncs = 0;
    bool closed = false;
    std::string Contents() const {
      std::string s;
      for (const std::string& w : writes) s += w;
      return s;
    }
  };

  // What opening, writing and syncing do; a write fails once `writes_left`
  // writes have succeeded (-1: never).
  bool fail_open = false;
  int writes_left = -1;
  bool fail_sync = false;
  bool fail_close = false;

  std::map<std::string, File> files;
  int opens = 0;

  // Like a log on disk: an existing file is appended to, never emptied
  // unless truncated.
  std::unique_ptr<platform::OutputFile> OpenOutput(const std::string& path, int* error) override {
    ++opens;
    if (fail_open) {
      if (error != nullptr) *error = 13;
      return nullptr;
    }
    File& f = files[path];
    f.closed = false;
    return std::make_unique<Output>(*this, f);
  }

 private:
  class Output : public platform::OutputFile {
   public:
    Output(LogFilePlatform& owner, File& file)
        : owner_(owner), file_(file), size_(file.Contents().size()) {}
    bool Write(std::string_view bytes) override {
      if (owner_.writes_left == 0) {
        error_ = 28;  // ENOSPC
        return false;
      }
      if (owner_.writes_left > 0) --owner_.writes_left;
      std::string line;
      if (end_line_first_) {
        const std::string all = file_.Contents();
        if (!all.empty() && all.back() == '\r') {
          line = "\n";
        } else if (!all.empty() && (all.size() < 2 || all.substr(all.size() - 2) != "\r\n")) {
          line = "\r\n";
        }
        end_line_first_ = false;
      }
      file_.writes.push_back(line + std::string(bytes));
      return true;
    }
    void EndLastLineFirst() override { end_line_first_ = true; }
    bool Sync() override {
      ++file_.syncs;
      if (owner_.fail_sync) error_ = 5;  // EIO
      return !owner_.fail_sync;
    }
    bool Close() override {
      file_.closed = true;
      if (owner_.fail_close) error_ = 5;
      return !owner_.fail_close;
    }
    std::uint64_t Size() override { return size_; }
    long ReadAt(std::uint64_t offset, void* buf, std::size_t n) override {
      const std::string all = file_.Contents();
      if (offset >= all.size()) return 0;
      const std::size_t k = std::min<std::size_t>(n, all.size() - offset);
      std::memcpy(buf, all.data() + offset, k);
      return static_cast<long>(k);
    }
    bool Truncate() override {
      file_.writes.clear();
      return true;
    }
    int Error() const override { return error_; }

   private:
    LogFilePlatform& owner_;
    File& file_;
    std::uint64_t size_;
    int error_ = 0;
    bool end_line_first_ = false;
  };
};

}  // namespace natter::talk
