/*
 * Prints the alignment of Packed, which one-byte packing lowers to 1.
 */
#include <cstdio>
#include "align.hpp"

int main() {
    std::printf("%zu\n", alignof(Packed));
}
