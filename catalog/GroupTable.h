#pragma once

#include <array>
#include <string>
#include <string_view>

namespace catalog {

// One subject group: the name the user sees in the group list, and the base name its record
// file, counter file and archive are stored under. The base names are stored data: an existing
// catalogue is found only under exactly these names.
struct Group {
    std::string_view displayName;
    std::string_view baseName;
};

inline constexpr std::array<Group, 30> kGroups = {{
    {"MATHS ALGORITHMS", "ALGOR"},
    {"ANSI", "ANSI"},
    {"LIBRARY", "ASSEMBL"},
    {"DATABASE", "DATABAZE"},
    {"DATE & TIME", "DATUM"},
    {"DEMONSTRATIONS", "DEMO"},
    {"SECURITY", "DIALEKTY"},
    {"COMPUTER HARDWARE", "HARDWARE"},
    {"DISK & DISKETTE", "DISK"},
    {"DOS and other operating systems", "DOS"},
    {"EDITORS & WORD PROCESSORS", "WORD"},
    {"GRAPHICS, screen savers, etc.", "GRAFIKA"},
    {"GAMES", "HRY"},
    {"INTERRUPT routines, functions", "INTERR"},
    {"KEYBOARD", "KLAVES"},
    {"MENU", "MENU"},
    {"MODEM & COMMUNICATIONS", "MODEM"},
    {"MONITOR & VIDEO", "VIDEO"},
    {"MOUSE", "MYS"},
    {"BUSINESS", "OBCHOD"},
    {"MISCELLANEOUS", "OSTATNI"},
    {"MEMORY", "PAMET"},
    {"PROGRAMMING", "PROGRAM"},
    {"NETWORK", "SIT"},
    {"FILE & DIRECTORY", "SOUBOR"},
    {"TEXT", "TEXT"},
    {"PRINTING", "TISK"},
    {"VIRUS", "VIRUS"},
    {"EDUCATION", "VZDELAV"},
    {"SOUND & MUSIC", "ZVUK"},
}};

// The names of a group's files in the current directory: the record file "HRY.DAT", the
// counter file "HRY.IDX" and the archive "HRY.ZIP"; and the base name "HRY", by which the
// archivers' command lines name the archive (they complete it with ZIP).
struct GroupFiles {
    std::string recordFile;
    std::string counterFile;
    std::string archiveFile;
    std::string baseName;

    friend bool operator==(const GroupFiles&, const GroupFiles&) = default;
};

// The files of a group of the table.
[[nodiscard]] GroupFiles FilesOf(const Group& group);

// The files of the group with exactly this display name (case, blanks and punctuation count);
// every name empty for an empty or unknown name, which makes the caller's first open of a
// group file fail with "Bad file name".
[[nodiscard]] GroupFiles LookupGroup(std::string_view displayName);

}  // namespace catalog
