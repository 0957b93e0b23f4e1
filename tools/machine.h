// What the compiler and the processor are asked for by name: the byte
// order, cache hints, wide products and bit scans.  Every #if on either
// lives here.
#ifndef GRIDWEAVE_MACHINE_H_
#define GRIDWEAVE_MACHINE_H_

#include <cstdint>

#if defined(_MSC_VER)
#include <intrin.h>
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

#endif  // GRIDWEAVE_MACHINE_H_
