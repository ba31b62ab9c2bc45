#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// A Latin-2 locale, cs_CZ.ISO-8859-2, made with localedef into a temporary directory of its own
// for the programs a test runs (LOCPATH), and removed with it. Hosts without the locales'
// sources cannot make it: made() says so, and the test skips.
class Latin2Locale {
public:
    // construction
    Latin2Locale();
    Latin2Locale(const Latin2Locale&) = delete;
    Latin2Locale& operator=(const Latin2Locale&) = delete;
    ~Latin2Locale();

    // queries
    [[nodiscard]] bool made() const { return made_; }
    // "LOCPATH=...", "LC_ALL=cs_CZ.ISO-8859-2": what a program is run with to be in it.
    [[nodiscard]] std::vector<std::string> environment() const;

    static constexpr const char* kName = "cs_CZ.ISO-8859-2";

private:
    std::filesystem::path dir_;
    bool made_ = false;
};

// UTF-8 text in Latin-2 by the C library's iconv; nothing when Latin-2 cannot hold it.
[[nodiscard]] std::optional<std::string> ToLatin2(std::string_view utf8);

}  // namespace support
