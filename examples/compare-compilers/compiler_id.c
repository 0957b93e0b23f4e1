/*
 * Prints the compiler's name and version; Clang comes first because it defines __GNUC__ too.
 */
#include <stdio.h>

int main(void) {
#if defined(__clang__)
    printf("clang %d.%d\n", __clang_major__, __clang_minor__);
#elif defined(__GNUC__)
    printf("gcc %d.%d\n", __GNUC__, __GNUC_MINOR__);
#else
    puts("unknown");
#endif
    return 0;
}
