/*
 * Replaces the global operator new and delete so that what they hand out passes through take() and
 * give(), which count it in shared atomics. HeapWatch sets a baseline and an optional ceiling, and
 * reads the peak and the refusals back. Nothing inside take() may itself use operator new, or it
 * would recurse.
 */
#include "tests/support/HeapWatch.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace support {

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> base{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> limit{0};  // 0: no ceiling
std::atomic<std::size_t> refusals{0};

void* take(std::size_t n, std::size_t alignment) {
    const std::size_t ceiling = limit.load(std::memory_order_relaxed);
    // With 1000 bytes held at the start and a ceiling of 500, limit is 1500: a request for 500
    // passes, one for 501 is refused.
    if (ceiling != 0 && held.load(std::memory_order_relaxed) + n > ceiling) {
        refusals.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    // Plain new passes alignment 0 and lands in malloc; a zero size becomes 1, as new must not
    // return null for it. aligned_alloc gets a multiple of the alignment: 100 bytes at 64 become
    // 128.
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(n == 0 ? 1 : n)
                  : std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment);
    if (p == nullptr) {
        return nullptr;
    }
    const std::size_t now =
        held.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t seen = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this value is stored or another thread
    // has stored one at least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    return p;
}

void give(void* p) noexcept {
    if (p != nullptr) {
        // Measured before free() and by the same yardstick as in take(), so the two cancel out.
        held.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
        std::free(p);
    }
}

void* takeOrThrow(std::size_t n, std::size_t alignment) {
    if (void* p = take(n, alignment)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

void HeapWatch::start() {
    limit = 0;
    // held is not reset: blocks taken earlier are still to be freed and would push it below zero,
    // where it wraps.
    base = held.load();
    peak = held.load();
    refusals = 0;
}

void HeapWatch::startWithCeiling(std::size_t ceiling) {
    start();
    limit = base.load() + ceiling;
}

void HeapWatch::stop() {
    // Lifts the ceiling only; the peak goes on counting.
    limit = 0;
}

std::size_t HeapWatch::peakGrowth() {
    return peak.load() - base.load();
}

std::size_t HeapWatch::refused() {
    return refusals.load();
}

}  // namespace support

void* operator new(std::size_t n) {
    return support::takeOrThrow(n, 0);
}
void* operator new[](std::size_t n) {
    return support::takeOrThrow(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return support::takeOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return support::takeOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return support::take(n, 0);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return support::take(n, 0);
}
void operator delete(void* p) noexcept {
    support::give(p);
}
void operator delete[](void* p) noexcept {
    support::give(p);
}
// The size given is ignored, since give() asks malloc for it.
void operator delete(void* p, std::size_t) noexcept {
    support::give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    support::give(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    support::give(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    support::give(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    support::give(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    support::give(p);
}
