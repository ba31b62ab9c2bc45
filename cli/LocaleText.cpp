/*
 * Converts text between the character set of a locale and UTF-8. Named decides whether there is
 * anything to convert: without a locale_ the three conversions take a short way and leave the
 * thread's locale alone. Otherwise each sets up an InLocale, under which mbrtowc and wcrtomb work
 * in that character set until the call returns. The wide characters in between are taken as
 * Unicode code points.
 */
#include "cli/LocaleText.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <climits>
#include <cwchar>

#include "archivers/ArchiveNames.h"
#include "codepage/Utf8.h"

namespace cli {

namespace {

// Conversions run in the locale on this thread alone: the program's own locale stays C, so that
// nothing else (numbers, letter case) changes with the user's.
class InLocale {
public:
    // uselocale installs the new locale and returns the one before, which the destructor puts back
    // on every way out.
    explicit InLocale(void* locale) : before_(::uselocale(static_cast<locale_t>(locale))) {}
    InLocale(const InLocale&) = delete;
    InLocale& operator=(const InLocale&) = delete;
    ~InLocale() { ::uselocale(before_); }

private:
    locale_t before_;
};

void appendHex(std::string& out, std::string_view bytes) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        // A plain char may be negative, which would index outside the digits. The byte 9C gives 9
        // and 12, so "\x9C".
        const auto b = static_cast<unsigned char>(c);
        out += "\\x";
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
}

// Takes in 0x80 to 0x9F, the second range of control characters, as well as those of ASCII.
[[nodiscard]] bool isControl(wchar_t ch) {
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

// Reads bytes in the thread's locale, a character at a time: visit(ch, its bytes), or
// visit(nothing, one byte) for a byte that starts no character, the reading going on after it.
template <typename Visit>
void eachCharacter(std::string_view bytes, const Visit& visit) {
    std::mbstate_t state{};
    while (!bytes.empty()) {
        wchar_t ch = 0;
        const std::size_t n = std::mbrtowc(&ch, bytes.data(), bytes.size(), &state);
        // -1 is an invalid sequence, -2 one that the text ends in the middle of. The state is no
        // longer usable after either, so it starts afresh, and only one byte is skipped so that a
        // character right behind it is still found.
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            state = std::mbstate_t{};
            visit(std::nullopt, bytes.substr(0, 1));
            bytes.remove_prefix(1);
        } else {
            // Without the minimum of 1 a NUL would never be passed and the loop would not end.
            const std::size_t length = std::max<std::size_t>(n, 1);  // 0: the character NUL
            visit(std::optional<wchar_t>(ch), bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
}

}  // namespace

LocaleText LocaleText::FromEnvironment() {
    return Named("");
}

LocaleText LocaleText::Named(const char* name) {
    LocaleText text;
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) {
        return text;
    }
    // Copied into a string because the text belongs to the locale, which may be freed just below.
    const std::string codeset = ::nl_langinfo_l(CODESET, locale);
    // The C locale's ASCII is taken as UTF-8, as Python and many tools take it.
    if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") {
        ::freelocale(locale);
        return text;
    }
    // Copies of a LocaleText share the one locale; the last to go frees it.
    text.locale_ =
        std::shared_ptr<void>(locale, [](void* l) { ::freelocale(static_cast<locale_t>(l)); });
    text.codeset_ = codeset;
    return text;
}

std::optional<std::string> LocaleText::toUtf8(std::string_view typed) const {
    if (isUtf8()) {
        return ui::utf8::isValid(typed) ? std::optional<std::string>(typed) : std::nullopt;
    }
    const InLocale in(locale_.get());
    std::string utf8;
    bool valid = true;
    eachCharacter(typed, [&](std::optional<wchar_t> ch, std::string_view) {
        // The visit cannot stop the reading, so after the first bad byte the rest is read but no
        // longer appended.
        valid = valid && ch.has_value();
        if (valid) {
            ui::utf8::append(utf8, static_cast<char32_t>(*ch));
        }
    });
    return valid ? std::optional<std::string>(std::move(utf8)) : std::nullopt;
}

std::string LocaleText::shown(std::string_view bytes) const {
    if (isUtf8()) {
        return archivers::escaped(bytes);
    }
    const InLocale in(locale_.get());
    std::string out;
    eachCharacter(bytes, [&](std::optional<wchar_t> ch, std::string_view its) {
        if (ch && !isControl(*ch)) {
            ui::utf8::append(out, static_cast<char32_t>(*ch));
        } else {
            // Writes the original bytes, not the code point, so the message shows what the host
            // really has.
            appendHex(out, its);
        }
    });
    return out;
}

std::string LocaleText::fromUtf8(std::string_view utf8) const {
    if (isUtf8()) {
        return std::string(utf8);
    }
    const InLocale in(locale_.get());
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const ui::utf8::Decoded d = ui::utf8::decodeFirst(utf8);
        // At least one byte is taken each time, so the loop ends on malformed input too.
        const std::size_t length = std::max<std::size_t>(d.length, 1);
        char bytes[MB_LEN_MAX];
        // A fresh state for each character keeps a failed conversion from affecting the next.
        std::mbstate_t state{};
        const std::size_t n = d.status == ui::utf8::Status::ok
                                  ? std::wcrtomb(bytes, static_cast<wchar_t>(d.codePoint), &state)
                                  : static_cast<std::size_t>(-1);
        // Malformed UTF-8 and a character the set lacks both end here, as one '?' each.
        if (n == static_cast<std::size_t>(-1)) {
            out += '?';
        } else {
            out.append(bytes, n);
        }
        utf8.remove_prefix(length);
    }
    return out;
}

}  // namespace cli
