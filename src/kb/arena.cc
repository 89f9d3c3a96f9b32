#include "kb/arena.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace natter::kb {
namespace {

// Small stores (tests, a tiny knowledge base) stay small; big ones soon
// reach chunks of 8 MiB, so that a million topics need a few dozen system
// allocations.
constexpr std::size_t kFirstChunk = 4096;
constexpr std::size_t kLargestChunk = std::size_t{8} << 20;
// Blocks of at least this size are mapped, aligned to it and offered to the
// system as huge pages where it has them (only a hint; without them a block
// works the same), and faulted in at once: one call for all their pages costs
// less than a fault on each, and the store fills a block from its start
// anyway. Smaller blocks come from the C heap, which reuses what an earlier
// store gave back.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

#ifdef MADV_POPULATE_WRITE
constexpr int kPopulate = MADV_POPULATE_WRITE;
#else
constexpr int kPopulate = 23;  // Linux 5.14; older kernels refuse it
#endif

}  // namespace

SystemBlock::SystemBlock(std::size_t n, bool zeroed) : size_(n) {
  if (n >= kHugePage) {
    // Map one huge page more than asked and keep the aligned part.
    const std::size_t padded = n + kHugePage;
    void* raw = ::mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    auto* at = static_cast<std::uint8_t*>(raw);
    const auto offset = reinterpret_cast<std::uintptr_t>(at) & (kHugePage - 1);
    std::uint8_t* aligned = offset == 0 ? at : at + (kHugePage - offset);
    if (aligned != at) ::munmap(at, static_cast<std::size_t>(aligned - at));
    const std::size_t tail = static_cast<std::size_t>(at + padded - (aligned + n));
    if (tail != 0) ::munmap(aligned + n, tail);
    ::madvise(aligned, n, MADV_HUGEPAGE);
    // Where the kernel cannot, the pages are faulted in as they are used.
    ::madvise(aligned, n, kPopulate);
    data_ = aligned;
    mapped_ = true;
  } else {
    const std::size_t bytes = n == 0 ? 1 : n;
    data_ = static_cast<std::uint8_t*>(zeroed ? std::calloc(bytes, 1) : std::malloc(bytes));
    if (data_ == nullptr) throw std::bad_alloc();
  }
}

SystemBlock::~SystemBlock() { Release(); }

SystemBlock::SystemBlock(SystemBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

SystemBlock& SystemBlock::operator=(SystemBlock&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

void SystemBlock::Release() {
  if (data_ == nullptr) return;
  if (mapped_) {
    ::munmap(data_, size_);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
}

void Arena::NewChunk(std::size_t at_least) {
  const std::size_t last = chunks_.empty() ? 0 : chunks_.back().size();
  const std::size_t grown = chunks_.empty() ? kFirstChunk : std::min(kLargestChunk, 2 * last);
  chunks_.emplace_back(std::max(grown, at_least), /*zeroed=*/false);
  next_ = chunks_.back().data();
  end_ = next_ + chunks_.back().size();
  reserved_ += chunks_.back().size();
}

}  // namespace natter::kb
