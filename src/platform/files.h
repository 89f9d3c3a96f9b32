// Files as Natter's logic sees them: a byte source to read a setup file or a
// knowledge base from, and an append-only sink for the conversation log.
//
// Opening returns null and an errno-style code on failure; reads and writes
// report failure through their results. Nothing here ends the program: the
// callers turn failures into the fatal messages the user sees.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace natter::platform {

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `n` bytes into `buf`: the count read, 0 at the end of the
  // data, or -1 on a read error (errno-style code in *error when given).
  virtual long Read(void* buf, std::size_t n, int* error) = 0;
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all of `bytes` in one system write, so that two processes
  // appending to the same file never interleave parts of one call.
  virtual bool Write(std::string_view bytes) = 0;
  // Pushes what was written to the disk.
  virtual bool Sync() = 0;
  virtual bool Close() = 0;
};

// POSIX files; what both platforms use unless a test overrides them.
std::unique_ptr<InputFile> OpenPosixInput(const std::string& path, int* error);
// append: open for appending, creating the file only when it is missing;
// otherwise create it afresh (truncating).
std::unique_ptr<OutputFile> OpenPosixOutput(const std::string& path, bool append, int* error);
// Whether a new file can be made in `folder` ("" is the current directory).
bool PosixCanCreateIn(const std::string& folder);

// The reason an errno-style code stands for, in English whatever the
// locale ("No such file or directory"), since Natter's messages are.
std::string ErrorReason(int error);

}  // namespace natter::platform
