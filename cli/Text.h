#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalog/ShownText.h"
#include "cli/Command.h"
#include "cli/LocaleText.h"

namespace cli {

using catalog::AppendUtf8;
using catalog::FieldText;
using catalog::ShellWord;
using catalog::WithoutPadding;

// Record fields hold code page 852; the commands work in UTF-8, which their outputs put into
// the locale's character set.

// Appends an entry's line as `morak list GROUP` prints it, and an export's headers file holds
// it: the six fields of its 107 stored bytes as FieldText has them, separated by tabs.
void AppendEntryLine(std::string& out, std::string_view record);

// A text given on the command line, in code page 852: nothing when it is not valid in the
// locale's character set or holds a character that 852 cannot hold.
[[nodiscard]] std::optional<std::string> FromArgument(std::string_view typed,
                                                      const LocaleText& locale);

// The same, saying why there is nothing: what names the text in the message ("the text", "the
// --author text").
[[nodiscard]] std::optional<std::string> TextArgument(std::string_view typed, std::string_view what,
                                                      const Context& context);

// Whether a text holds a control character (0 to 31, or 127), which no field is typed with.
[[nodiscard]] bool HoldsControl(std::string_view text);

}  // namespace cli
