#include "kb/arena.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace natter::kb {
namespace {

// Small stores (tests, a tiny knowledge base) stay small; big ones soon
// reach chunks of 8 MiB, so that a million topics need a few dozen system
// allocations.
constexpr std::size_t kFirstChunk = 4096;
constexpr std::size_t kLargestChunk = std::size_t{8} << 20;
// Chunks this large are aligned to it and offered to the system as huge
// pages where it has them: a big knowledge base otherwise spends a good part
// of its load time in page faults on fresh memory.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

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

void Arena::FreeChunk::operator()(std::uint8_t* chunk) const { std::free(chunk); }

void Arena::NewChunk(std::size_t at_least) {
  const std::size_t last =
      chunks_.empty() ? 0 : static_cast<std::size_t>(end_ - chunks_.back().get());
  const std::size_t grown = chunks_.empty() ? kFirstChunk : std::min(kLargestChunk, 2 * last);
  const std::size_t size = std::max(grown, at_least);
  std::uint8_t* chunk = nullptr;
  if (size % kHugePage == 0) {
    chunk = static_cast<std::uint8_t*>(std::aligned_alloc(kHugePage, size));
    // Only a hint; without huge pages the chunk works the same.
    if (chunk != nullptr) ::madvise(chunk, size, MADV_HUGEPAGE);
  } else {
    chunk = static_cast<std::uint8_t*>(std::malloc(size));
  }
  if (chunk == nullptr) throw std::bad_alloc();
  chunks_.emplace_back(chunk);
  next_ = chunk;
  end_ = next_ + size;
  reserved_ += size;
}

}  // namespace natter::kb
