/*
 * Turns text into comparison keys through one 256-entry table, built from the collation at the
 * first call and shared by the code page 852 and UTF-8 translations.
 */
#include "search/Keys.h"

#include "codepage/CodePage852.h"
#include "codepage/Collation.h"
#include "codepage/Utf8.h"

namespace search {

const KeyTable& Keys852() {
    static const KeyTable table = [] {
        KeyTable keys{};
        for (int b = 0; b < 256; ++b) {
            keys[b] = ui::collationKey(static_cast<std::uint8_t>(b));
        }
        return keys;
    }();
    return table;
}

std::string KeysOf852(std::string_view text) {
    const KeyTable& keys = Keys852();
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast keeps the index within 0 to 255 where char is signed: byte 0x81 would otherwise
        // index at -127.
        out[i] = static_cast<char>(keys[static_cast<std::uint8_t>(text[i])]);
    }
    return out;
}

void AppendKeysOfUtf8(std::string_view text, std::string& out) {
    const KeyTable& keys = Keys852();
    while (!text.empty()) {
        const auto lead = static_cast<std::uint8_t>(text.front());
        if (lead < 0x80) {
            out += static_cast<char>(keys[lead]);
            text.remove_prefix(1);
            continue;
        }
        const ui::utf8::Decoded d = ui::utf8::decodeFirst(text);
        const auto byte = ui::cp852::fromUnicode(d.codePoint);
        // A malformed sequence also gets one key 0, so the text on its two sides never joins into
        // a match.
        out += static_cast<char>(d.status == ui::utf8::Status::ok && byte ? keys[*byte] : 0);
        text.remove_prefix(d.length);
    }
}

}  // namespace search
