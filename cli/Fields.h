#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/CatalogueRecord.h"
#include "cli/Command.h"

namespace cli {

// The header fields that add and edit are given, an option each; the file name is not one:
// it is the file's own name, and an entry keeps it.
struct FieldOption {
    catalog::Field field;
    OptionSpec option;
};

inline constexpr std::array<FieldOption, 5> kFieldOptions = {{
    {catalog::Field::description, {"--description", "TEXT", "the description (30 characters)"}},
    {catalog::Field::author, {"--author", "TEXT", "the author (25 characters)"}},
    {catalog::Field::date, {"--date", "TEXT", "the date, as you write it (10 characters)"}},
    {catalog::Field::language, {"--language", "TEXT", "the language (10 characters)"}},
    {catalog::Field::origin, {"--origin", "TEXT", "where it comes from (20 characters)"}},
}};

// The field options followed by a command's own.
template <std::size_t N>
[[nodiscard]] constexpr std::array<OptionSpec, kFieldOptions.size() + N> WithFieldOptions(
    const std::array<OptionSpec, N>& own) {
    std::array<OptionSpec, kFieldOptions.size() + N> all{};
    for (std::size_t i = 0; i < kFieldOptions.size(); ++i) {
        all[i] = kFieldOptions[i].option;
    }
    for (std::size_t i = 0; i < N; ++i) {
        all[kFieldOptions.size() + i] = own[i];
    }
    return all;
}

// The fields an invocation gives, in record order, each in code page 852 and cut to its
// field's width as the header screen would have held it. Nothing, after saying why, when a text
// is not UTF-8, holds a character that code page 852 cannot hold or a control character (which
// the header screen refuses to type), or when the description holds the mark of a removed entry,
// which would leave an entry that no edit or remove finds: a command line not to run (exit 2).
[[nodiscard]] std::optional<std::vector<std::pair<catalog::Field, std::string>>> GivenFields(
    const Invocation& invocation, const Context& context);

}  // namespace cli
