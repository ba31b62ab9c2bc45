#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "dos/FileSystem.h"

namespace support {

// A fresh installation on a temporary drive C: empty archiver files in its root, C:\MORAK
// holding the installation's files and being the current directory. Removed at the end.
class TempInstallation {
public:
    TempInstallation();
    ~TempInstallation();
    TempInstallation(const TempInstallation&) = delete;
    TempInstallation& operator=(const TempInstallation&) = delete;

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }  // drive C
    [[nodiscard]] const std::filesystem::path& cwd() const { return cwd_; }    // C:\MORAK
    // Drive C mapped to the installation's root, and nothing else.
    [[nodiscard]] dos::DriveMap drives() const;
    [[nodiscard]] std::filesystem::path hostPath(std::string_view name) const {
        return cwd_ / name;
    }
    void writeFile(std::string_view name, std::string_view bytes) const;
    [[nodiscard]] std::string readFile(std::string_view name) const;

private:
    std::filesystem::path root_;
    std::filesystem::path cwd_;
};

}  // namespace support
