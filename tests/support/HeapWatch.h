#pragma once

#include <cstddef>

namespace support {

// Watches the heap of the test program: the bytes that operator new has handed out and not
// yet taken back, their peak, and an optional ceiling above which operator new throws
// std::bad_alloc, as it does when the system runs out of memory. A test program gets it by
// compiling HeapWatch.cpp in, which replaces the global operator new and delete.
class HeapWatch {
public:
    // Starts watching: the peak counts from now, and with a ceiling every allocation that
    // would take the bytes held beyond `now + ceiling` fails.
    static void start();
    static void startWithCeiling(std::size_t ceiling);
    static void stop();

    // The most bytes held at once since start(), above what was held at start().
    [[nodiscard]] static std::size_t peakGrowth();
    // Allocations refused since start().
    [[nodiscard]] static std::size_t refused();
};

}  // namespace support
