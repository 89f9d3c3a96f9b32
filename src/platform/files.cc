#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace natter::platform {
namespace {

class PosixInput final : public InputFile {
 public:
  explicit PosixInput(int fd) : fd_(fd) {}
  ~PosixInput() override { ::close(fd_); }
  long Read(void* buf, std::size_t n, int* error) override {
    for (;;) {
      const ssize_t r = ::read(fd_, buf, n);
      if (r >= 0) return static_cast<long>(r);
      if (errno == EINTR) continue;
      if (error != nullptr) *error = errno;
      return -1;
    }
  }

 private:
  int fd_;
};

class PosixOutput final : public OutputFile {
 public:
  PosixOutput(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~PosixOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Write(std::string_view bytes) override {
    if (fd_ < 0) return Failed(EBADF);
    // Every run takes the lock for each write, so that the end of the file
    // that one sees is never a line another is still writing.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
    const bool ok = WriteLocked(bytes);
    ::flock(fd_, LOCK_UN);
    return ok;
  }
  void EndLastLineFirst() override { end_line_first_ = true; }
  bool Sync() override { return fd_ >= 0 && (::fsync(fd_) == 0 || Failed(errno)); }
  bool Close() override {
    if (fd_ < 0) return Failed(EBADF);
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0 || Failed(errno);
  }
  std::uint64_t Size() override { return size_; }
  long ReadAt(std::uint64_t offset, void* buf, std::size_t n) override {
    for (;;) {
      const ssize_t r = ::pread(fd_, buf, n, static_cast<off_t>(offset));
      if (r >= 0) return static_cast<long>(r);
      if (errno == EINTR) continue;
      Failed(errno);
      return -1;
    }
  }
  bool Truncate() override { return ::ftruncate(fd_, 0) == 0 || Failed(errno); }
  int Error() const override { return error_; }

 private:
  bool WriteLocked(std::string_view bytes) {
    std::string joined;
    if (end_line_first_) {
      end_line_first_ = false;
      const char* end = MissingLineEnd();
      if (*end != 0) {
        joined = std::string(end) + std::string(bytes);
        bytes = joined;
      }
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    std::size_t written = 0;
    while (left > 0) {
      const ssize_t w = ::write(fd_, p, left);
      if (w < 0) {
        if (errno == EINTR) continue;
        const int why = errno;
        TakeBack(written);
        return Failed(why);
      }
      p += w;
      left -= static_cast<std::size_t>(w);
      written += static_cast<std::size_t>(w);
    }
    return true;
  }
  // What the file's last line lacks of CR LF; nothing for an empty file.
  const char* MissingLineEnd() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size == 0) return "";
    char tail[2] = {};
    const off_t from = st.st_size >= 2 ? st.st_size - 2 : 0;
    const ssize_t n = ::pread(fd_, tail, 2, from);
    if (n <= 0) return "";
    const char last = tail[n - 1];
    if (last == '\r') return "\n";
    if (last == '\n' && n == 2 && tail[0] == '\r') return "";
    return "\r\n";
  }
  bool Failed(int why) {
    error_ = why;
    return false;
  }
  // Removes the last `n` bytes this file wrote, when they are still the end
  // of the file (no other process appended after them).
  void TakeBack(std::size_t n) {
    if (n == 0) return;
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    struct stat st {};
    if (end < 0 || ::fstat(fd_, &st) != 0 || st.st_size != end) return;
    if (::ftruncate(fd_, end - static_cast<off_t>(n)) != 0) return;
  }

  int fd_;
  std::uint64_t size_;
  int error_ = 0;
  bool end_line_first_ = false;
};

// Opens without waiting (a FIFO with no writer would block the open) and
// keeps the descriptor only for a regular file, in blocking mode again.
int OpenRegular(const std::string& path, int flags, mode_t mode, struct stat* st, int* error) {
  if (path.find('\0') != std::string::npos) {  // the system would see a shorter name
    *error = EINVAL;
    return -1;
  }
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    *error = S_ISDIR(st->st_mode) ? EISDIR : kNotRegularFile;
    ::close(fd);
    return -1;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::unique_ptr<InputFile> OpenPosixInput(const std::string& path, int* error) {
  int why = 0;
  struct stat st {};
  const int fd = OpenRegular(path, O_RDONLY, 0, &st, &why);
  if (fd < 0) {
    if (error != nullptr) *error = why;
    return nullptr;
  }
  return std::make_unique<PosixInput>(fd);
}

std::unique_ptr<OutputFile> OpenPosixLog(const std::string& path, int* error) {
  int why = 0;
  struct stat st {};
  // Twice: another run may make the file between the two opens.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = OpenRegular(path, O_RDWR | O_APPEND, 0, &st, &why);
    if (fd >= 0) return std::make_unique<PosixOutput>(fd, static_cast<std::uint64_t>(st.st_size));
    if (why != ENOENT) break;
    // Missing: made afresh, never through a symbolic link (one that leads
    // nowhere makes the open fail with EEXIST).
    fd = OpenRegular(path, O_RDWR | O_APPEND | O_CREAT | O_EXCL, 0644, &st, &why);
    if (fd >= 0) return std::make_unique<PosixOutput>(fd, 0);
    if (why != EEXIST) break;
  }
  if (error != nullptr) *error = why;
  return nullptr;
}

bool PosixCanCreateIn(const std::string& folder) {
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

std::string ErrorReason(int error) {
  if (error == kNotRegularFile) return "not a regular file";
  const char* reason = ::strerrordesc_np(error);
  return reason != nullptr ? reason : "error " + std::to_string(error);
}

}  // namespace natter::platform
