#include "search/Needle.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace search {

namespace {

[[nodiscard]] bool isLetterKey(std::uint8_t key) {
    return key >= 'A' && key <= 'Z';
}

#if defined(__x86_64__)
// Whether a byte may have the key: for a letter both its cases and every byte above 127 (an
// accented letter, which the whole comparison then tells), for any other key the byte itself.
// The same test over 16 bytes (SSE2, which every x86-64 has) and over 32 (AVX2, where the
// processor has it).
struct KeyTest {
    explicit KeyTest(std::uint8_t key)
        : letter(isLetterKey(key)), wanted(static_cast<char>(letter ? key | 0x20 : key)) {}
    bool letter;
    char wanted;
};

[[nodiscard]] __m128i candidates16(const KeyTest& test, const unsigned char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i wanted = _mm_set1_epi8(test.wanted);
    if (!test.letter) {
        return _mm_cmpeq_epi8(bytes, wanted);
    }
    const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    return _mm_or_si128(_mm_cmpeq_epi8(folded, wanted), _mm_cmplt_epi8(bytes, _mm_setzero_si128()));
}

[[nodiscard]] __attribute__((target("avx2"))) __m256i candidates32(const KeyTest& test,
                                                                   const unsigned char* at) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i wanted = _mm256_set1_epi8(test.wanted);
    if (!test.letter) {
        return _mm256_cmpeq_epi8(bytes, wanted);
    }
    const __m256i folded = _mm256_or_si256(bytes, _mm256_set1_epi8(0x20));
    return _mm256_or_si256(_mm256_cmpeq_epi8(folded, wanted),
                           _mm256_cmpgt_epi8(_mm256_setzero_si256(), bytes));
}

// Where a scan of many places at a time stopped: at a place that holds the needle, or at the
// first place it did not reach.
struct Scan {
    std::size_t at;
    bool found;
};

// Sixteen places at a time: those whose first and last bytes may have the needle's first and
// last keys are compared whole.
template <typename Holds>
[[nodiscard]] Scan scan16(const unsigned char* bytes, std::size_t at, std::size_t lastStart,
                          std::size_t n, const KeyTest& first, const KeyTest& last,
                          const Holds& holds) {
    for (; at + 16 <= lastStart + 1; at += 16) {
        const __m128i both =
            _mm_and_si128(candidates16(first, bytes + at), candidates16(last, bytes + at + n - 1));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(both)); mask != 0;
             mask &= mask - 1) {
            const std::size_t place = at + static_cast<std::size_t>(__builtin_ctz(mask));
            if (holds(bytes + place)) {
                return {place, true};
            }
        }
    }
    return {at, false};
}

template <typename Holds>
[[nodiscard]] __attribute__((target("avx2"))) Scan scan32(const unsigned char* bytes,
                                                          std::size_t at, std::size_t lastStart,
                                                          std::size_t n, const KeyTest& first,
                                                          const KeyTest& last, const Holds& holds) {
    for (; at + 32 <= lastStart + 1; at += 32) {
        const __m256i both = _mm256_and_si256(candidates32(first, bytes + at),
                                              candidates32(last, bytes + at + n - 1));
        for (auto mask = static_cast<unsigned>(_mm256_movemask_epi8(both)); mask != 0;
             mask &= mask - 1) {
            const std::size_t place = at + static_cast<std::size_t>(__builtin_ctz(mask));
            if (holds(bytes + place)) {
                return {place, true};
            }
        }
    }
    return scan16(bytes, at, lastStart, n, first, last, holds);
}

[[nodiscard]] bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

std::optional<Needle> Needle::ofQuery(std::string_view query852) {
    const std::size_t first = query852.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t last = query852.find_last_not_of(' ');
    return Needle(KeysOf852(query852.substr(first, last - first + 1)));
}

Needle::Needle(std::string keys) : keys_(std::move(keys)), table_(&Keys852()) {}

bool Needle::holdsAt(const unsigned char* at) const {
    for (std::size_t j = 0; j < keys_.size(); ++j) {
        if ((*table_)[at[j]] != static_cast<std::uint8_t>(keys_[j])) {
            return false;
        }
    }
    return true;
}

std::size_t Needle::find(std::string_view text, std::size_t from) const {
    const std::size_t n = keys_.size();
    if (text.size() < n || from > text.size() - n) {
        return std::string_view::npos;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t lastStart = text.size() - n;
    std::size_t at = from;
#if defined(__x86_64__)
    const KeyTest first(static_cast<std::uint8_t>(keys_.front()));
    const KeyTest last(static_cast<std::uint8_t>(keys_.back()));
    const auto holds = [this](const unsigned char* place) { return holdsAt(place); };
    const Scan place = hasAvx2() ? scan32(bytes, at, lastStart, n, first, last, holds)
                                 : scan16(bytes, at, lastStart, n, first, last, holds);
    if (place.found) {
        return place.at;
    }
    at = place.at;
#endif
    for (; at <= lastStart; ++at) {
        if (holdsAt(bytes + at)) {
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace search
