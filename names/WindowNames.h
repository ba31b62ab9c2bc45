#pragma once

#include <string_view>

// The program's windows by the names other code looks them up by (through ui::Application::
// window), and the one control that other windows read by name. Every name is here once.
namespace win {

inline constexpr std::string_view frmSkupiny = "frmSkupiny";            // groups: the main window
inline constexpr std::string_view FrmNastaveni = "FrmNastaveni";        // setup
inline constexpr std::string_view frmSoubory = "frmSoubory";            // files of a group
inline constexpr std::string_view FrmLokalita = "FrmLokalita";          // the file to add
inline constexpr std::string_view FrmAdresar = "FrmAdresar";            // where to extract
inline constexpr std::string_view frmControlPanel = "frmControlPanel";  // colours
inline constexpr std::string_view frmHledat = "frmHledat";              // find

// The list of the main window (the current group) and of the files window (the current entry).
inline constexpr std::string_view List1 = "List1";

}  // namespace win
