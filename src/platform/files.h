// Files as Natter's logic sees them: a byte source to read a setup file or a
// knowledge base from, and an append-only sink for the conversation log.
//
// Opening returns null and an errno-style code on failure; reads and writes
// report failure through their results. Nothing here ends the program: the
// callers turn failures into the fatal messages the user sees.
//
// Only regular files are opened: a FIFO, a device or a socket is refused
// (kNotRegularFile) without waiting for a writer and without reading
// forever, and a directory with EISDIR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace natter::platform {

// The code of a name that is no regular file (not an errno value).
inline constexpr int kNotRegularFile = -1000;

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
  // Writes all of `bytes` in one system write, under the file's lock, so
  // that two processes appending to the same file never interleave parts
  // of one call. When only part of it could be written (a full disk) and
  // nothing was written after that part, the part is taken off again: the
  // file keeps whole writes.
  virtual bool Write(std::string_view bytes) = 0;
  // Makes the next Write first end the file's last line when the file does
  // not end in CR LF (a line that a full disk cut short while another run
  // wrote after it): LF after a CR, else CR LF, in the same write.
  virtual void EndLastLineFirst() = 0;
  // Pushes what was written to the disk.
  virtual bool Sync() = 0;
  virtual bool Close() = 0;
  // The file's size when it was opened (0 for a file that opening made).
  virtual std::uint64_t Size() = 0;
  // Reads up to `n` bytes at `offset` (the count, or -1).
  virtual long ReadAt(std::uint64_t offset, void* buf, std::size_t n) = 0;
  // Empties the file.
  virtual bool Truncate() = 0;
  // The errno-style code of the last operation that failed.
  virtual int Error() const = 0;
};

// POSIX files; what both platforms use unless a test overrides them.
std::unique_ptr<InputFile> OpenPosixInput(const std::string& path, int* error);
// A log: an existing regular file is opened for appending (and reading
// back), never truncated; a missing one is made afresh. A name that is no
// regular file, or a symbolic link that leads nowhere, is refused.
std::unique_ptr<OutputFile> OpenPosixLog(const std::string& path, int* error);
// Whether a new file can be made in `folder` ("" is the current directory).
bool PosixCanCreateIn(const std::string& folder);

// The reason an errno-style code stands for, in English whatever the
// locale ("No such file or directory"), since Natter's messages are; for
// kNotRegularFile "not a regular file".
std::string ErrorReason(int error);

}  // namespace natter::platform
