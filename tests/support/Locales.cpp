/*
 * Builds a throwaway Latin-2 locale by running localedef through the shell, and converts text to
 * that encoding with iconv. The constructor does not throw when a step fails: dir_ stays empty if
 * no directory could be made, and made_ stays false if localedef did not succeed.
 */
#include "tests/support/Locales.h"

#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace support {

Latin2Locale::Latin2Locale() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morak-latin2-XXXXXX").string();
    // mkdtemp writes the chosen name over the XXXXXX in pattern itself.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return;
    }
    dir_ = pattern;
    const std::string make = std::string("localedef -i cs_CZ -f ISO-8859-2 '") +
                             (dir_ / kName).string() + "' >/dev/null 2>&1";
    made_ = std::system(make.c_str()) == 0;
}

Latin2Locale::~Latin2Locale() {
    std::error_code ec;
    if (!dir_.empty()) {
        std::filesystem::remove_all(dir_, ec);
    }
}

std::vector<std::string> Latin2Locale::environment() const {
    return {"LOCPATH=" + dir_.string(), std::string("LC_ALL=") + kName};
}

std::optional<std::string> ToLatin2(std::string_view utf8) {
    const iconv_t cd = ::iconv_open("ISO-8859-2", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string in(utf8);
    // A Latin-2 character takes one byte and its UTF-8 form at least one, so the input's length is
    // enough room.
    std::string out(in.size(), '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size();
    std::size_t room = out.size();
    const std::size_t done = ::iconv(cd, &from, &left, &to, &room);
    ::iconv_close(cd);
    if (done == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    out.resize(out.size() - room);
    return out;
}

}  // namespace support
