/*
 * Turns texts typed on the command line into code page 852, and stored records into lines of
 * UTF-8. A typed text goes from the locale's character set to UTF-8 and from there to 852, and
 * either step may fail.
 */
#include "cli/Text.h"

#include <algorithm>
#include <array>

#include "catalog/CatalogueRecord.h"
#include "codepage/CodePage852.h"

namespace cli {

void AppendEntryLine(std::string& out, std::string_view record) {
    for (const catalog::FieldLayout& field : catalog::kFields) {
        AppendUtf8(out, WithoutPadding(record.substr(field.offset, field.width)));
        // Origin ends the line instead of taking a tab, which relies on its being the last of
        // kFields.
        out += field.field == catalog::Field::origin ? '\n' : '\t';
    }
}

std::optional<std::string> FromArgument(std::string_view typed, const LocaleText& locale) {
    const std::optional<std::string> utf8 = locale.toUtf8(typed);
    return utf8 ? ui::cp852::fromUtf8(*utf8) : std::nullopt;
}

// Makes the two conversions of FromArgument one by one, so that the message can tell a text
// invalid in the locale from one that 852 cannot hold.
std::optional<std::string> TextArgument(std::string_view typed, std::string_view what,
                                        const Context& context) {
    const LocaleText& locale = context.out.locale();
    const std::string shown = "'" + context.shown(typed) + "'";
    const std::optional<std::string> utf8 = locale.toUtf8(typed);
    if (!utf8) {
        context.say(std::string(what) + " " + shown + " is not valid " + locale.codeset());
        return std::nullopt;
    }
    std::optional<std::string> text852 = ui::cp852::fromUtf8(*utf8);
    if (!text852) {
        context.say("code page 852 cannot hold " + std::string(what) + " " + shown);
    }
    return text852;
}

bool HoldsControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, the bytes from 0x80 up would be negative and pass for controls
        // without this cast.
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

}  // namespace cli
