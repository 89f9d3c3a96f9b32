#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sys/random.h>
#include <unistd.h>

#include "platform/platform.h"

namespace natter::platform {

std::uint64_t SystemHashSeed() {
  if (const char* forced = std::getenv("NATTER_HASH_SEED"); forced != nullptr && *forced != 0) {
    return std::strtoull(forced, nullptr, 0);
  }
  std::uint64_t seed = 0;
  auto* at = reinterpret_cast<unsigned char*>(&seed);
  std::size_t got = 0;
  while (got < sizeof seed) {
    const ssize_t n = ::getrandom(at + got, sizeof seed - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < sizeof seed) {
    // No random source (a very old kernel): the clock and the process id
    // still differ from run to run.
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    seed ^= static_cast<std::uint64_t>(ts.tv_nsec) * 0x9e3779b97f4a7c15ull ^
            static_cast<std::uint64_t>(ts.tv_sec) ^ (static_cast<std::uint64_t>(::getpid()) << 32);
  }
  return seed;
}

}  // namespace natter::platform
