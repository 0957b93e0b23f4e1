/*
 * Checks that kind gives 1 for an int and 2 for a double.
 */
#include <cstdio>
#include "if_constexpr.hpp"

int main() {
    std::puts(kind(1) == 1 && kind(1.5) == 2 ? "ok" : "wrong");
}
