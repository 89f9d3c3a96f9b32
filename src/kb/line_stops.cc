/*
 * Turns a byte buffer into a bitmap of its line ends and Ctrl-Z bytes, one 64-bit word for each 64
 * bytes. MarkLineStops is the entry: on x86-64 it picks the AVX2 or SSE2 loop at run time,
 * elsewhere it runs the bytewise one. All the loops must give identical bitmaps. They read whole
 * groups, so 64 * words bytes must be readable, and they overwrite each output word.
 */
#include "kb/line_stops.h"

#include "kb/marked_line_reader.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace natter::kb {

void MarkLineStopsBytewise(const std::uint8_t* b, std::size_t words, std::uint64_t* stops) {
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t m = 0;
    for (unsigned i = 0; i < 64; ++i) {
      const std::uint8_t c = b[64 * w + i];
      // Widened before the shift: i reaches 63, too far for an int.
      m |= std::uint64_t{c == kCarriageReturn || c == kLineFeed || c == kCtrlZ} << i;
    }
    stops[w] = m;
  }
}

#if defined(__x86_64__)

// A byte is a stop when it is a carriage return or a line feed, or Ctrl-Z.
// Or-ing 10h leaves Ctrl-Z as it is and makes a line feed one: one compare
// for both, another for the carriage return.
void MarkLineStopsSse2(const std::uint8_t* b, std::size_t words, std::uint64_t* stops) {
  const __m128i bit4 = _mm_set1_epi8(0x10);
  const __m128i lf_or_z = _mm_set1_epi8(static_cast<char>(kCtrlZ));
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  auto mask16 = [&](const std::uint8_t* q) {
    // The unaligned load lets the buffer start at any address.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i hits =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(v, bit4), lf_or_z), _mm_cmpeq_epi8(v, cr));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
  };
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint8_t* q = b + 64 * w;
    // Byte 16 of the group is bit 0 of the second mask, so shifting by 16 puts it at bit 16.
    stops[w] = mask16(q) | mask16(q + 16) << 16 | mask16(q + 32) << 32 | mask16(q + 48) << 48;
  }
}

// The same 32 bytes at a time, on processors that have AVX2.
__attribute__((target("avx2"))) void MarkLineStopsAvx2(const std::uint8_t* b, std::size_t words,
                                                       std::uint64_t* stops) {
  const __m256i bit4 = _mm256_set1_epi8(0x10);
  const __m256i lf_or_z = _mm256_set1_epi8(static_cast<char>(kCtrlZ));
  const __m256i cr = _mm256_set1_epi8(static_cast<char>(kCarriageReturn));
  // The lambda is a function of its own and needs the target attribute repeated to use AVX2
  // intrinsics.
  auto mask32 = [&](const std::uint8_t* q) __attribute__((target("avx2"))) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    const __m256i hits = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_or_si256(v, bit4), lf_or_z),
                                         _mm256_cmpeq_epi8(v, cr));
    // The mask is an int whose sign bit stands for byte 31. Without the step through unsigned, a
    // stop there would be sign-extended and mark bytes 32 to 63 too.
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(hits)));
  };
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint8_t* q = b + 64 * w;
    stops[w] = mask32(q) | mask32(q + 32) << 32;
  }
}


bool HasAvx2() {
  // The processor is asked once, on the first call.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

void MarkLineStops(const std::uint8_t* bytes, std::size_t words, std::uint64_t* stops) {
  if (HasAvx2()) {
    MarkLineStopsAvx2(bytes, words, stops);
  } else {
    MarkLineStopsSse2(bytes, words, stops);
  }
}

#else

void MarkLineStops(const std::uint8_t* bytes, std::size_t words, std::uint64_t* stops) {
  MarkLineStopsBytewise(bytes, words, stops);
}

#endif

}  // namespace natter::kb
