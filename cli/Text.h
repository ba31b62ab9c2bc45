#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/Command.h"
#include "cli/LocaleText.h"

namespace cli {

// Record fields hold code page 852; the commands work in UTF-8, which their outputs put into
// the locale's character set.

// A field without the blanks that pad it at the end.
[[nodiscard]] std::string_view WithoutPadding(std::string_view field);

// A field as it goes out: its padding blanks at the end left off, in UTF-8. Bytes 0 to 31 come
// out as the PC's glyphs, as the screen shows them, so no field sends a tab or a control
// character.
[[nodiscard]] std::string FieldText(std::string_view field852);

// Appends the UTF-8 form of code page 852 text.
void AppendUtf8(std::string& out, std::string_view text852);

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

// A file name as a line for the shell must carry it: as it stands when it needs no quoting, else
// in single quotes (a quote inside as '\''). Nothing for a name that no line for the shell
// should carry: one with a byte outside printable ASCII (a control character acts on the
// terminal, and other bytes would not reach the command as they are stored), one with a slash
// (a redirection into it would write outside the directory), "." and "..", and one beginning
// with "--", which the command line reads as an option.
[[nodiscard]] std::optional<std::string> ShellWord(std::string_view name);

}  // namespace cli
