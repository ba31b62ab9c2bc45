/*
 * Folds a to z onto A to Z by arithmetic, so the result does not depend on the locale. Equality,
 * key, order and search all go through this one fold, which keeps them in agreement.
 */
#include "dos/NameCase.h"

#include <algorithm>

namespace dos {

namespace {

[[nodiscard]] char foldCase(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

[[nodiscard]] bool sameLetter(char x, char y) {
    return foldCase(x) == foldCase(y);
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameLetter);
}

std::string nameKey(std::string_view name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), foldCase);
    return key;
}

bool nameBefore(std::string_view a, std::string_view b) {
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(foldCase(x)) < static_cast<unsigned char>(foldCase(y));
    });
}

bool containsName(std::string_view text, std::string_view name) {
    return std::search(text.begin(), text.end(), name.begin(), name.end(), sameLetter) !=
           text.end();
}

}  // namespace dos
