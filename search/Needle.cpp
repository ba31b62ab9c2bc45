#include "search/Needle.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace search {

namespace {

[[nodiscard]] bool isLetterKey(std::uint8_t key) {
    return key >= 'A' && key <= 'Z';
}

#if defined(__SSE2__)
// The bytes of 16 that may have the key: for a letter both its cases and every byte above 127
// (an accented letter, which the whole comparison then tells), for any other key the byte itself.
class Candidates {
public:
    explicit Candidates(std::uint8_t key)
        : letter_(isLetterKey(key)),
          wanted_(_mm_set1_epi8(static_cast<char>(letter_ ? key | 0x20 : key))) {}

    [[nodiscard]] __m128i in(__m128i bytes) const {
        if (!letter_) {
            return _mm_cmpeq_epi8(bytes, wanted_);
        }
        const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
        return _mm_or_si128(_mm_cmpeq_epi8(folded, wanted_),
                            _mm_cmplt_epi8(bytes, _mm_setzero_si128()));
    }

private:
    bool letter_;
    __m128i wanted_;
};

[[nodiscard]] __m128i load(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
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
#if defined(__SSE2__)
    // Sixteen places at a time: those whose first and last bytes may have the needle's first
    // and last keys are compared whole.
    const Candidates first(static_cast<std::uint8_t>(keys_.front()));
    const Candidates last(static_cast<std::uint8_t>(keys_.back()));
    for (; at + 16 <= lastStart + 1; at += 16) {
        const __m128i both =
            _mm_and_si128(first.in(load(bytes + at)), last.in(load(bytes + at + n - 1)));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(both)); mask != 0;
             mask &= mask - 1) {
            const std::size_t place = at + static_cast<std::size_t>(__builtin_ctz(mask));
            if (holdsAt(bytes + place)) {
                return place;
            }
        }
    }
#endif
    for (; at <= lastStart; ++at) {
        if (holdsAt(bytes + at)) {
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace search
