#include "tools/cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/files.h"

namespace natter::tools {
namespace {

std::string Reason(const std::string& path, int err) {
  return path + ": " + std::strerror(err);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  if (path == "-") {
    std::ostringstream all;
    all << std::cin.rdbuf();
    *bytes = all.str();
    return true;
  }
  // Through the platform's opener: a directory, a FIFO or a device is
  // refused with its reason instead of being read (a directory made the
  // stream library throw, and a FIFO would wait for a writer).
  int why = 0;
  std::unique_ptr<platform::InputFile> in = platform::OpenPosixInput(path, &why);
  if (in == nullptr) {
    *error = path + ": " + platform::ErrorReason(why);
    return false;
  }
  bytes->clear();
  char block[1 << 16];
  for (;;) {
    const long n = in->Read(block, sizeof block, &why);
    if (n == 0) return true;
    if (n < 0) {
      *error = path + ": " + platform::ErrorReason(why);
      return false;
    }
    bytes->append(block, static_cast<std::size_t>(n));
  }
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
  if (path == "-") {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
    if (!std::cout) {
      *error = "standard output: write failed";
      return false;
    }
    return true;
  }
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (!out) {
    *error = Reason(path, errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

}  // namespace natter::tools
