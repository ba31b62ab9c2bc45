#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace catalog {

// How the catalogue's texts go out to a terminal and a shell. Record fields hold code page
// 852; what goes out is UTF-8, which the command line puts into the locale's character set.

// A field without the blanks that pad it at the end.
[[nodiscard]] std::string_view WithoutPadding(std::string_view field);

// A field as it goes out: its padding blanks at the end left off, in UTF-8. Bytes 0 to 31 come
// out as the PC's glyphs, as the screen shows them, so no field sends a tab or a control
// character.
[[nodiscard]] std::string FieldText(std::string_view field852);

// Appends the UTF-8 form of code page 852 text.
void AppendUtf8(std::string& out, std::string_view text852);

// A file name as a line for the shell must carry it: as it stands when it needs no quoting, else
// in single quotes (a quote inside as '\''). Nothing for a name that no line for the shell
// should carry: one with a byte outside printable ASCII (a control character acts on the
// terminal, and other bytes would not reach the command as they are stored), one with a slash
// (a redirection into it would write outside the directory), "." and "..", and one beginning
// with "--", which the command line reads as an option.
[[nodiscard]] std::optional<std::string> ShellWord(std::string_view name);

}  // namespace catalog
