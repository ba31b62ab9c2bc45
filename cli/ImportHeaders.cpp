/*
 * Builds the catalogue record of one file and puts into words what was cut or why the file is
 * refused. MakeHeader goes through the catalogue's field table, picks one source of text for each
 * field but the file name, and passes a cell or the file's own text through ToField, which gives
 * code page 852 bytes fitted to the width. A refusal travels as the string in the variant: the
 * first field that fails ends the work, and no partial record comes back. Cut fields are gathered
 * as bits, which cutText reads.
 */
#include "cli/ImportHeaders.h"

#include "cli/SourceHeaders.h"
#include "cli/Text.h"
#include "codepage/CodePage852.h"
#include "codepage/Utf8.h"

namespace cli {

namespace {

using catalog::Field;

// Looked up by the number of a Field, so the order must be that of the enum's values, and a new
// field needs its word here.
constexpr std::array<std::string_view, 6> kFieldWords = {"description", "author",   "file name",
                                                         "date",        "language", "origin"};

[[nodiscard]] bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

[[nodiscard]] std::string Quoted(char32_t c) {
    if (IsControl(c)) {
        return "a control character";
    }
    std::string text = "'";
    ui::utf8::append(text, c);
    return text + "'";
}

// What is left once the kept characters are taken: whether any of it is more than blanks.
[[nodiscard]] bool MoreThanBlanks(std::string_view rest) {
    return rest.find_first_not_of(' ') != std::string_view::npos;
}

// The reason starts with its verb because MakeHeader puts the field's name before it: "the author
// holds a control character".
[[nodiscard]] std::variant<FieldText852, std::string> Refused(char32_t c) {
    return IsControl(c) ? std::string("holds a control character")
                        : "holds " + Quoted(c) + ", which code page 852 cannot hold";
}

}  // namespace

std::variant<FieldText852, std::string> ToField(std::string_view text, std::size_t width) {
    FieldText852 field;
    // Decided once for the whole text: a single bad byte makes all of it code page 852. The bytes
    // C3 A9 alone are one character and give one byte, 82; with a stray FF after them they are
    // kept as separate bytes.
    const bool utf8 = ui::utf8::isValid(text);
    std::size_t at = 0;
    // Each character gives one byte, so the width counts characters. Those past the width are
    // never looked at here and cannot refuse the text.
    while (at < text.size() && field.text.size() < width) {
        char32_t c = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        if (utf8) {
            const ui::utf8::Decoded decoded = ui::utf8::decodeFirst(text.substr(at));
            c = decoded.codePoint;
            length = decoded.length;
        }
        at += length;
        // Must come before the control test, which would refuse a tab (9 is below 0x20).
        if (c == '\t') {
            c = ' ';
        }
        if (IsControl(c)) {
            return Refused(c);
        }
        if (!utf8) {
            field.text += static_cast<char>(c);
        } else if (const std::optional<std::uint8_t> byte = ui::cp852::fromUnicode(c)) {
            field.text += static_cast<char>(*byte);
        } else {
            return Refused(c);
        }
    }
    // With a width of 3, "abc  " is not cut but "abc d" is.
    field.cut = MoreThanBlanks(text.substr(at));
    field.text = catalog::FitField(field.text, width);
    return field;
}

std::string MadeHeader::cutText() const {
    std::string text;
    for (const catalog::FieldLayout& layout : catalog::kFields) {
        if ((cut & (1u << static_cast<unsigned>(layout.field))) != 0) {
            text += text.empty() ? "" : "; ";
            text += std::string(kFieldWords[static_cast<std::size_t>(layout.field)]) + " cut to " +
                    std::to_string(layout.width) + " characters";
        }
    }
    return text;
}

std::variant<MadeHeader, std::string> MakeHeader(const SourceFacts& file, const HeadersRow* row,
                                                 const OptionFields& options,
                                                 const catalog::DateForm& dates) {
    MadeHeader made;
    // The name goes straight to FitField, so it is never refused here and never sets a bit in cut.
    made.record.fileName =
        catalog::FitField(file.name, catalog::fieldLayout(Field::fileName).width);
    const SourceLanguage* language = LanguageOf(file.name);
    for (const catalog::FieldLayout& layout : catalog::kFields) {
        const auto index = static_cast<std::size_t>(layout.field);
        if (layout.field == Field::fileName) {
            continue;
        }
        std::optional<std::string> text;  // what the file says, when nothing else gives it
        const std::optional<std::string_view> cell =
            row != nullptr ? row->cells[index] : std::nullopt;
        FieldText852 field;
        // Only the presence of the cell counts: one that is there wins over the option even when
        // its text is empty.
        if (!cell && options[index]) {
            field = *options[index];
        } else {
            if (cell) {
                text = std::string(*cell);
            } else if (layout.field == Field::description && language != nullptr) {
                text = FirstCommentLine(file.head, language->comments);
            } else if (layout.field == Field::language && language != nullptr) {
                text = std::string(language->language);
            } else if (layout.field == Field::date) {
                text = dates.of(file.modified);
            }
            // A field that no source fills is fitted from an empty text. ToField copies what it
            // keeps, so the temporary string may go.
            const auto fitted = ToField(text.value_or(""), layout.width);
            if (const std::string* why = std::get_if<std::string>(&fitted)) {
                return "the " + std::string(kFieldWords[index]) +
                       (cell ? " of line " + std::to_string(row->line) + " of the headers file "
                        : layout.field == Field::description ? " from its first comment "
                                                             : " ") +
                       *why;
            }
            field = std::get<FieldText852>(fitted);
        }
        // Stands after both branches so that an option's text is tested too, and after the cut, so
        // that a marker beyond the width does not refuse the file.
        if (layout.field == Field::description &&
            field.text.find(catalog::kDeletedMarker) != std::string::npos) {
            return "a description holding " + std::string(catalog::kDeletedMarker) +
                   " marks a removed entry";
        }
        made.record.field(layout.field) = field.text;
        // The bit is the one cutText tests: fields 0 and 5 cut give 1 + 32 = 33.
        made.cut |= field.cut ? 1u << index : 0u;
    }
    return made;
}

}  // namespace cli
