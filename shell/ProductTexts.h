#pragma once

#include <string_view>

// The product's own words on its screens, at the widths the screens give them.
namespace shell::texts {

inline constexpr std::string_view productName = "MORAK";
inline constexpr std::string_view longName = "Source Code Catalogue & Safe";  // 28
inline constexpr std::string_view version = "v1.0";
// Starts at column 2 of the title line, with an asterisk at column 24, so at most 22 characters
// fit.
inline constexpr std::string_view titlePhrase1 = "Source Code Safe";     // 16
// Starts at column 59 of a 79-character line; more than 20 characters would lengthen it.
inline constexpr std::string_view titlePhrase2 = "Catalogue and Vault";  // 19
inline constexpr std::string_view maker = "Morak Software Works";
inline constexpr std::string_view mainCopyright =
    "Copyright (c) 1997 by Morak Software Works";  // 42

// About screen
inline constexpr std::string_view legal1 =
    "This program and its documentation are protected by copyright";
// Exactly 63 characters, the full text width of the About box; padded would cut off one more.
inline constexpr std::string_view legal2 =
    "law and international treaties; unlicensed copying is unlawful.";
inline constexpr std::string_view conditions1 =
    "The conditions under which you may use, copy and pass on MORAK";
inline constexpr std::string_view conditions2 =
    "are set out in the file LICENSE.TXT beside the program.";
inline constexpr std::string_view address1 = "12 Harbour Lane";
inline constexpr std::string_view address2 = "602 00 Brno, Czech Republic";
inline constexpr std::string_view aboutCopyright = "Copyright (C) 1997 Morak Software Works";
inline constexpr std::string_view rightsReserved = "All rights reserved.";  // 20
inline constexpr std::string_view documentation =
    "Please read README.TXT and LICENSE.TXT before you use MORAK.";
inline constexpr std::string_view makerStars = "*** Morak Software Works ***";

// Exit screen
inline constexpr std::string_view exitCopyright =
    "Copyright (C) 1997 Morak Software Works, Czech Republic";  // 55

}  // namespace shell::texts
