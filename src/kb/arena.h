// Arena: the memory the knowledge store is built in.
//
// Blocks are carved from large chunks in the order asked for and are never
// given back one by one; the chunks go back together when the arena is
// destroyed (at the end of the run). Nodes are asked for with their
// alignment, texts with none, so that a text takes exactly its own bytes.
// The arena does not count against the memory budget itself: the store
// checks the budget before it asks.
//
// SystemBlock is where the arena's chunks and the topic index's table come
// from: blocks of 2 MiB and more are mapped straight from the system as huge
// pages and faulted in at once, since a big knowledge base otherwise spends
// much of its load time in page faults on fresh memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace natter::kb {

class SystemBlock {
 public:
  SystemBlock() = default;
  // `n` bytes, all zero when `zeroed` (large blocks always are). Never
  // null: when the system has no memory left, std::bad_alloc ends the
  // program.
  SystemBlock(std::size_t n, bool zeroed);
  ~SystemBlock();
  SystemBlock(SystemBlock&& other) noexcept;
  SystemBlock& operator=(SystemBlock&& other) noexcept;
  SystemBlock(const SystemBlock&) = delete;
  SystemBlock& operator=(const SystemBlock&) = delete;

  std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void Release();

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;  // from mmap (else from the C heap)
};

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // A block of `n` bytes aligned to `align` (a power of two, at most 16).
  // Never null: when the system itself has no memory left, std::bad_alloc
  // ends the program.
  void* Allocate(std::size_t n, std::size_t align) { return AllocateWithSlack(n, align, 0); }
  // The same, with at least `slack` bytes after the block that may be
  // written before the next Allocate (which will hand them out again).
  void* AllocateWithSlack(std::size_t n, std::size_t align, std::size_t slack) {
    std::uintptr_t aligned = AlignUp(next_, align);
    if (next_ == nullptr || aligned + n + slack > reinterpret_cast<std::uintptr_t>(end_)) {
      NewChunk(n + align + slack);
      aligned = AlignUp(next_, align);
    }
    next_ = reinterpret_cast<std::uint8_t*>(aligned + n);
    return reinterpret_cast<void*>(aligned);
  }
  // Bytes taken from the system so far (whole chunks).
  std::size_t ReservedBytes() const { return reserved_; }

 private:
  static std::uintptr_t AlignUp(const std::uint8_t* at, std::size_t align) {
    return (reinterpret_cast<std::uintptr_t>(at) + align - 1) &
           ~(static_cast<std::uintptr_t>(align) - 1);
  }
  void NewChunk(std::size_t at_least);

  std::vector<SystemBlock> chunks_;
  std::uint8_t* next_ = nullptr;
  std::uint8_t* end_ = nullptr;
  std::size_t reserved_ = 0;
};

}  // namespace natter::kb
