#include <stdio.h>

int main(void) {
    unsigned char a = 200, b = 200;
    /* both operands promote to int: no wrap-around at 256 */
    puts(a + b == 400 ? "ok" : "wrapped");
    return 0;
}
