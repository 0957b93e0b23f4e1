// flags: -fwrapv
#include <limits.h>
#include <stdio.h>

int main(void) {
    volatile int x = INT_MAX;
    int y = x + 1;  /* defined under -fwrapv */
    puts(y == INT_MIN ? "wraps" : "does not wrap");
    return 0;
}
