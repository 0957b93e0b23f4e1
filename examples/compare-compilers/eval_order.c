/*
 * Shows which argument is evaluated first, an order C leaves unspecified: mark logs each id as it
 * runs.
 */
#include <stdio.h>

static int order[2], n;

static int mark(int id) {
    order[n++] = id;
    return id;
}

static void take(int a, int b) {
    (void)a;
    (void)b;
}

int main(void) {
    take(mark(1), mark(2));
    puts(order[0] == 1 ? "left to right" : "right to left");
    return 0;
}
