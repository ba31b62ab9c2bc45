#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The character set of the user's locale, in which the command line's text comes in and goes
// out; the catalogue itself holds code page 852, the commands work in UTF-8 between the two.
// The C locale, and a locale that cannot be loaded, count as UTF-8. Paths stay the host's
// bytes: only what is said about them passes through here.
class LocaleText {
public:
    // construction
    LocaleText() = default;  // UTF-8
    // The locale the environment names for character types (LC_ALL, LC_CTYPE, LANG).
    [[nodiscard]] static LocaleText FromEnvironment();
    // The locale of that name ("cs_CZ.ISO-8859-2").
    [[nodiscard]] static LocaleText Named(const char* name);

    // queries
    [[nodiscard]] bool isUtf8() const { return locale_ == nullptr; }
    [[nodiscard]] const std::string& codeset() const { return codeset_; }

    // A text typed in the locale's set, in UTF-8; nothing when it is not valid there.
    [[nodiscard]] std::optional<std::string> toUtf8(std::string_view typed) const;
    // Bytes typed or named by the host (a path), in UTF-8 for a message: the locale's
    // characters as themselves, control characters and bytes that are no character as \xNN,
    // as the archivers show a name.
    [[nodiscard]] std::string shown(std::string_view bytes) const;
    // UTF-8 text in the locale's set, a character the set cannot hold as '?'. UTF-8 goes out
    // as it is.
    [[nodiscard]] std::string fromUtf8(std::string_view utf8) const;

private:
    std::shared_ptr<void> locale_;  // a locale_t; none for UTF-8
    std::string codeset_ = "UTF-8";
};

}  // namespace cli
