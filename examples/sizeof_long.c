/*
 * Prints the sizes of long and a pointer: equal under LP64, 4 and 8 under LLP64.
 */
#include <stdio.h>

int main(void) {
    printf("%zu %zu\n", sizeof(long), sizeof(void*));
    return 0;
}
