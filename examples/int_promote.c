#include <stdio.h>

int main(void) {
    unsigned char c = 200;
    /* both operands promote to int, so no wrap-around */
    printf("%s\n", c + c == 400 ? "ok" : "wrapped");
    return 0;
}
