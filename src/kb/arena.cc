#include "kb/arena.h"

#include <algorithm>

namespace natter::kb {
namespace {

// Small stores (tests, a tiny knowledge base) stay small; big ones soon
// reach chunks of a MiB, so that a million topics need about a hundred
// system allocations.
constexpr std::size_t kFirstChunk = 4096;
constexpr std::size_t kLargestChunk = std::size_t{1} << 20;

}  // namespace

void* Arena::Allocate(std::size_t n, std::size_t align) {
  auto at = reinterpret_cast<std::uintptr_t>(next_);
  std::uintptr_t aligned = (at + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
  if (next_ == nullptr || aligned + n > reinterpret_cast<std::uintptr_t>(end_)) {
    NewChunk(n + align);
    at = reinterpret_cast<std::uintptr_t>(next_);
    aligned = (at + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
  }
  next_ = reinterpret_cast<std::uint8_t*>(aligned + n);
  return reinterpret_cast<void*>(aligned);
}

void Arena::NewChunk(std::size_t at_least) {
  const std::size_t last =
      chunks_.empty() ? 0 : static_cast<std::size_t>(end_ - chunks_.back().get());
  const std::size_t grown = chunks_.empty() ? kFirstChunk : std::min(kLargestChunk, 2 * last);
  const std::size_t size = std::max(grown, at_least);
  chunks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
  next_ = chunks_.back().get();
  end_ = next_ + size;
  reserved_ += size;
}

}  // namespace natter::kb
