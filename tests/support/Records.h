#pragma once

#include <string>

namespace support {

// The 107 stored bytes of a header whose six fields are typed in UTF-8 and stored in code page
// 852, each cut or blank-padded to its width.
[[nodiscard]] std::string Record852(const std::string& description, const std::string& author,
                                    const std::string& name, const std::string& date = "1997-04-02",
                                    const std::string& language = "C",
                                    const std::string& origin = "MORAK samples");

}  // namespace support
