// What the compiler and the processor are asked for by name: the byte
// order, cache hints, wide products and bit scans.  Every #if on either
// lives here.
#ifndef GRIDWEAVE_MACHINE_H_
#define GRIDWEAVE_MACHINE_H_

#include <cstddef>
#include <cstdint>

#include <cstring>

#if defined(_MSC_VER)
#include <intrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
/// True where the most significant byte of a number comes first in memory.
constexpr bool kBigEndian = true;
#else
constexpr bool kBigEndian = false;
#endif

/// Starts loading the cache line at \a p, for a read or write soon after; a
/// hint that changes no result.
inline void prefetch(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

/// The two halves of the 128-bit product of \a a and \a b, folded into one
/// by exclusive or.
inline uint64_t foldedProduct(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 Wide;
  Wide product = static_cast<Wide>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
#else
  uint64_t ha = a >> 32, la = a & 0xFFFFFFFF, hb = b >> 32, lb = b & 0xFFFFFFFF;
  uint64_t hh = ha * hb, hl = ha * lb, lh = la * hb, ll = la * lb;
  uint64_t mid = (ll >> 32) + (hl & 0xFFFFFFFF) + (lh & 0xFFFFFFFF);
  uint64_t low = (ll & 0xFFFFFFFF) | (mid << 32);
  uint64_t high = hh + (hl >> 32) + (lh >> 32) + (mid >> 32);
  return low ^ high;
#endif
}

/// A quick hash of \a size bytes from \a p by their length and their first
/// and last eight bytes, for a cache that then compares the bytes
/// themselves.
inline uint64_t endsHash(const char* p, size_t size) {
  uint64_t head = 0, tail = 0;
  if (size >= 8) {
    std::memcpy(&head, p, 8);
    std::memcpy(&tail, p + size - 8, 8);
  } else {
    for (size_t i = 0; i < size; ++i)
      head |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
  }
  return foldedProduct(head ^ size, tail ^ 0x9E3779B97F4A7C15ull);
}

/// The top bit of each byte of \a word that is \a c, and no other bit: exact,
/// with nothing carried from one byte to the next.
inline uint64_t bytesOf(uint64_t word, char c) {
  const uint64_t lows = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t x =
      word ^ (0x0101010101010101ull * static_cast<unsigned char>(c));
  return ~(((x & lows) + lows) | x) & ~lows;
}

/// The place in memory, 0 to 7, of the first of the bytes of a number that
/// \a marks marks with their top bit (no other bit may be set); \a marks is
/// not 0.
inline unsigned firstMarkedByte(uint64_t marks) {
#if defined(__GNUC__)
  return static_cast<unsigned>(kBigEndian ? __builtin_clzll(marks)
                                          : __builtin_ctzll(marks)) >>
         3;
#elif defined(_MSC_VER) && defined(_M_X64)
  unsigned long bit;
  _BitScanForward64(&bit, marks);
  return static_cast<unsigned>(bit) >> 3;
#else
  unsigned place = 0;
  const uint64_t first = kBigEndian ? uint64_t(0x80) << 56 : 0x80;
  while (!(marks & first)) {
    marks = kBigEndian ? marks << 8 : marks >> 8;
    ++place;
  }
  return place;
#endif
}

/// The place, 0 to 63, of the lowest bit that is set in \a mask, which is
/// not 0.
inline unsigned lowestSetBit(uint64_t mask) {
#if defined(__GNUC__)
  return static_cast<unsigned>(__builtin_ctzll(mask));
#elif defined(_MSC_VER) && defined(_M_X64)
  unsigned long bit;
  _BitScanForward64(&bit, mask);
  return static_cast<unsigned>(bit);
#else
  unsigned place = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    ++place;
  }
  return place;
#endif
}

/// A bit for each of the 64 bytes from \a p on, bit i for p[i], set where
/// the byte is \a a or \a b.
inline uint64_t byteMask64(const char* p, char a, char b) {
#if defined(__SSE2__)
  const __m128i as = _mm_set1_epi8(a);
  const __m128i bs = _mm_set1_epi8(b);
  uint64_t mask = 0;
  for (ptrdiff_t i = 0; i < 4; ++i) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i hits =
        _mm_or_si128(_mm_cmpeq_epi8(v, as), _mm_cmpeq_epi8(v, bs));
    mask |=
        static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(hits)))
        << (16 * i);
  }
  return mask;
#else
  // Eight bytes at a time: the top bit of a byte of either term is clear
  // exactly where the byte matches, and nothing carries from one byte to
  // the next; a product then gathers the eight top bits.
  const uint64_t lows = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t ones = 0x0101010101010101ull;
  const uint64_t as = ones * static_cast<unsigned char>(a);
  const uint64_t bs = ones * static_cast<unsigned char>(b);
  uint64_t mask = 0;
  for (int i = 0; i < 8; ++i) {
    unsigned char bytes[8];
    std::memcpy(bytes, p + 8 * i, 8);
    uint64_t w = 0;
    // Byte k of memory as byte k of the number, on either byte order.
    for (int k = 7; k >= 0; --k)
      w = w << 8 | bytes[k];
    const uint64_t x = w ^ as;
    const uint64_t y = w ^ bs;
    const uint64_t marks =
        ~((((x & lows) + lows) | x) & (((y & lows) + lows) | y)) & ~lows;
    mask |= ((marks >> 7) * 0x0102040810204080ull) >> 56 << (8 * i);
  }
  return mask;
#endif
}

#endif  // GRIDWEAVE_MACHINE_H_
