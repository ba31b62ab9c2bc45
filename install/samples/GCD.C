/* Greatest common divisor by Euclid's rule. */
#include <stdio.h>

static unsigned gcd(unsigned a, unsigned b)
{
    while (b != 0) {
        unsigned r = a % b;
        a = b;
        b = r;
    }
    return a;
}

int main(void)
{
    unsigned a, b;
    printf("Two numbers: ");
    if (scanf("%u %u", &a, &b) == 2)
        printf("gcd(%u, %u) = %u\n", a, b, gcd(a, b));
    return 0;
}
