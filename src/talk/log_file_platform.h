// A MemoryPlatform whose output files live in memory, for the tests of the
// conversation log and the conversation: each file records the writes it
// received one by one, and a test can make opening, writing or syncing
// fail.
#pragma once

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

  std::unique_ptr<platform::OutputFile> OpenOutput(const std::string& path, bool append,
                                                 int* error) override {
    ++opens;
    if (fail_open) {
      if (error != nullptr) *error = 13;
      return nullptr;
    }
    File& f = files[path];
    if (!append) f.writes.clear();
    f.closed = false;
    return std::make_unique<Output>(*this, f);
  }

 private:
  class Output : public platform::OutputFile {
   public:
    Output(LogFilePlatform& owner, File& file) : owner_(owner), file_(file) {}
    bool Write(std::string_view bytes) override {
      if (owner_.writes_left == 0) return false;
      if (owner_.writes_left > 0) --owner_.writes_left;
      file_.writes.emplace_back(bytes);
      return true;
    }
    bool Sync() override {
      ++file_.syncs;
      return !owner_.fail_sync;
    }
    bool Close() override {
      file_.closed = true;
      return !owner_.fail_close;
    }

   private:
    LogFilePlatform& owner_;
    File& file_;
  };
};

}  // namespace natter::talk
