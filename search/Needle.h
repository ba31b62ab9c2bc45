#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "search/Keys.h"

namespace search {

// What a search looks for, as keys (see Keys.h), and where a text holds it.
class Needle {
public:
    // construction
    // The needle of a query typed in code page 852, without its leading and trailing blanks;
    // nothing when no character is left.
    [[nodiscard]] static std::optional<Needle> ofQuery(std::string_view query852);

    // queries
    [[nodiscard]] std::size_t size() const { return keys_.size(); }
    [[nodiscard]] const std::string& keys() const { return keys_; }
    // The first place at or after from where the text, read as code page 852 (or as keys,
    // whose keys they are themselves), holds the needle; npos when nowhere.
    [[nodiscard]] std::size_t find(std::string_view text, std::size_t from = 0) const;

private:
    explicit Needle(std::string keys);
    [[nodiscard]] bool holdsAt(const unsigned char* at) const;

    std::string keys_;
    const KeyTable* table_;
};

}  // namespace search
