/*
 * Checks that the shifted bit stays nonzero; 1UL makes the shift unsigned long, not int.
 */
#include <stdio.h>
#include "int_shift.h"

int main(void) {
    unsigned long v = 1UL << SHIFT_WIDTH;
    printf("%s\n", v > 0 ? "ok" : "zero");
    return 0;
}
