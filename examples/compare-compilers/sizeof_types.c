/*
 * Prints sizes that vary by platform: long has 8 bytes on 64-bit Linux, 4 on Windows.
 */
#include <stdio.h>

int main(void) {
    printf("int %zu; long %zu; long long %zu; void* %zu; long double %zu\n",
           sizeof(int), sizeof(long), sizeof(long long), sizeof(void*),
           sizeof(long double));
    return 0;
}
