/*
 * Checks that the builtin reports INT_MAX + 1 as overflow, without undefined behaviour.
 */
#include <limits.h>
#include <stdio.h>

int main(void) {
    int x = INT_MAX;
    int y;
    printf("%s\n", __builtin_add_overflow(x, 1, &y) ? "ok" : "missed");
    return 0;
}
