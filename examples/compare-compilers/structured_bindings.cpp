/*
 * Unpacks a pair into two names and prints their sum, 42.
 */
#include <cstdio>
#include <utility>

int main() {
    auto [first, second] = std::make_pair(20, 22);
    std::printf("%d\n", first + second);
}
