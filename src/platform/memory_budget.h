// MemoryBudget: the heap that the knowledge store may draw on.
//
// The store checks every node and text against "the largest free block"
// before it takes it. Natter runs on systems whose heap has no fixed size, so
// the budget is a fixed number of bytes counted off as the store grows; it is
// never handed back during a run. There is no fragmentation: the largest
// free block is all that is left.
#pragma once

#include <cstddef>
#include <cstdint>

namespace natter::platform {

class MemoryBudget {
 public:
  // 1 GiB: a knowledge base of a million topics with a few replies each
  // takes a few hundred MiB of nodes and texts, so it fits with room to spare.
  static constexpr std::size_t kDefaultBytes = std::size_t{1} << 30;

  explicit MemoryBudget(std::size_t bytes = kDefaultBytes) : total_(bytes) {}

  std::size_t TotalFree() const { return total_ - used_; }
  std::size_t LargestFree() const { return total_ - used_; }
  std::size_t Used() const { return used_; }
  // Counts off `n` bytes when they fit; false (and nothing taken) otherwise.
  bool Take(std::size_t n) {
    if (n > TotalFree()) return false;
    used_ += n;
    return true;
  }
  // Tests shrink the budget to reach the out-of-memory paths.
  void Reset(std::size_t bytes) {
    total_ = bytes;
    used_ = 0;
  }

 private:
  std::size_t total_;
  std::size_t used_ = 0;
};

}  // namespace natter::platform
