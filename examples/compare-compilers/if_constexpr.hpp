/*
 * Sorts types at compile time: integral ones, bool and char included, give 1.
 */
#include <type_traits>

template <typename T>
int kind(T) {
    if constexpr (std::is_integral_v<T>)
        return 1;
    else
        return 2;
}
