' Sieve of Eratosthenes: the primes below 1000.
CONST LIMIT = 1000
DIM composite(LIMIT) AS INTEGER
FOR n = 2 TO SQR(LIMIT)
    IF NOT composite(n) THEN
        FOR m = n * n TO LIMIT STEP n
            composite(m) = -1
        NEXT m
    END IF
NEXT n
FOR n = 2 TO LIMIT
    IF NOT composite(n) THEN PRINT n;
NEXT n
PRINT
