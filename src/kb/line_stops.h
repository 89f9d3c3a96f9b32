// Line stops: where a buffer's carriage returns, line feeds and Ctrl-Z bytes
// are, as a bitmap, for the marked-line reader.
//
// Bit i % 64 of word i / 64 is set when byte i is one of the three. The
// buffer is marked once when it is filled, so that finding a line's end is
// a look at a word or two instead of a search through its bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace natter::kb {

// Marks the `words` groups of 64 bytes from `bytes` into `stops[0, words)`,
// with the fastest way the processor offers.
void MarkLineStops(const std::uint8_t* bytes, std::size_t words, std::uint64_t* stops);

// The ways themselves, for tests that compare them: byte by byte (every
// machine), 16 bytes at a time (SSE2) and 32 (AVX2). The vector ways exist
// only on x86-64, and MarkLineStopsAvx2 runs only where HasAvx2().
void MarkLineStopsBytewise(const std::uint8_t* bytes, std::size_t words, std::uint64_t* stops);
#if defined(__x86_64__)
void MarkLineStopsSse2(const std::uint8_t* bytes, std::size_t words, std::uint64_t* stops);
void MarkLineStopsAvx2(const std::uint8_t* bytes, std::size_t words, std::uint64_t* stops);
bool HasAvx2();
#endif

}  // namespace natter::kb
