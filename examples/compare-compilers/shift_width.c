/*
 * Prints 1 shifted left by SHIFT_WIDTH, which must stay below unsigned long's width.
 */
#include <stdio.h>
#include "shift_width.h"

int main(void) {
    unsigned long v = 1UL << SHIFT_WIDTH;
    printf("%lu\n", v);
    return 0;
}
