/* Guess the number: the computer thinks of one from 1 to 100. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(void)
{
    int secret, guess, tries = 0;
    srand((unsigned)time(NULL));
    secret = rand() % 100 + 1;
    do {
        printf("Your guess: ");
        if (scanf("%d", &guess) != 1)
            return 1;
        ++tries;
        if (guess < secret)
            puts("Higher.");
        else if (guess > secret)
            puts("Lower.");
    } while (guess != secret);
    printf("Right in %d tries.\n", tries);
    return 0;
}
