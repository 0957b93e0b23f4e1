/*
 * Calls one generic lambda with int and double, instantiating its body for each.
 */
#include <cstdio>

int main() {
    auto twice = [](auto v) { return v + v; };
    std::puts(twice(2) == 4 && twice(1.5) == 3.0 ? "ok" : "wrong");
}
