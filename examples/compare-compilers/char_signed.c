/*
 * Tells whether plain char is signed: 0x80 then reads as -128, otherwise 128.
 */
#include <stdio.h>

int main(void) {
    char c = (char)0x80;
    puts(c < 0 ? "signed" : "unsigned");
    return 0;
}
