#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/DirectoryCache.h"

namespace dos {

class LockWait;

// Which host directory each drive letter stands for.
class DriveMap {
public:
    // construction
    DriveMap() = default;
    // MORAK_DRIVE_A .. MORAK_DRIVE_Z from the environment; without any, the defaults:
    // C: the per-user ${XDG_DATA_HOME:-$HOME/.local/share}/morak/drive_c, Z: the host root.
    [[nodiscard]] static DriveMap fromEnvironment();
    // The same rules over any source of variables (tests, a child's environment).
    using Lookup = std::function<std::optional<std::string>(const std::string& name)>;
    [[nodiscard]] static DriveMap fromLookup(const Lookup& lookup);
    // Applies one "--drive X=DIR" option value; false when it is malformed.
    [[nodiscard]] bool parseOption(std::string_view value);

    // queries
    [[nodiscard]] std::optional<std::filesystem::path> root(char letter) const;
    [[nodiscard]] std::vector<char> letters() const;  // mapped drives, A to Z
    [[nodiscard]] bool empty() const;
    // Whether the map is the default one: no MORAK_DRIVE_ variable was set and no drive has
    // been set since.
    [[nodiscard]] bool isDefault() const { return default_; }
    // "MORAK_DRIVE_X=DIR" entries for a child's environment.
    [[nodiscard]] std::vector<std::string> environment() const;

    // operations
    void set(char letter, std::filesystem::path hostDir);
    // H: for the user's home directory, as the default map found it (HOME, else the password
    // database), unless H: is mapped or no home is known: the per-user installation's way to
    // the user's own files. The map stays the default one.
    void addHomeDrive();

private:
    std::optional<std::filesystem::path> roots_[26];
    bool default_ = false;
    std::filesystem::path home_;  // the default map's
};

enum class Attribute : std::uint8_t {
    none = 0,
    readOnly = 1,
    hidden = 2,
    system = 4,
    directory = 16,
    archive = 32,
};

struct DirEntry {
    std::string name;             // as the host spells it, in code page 852 where 852 can hold it
    std::uint8_t attributes = 0;  // Attribute bits
    [[nodiscard]] bool is(Attribute a) const {
        return (attributes & static_cast<std::uint8_t>(a)) != 0;
    }
};

// What stands at a name, as lstat sees it: a symbolic link is never looked through.
enum class EntryKind : std::uint8_t { none, regular, directory, link, fifo, other };

// The DOS machine's view of the host: drives, the current drive and directory (the host
// working directory seen through the map), and every path operation, without regard to case.
// Failures throw DosError with the standard text.
class FileSystem {
public:
    // construction
    explicit FileSystem(DriveMap drives,
                        std::filesystem::path hostCwd = std::filesystem::current_path());

    // queries
    [[nodiscard]] const DriveMap& drives() const { return drives_; }
    [[nodiscard]] char currentDrive() const;             // 'C'
    [[nodiscard]] std::string currentDirectory() const;  // "C:\MORAK", a root as "C:\"
    [[nodiscard]] const std::filesystem::path& hostCwd() const { return hostCwd_; }
    // The host path of a DOS path ("C:\MORAK\HRY.DAT", "D:\OUT\", "HRY.DAT", "..\X"), or a
    // host path starting with '/'. Every existing component is matched without regard to case;
    // a last component that does not exist keeps the spelling given. Throws "Path not found"
    // for a missing directory on the way, "Disk not ready" for an unmapped drive or missing
    // drive root, "Bad file name" for a name the host cannot hold.
    [[nodiscard]] std::filesystem::path toHost(std::string_view dosPath) const;
    // The DOS spelling of a host path ("C:\MORAK\HRY.DAT"); throws "Path not found" when no
    // drive holds it.
    [[nodiscard]] std::string toDos(const std::filesystem::path& hostPath) const;
    // Whether a regular file of that name exists; a drive that is not ready throws.
    [[nodiscard]] bool fileExists(std::string_view dosPath) const;
    [[nodiscard]] bool directoryExists(std::string_view dosPath) const;
    // What stands at the name (a link is a link, whatever it points to); a drive that is not
    // ready throws, a directory missing on the way is none.
    [[nodiscard]] EntryKind entryKind(std::string_view dosPath) const;
    // Entries of a directory, "." and ".." left out; dot files carry the hidden attribute.
    [[nodiscard]] std::vector<DirEntry> list(std::string_view dosDir) const;
    [[nodiscard]] bool driveReady(char letter) const;
    // How a wait for a lock that another program holds is shown and given up; none: the wait
    // lasts as long as the lock is held.
    [[nodiscard]] LockWait* lockWait() const { return lockWait_; }
    // Whether this user may make and remove files in the directory: its write and search rights
    // for the effective user, none on a read-only mount. False for one that cannot be reached.
    [[nodiscard]] bool mayChange(std::string_view dosDir) const;

    // operations
    void rename(std::string_view from, std::string_view to) const;  // "File already exists"
    void remove(std::string_view dosPath) const;                    // "File not found"
    // Writes the whole file anew through a temporary file in the same directory and a rename,
    // so a reader sees the old bytes or the new, never a half-written file.
    void atomicReplace(std::string_view dosPath, std::string_view bytes) const;
    [[nodiscard]] std::string readAll(std::string_view dosPath) const;
    // The front end that shows a wait for a lock (the windows or the command line); it must
    // outlive every lock taken through this file system.
    void setLockWait(LockWait* wait) { lockWait_ = wait; }

private:
    struct Location {
        char drive = 'C';
        std::filesystem::path host;
    };
    // Where a DOS path leads; throws as toHost does.
    [[nodiscard]] Location locate(std::string_view dosPath) const;
    // The drive holding a host path and the path below its root, by the longest root.
    [[nodiscard]] std::optional<std::pair<char, std::filesystem::path>> driveHolding(
        const std::filesystem::path& absolute) const;

    DriveMap drives_;
    std::filesystem::path hostCwd_;
    // Each drive root as mapped and, where symbolic links make it differ, as the kernel
    // spells it: the working directory comes from the kernel.
    std::vector<std::pair<char, std::filesystem::path>> matchRoots_;
    std::array<std::string, 26> rootText_;  // each drive's host root, empty when unmapped
    char currentDrive_ = 'C';
    LockWait* lockWait_ = nullptr;
    std::vector<std::string> currentNames_;  // host names below the current drive's root
    // Only spares readings of large directories, so a lookup answers the same with it or
    // without; it makes a FileSystem one thread's, even when const.
    mutable DirectoryCache directories_;
};

}  // namespace dos
