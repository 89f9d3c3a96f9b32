// Arena: the memory the knowledge store is built in.
//
// Blocks are carved from large chunks in the order asked for and are never
// given back one by one; the chunks go back together when the arena is
// destroyed (at the end of the run). Nodes are asked for with their
// alignment, texts with none, so that a text takes exactly its own bytes.
// The arena does not count against the memory budget itself: the store
// checks the budget before it asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace natter::kb {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // A block of `n` bytes aligned to `align` (a power of two, at most 16).
  // Never null: when the system itself has no memory left, std::bad_alloc
  // ends the program.
  void* Allocate(std::size_t n, std::size_t align);
  // Bytes taken from the system so far (whole chunks).
  std::size_t ReservedBytes() const { return reserved_; }

 private:
  void NewChunk(std::size_t at_least);

  struct FreeChunk {
    void operator()(std::uint8_t* chunk) const;
  };
  std::vector<std::unique_ptr<std::uint8_t, FreeChunk>> chunks_;
  std::uint8_t* next_ = nullptr;
  std::uint8_t* end_ = nullptr;
  std::size_t reserved_ = 0;
};

}  // namespace natter::kb
