#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The terminal's title while a window of the program is in front, as a file manager names its
// place there: "MORAK", then for the windows of a group the group's name, then the window's
// caption where it has one ("MORAK - GAMES - Add new", "MORAK - Setup"). The group's name
// comes from the group table, a file others may write: its control characters are taken out.
// Nothing for a window that is not one of the program's own (a message box): the title stays.
[[nodiscard]] std::optional<std::string> WindowTitle(std::string_view window,
                                                     std::string_view caption,
                                                     std::string_view group852);

}  // namespace shell
