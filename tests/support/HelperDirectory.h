#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace support {

// A directory of archivers for a test, as an installation's libexec/morak holds them: pkzip,
// pkunzip and ukaz as hard links to the build tree's (copies where the build lies on another
// file system), any of which the test may replace with a stand-in. Everyone may enter and run
// them, so a test body run as an ordinary user runs them too, wherever the tree is cloned.
class HelperDirectory {
public:
    // A fresh temporary directory, removed with what it holds at the end.
    HelperDirectory();
    // The directory dir (made with its parents), left in place at the end.
    explicit HelperDirectory(const std::filesystem::path& dir);
    HelperDirectory(const HelperDirectory&) = delete;
    HelperDirectory& operator=(const HelperDirectory&) = delete;
    ~HelperDirectory();

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // The build tree's helper of that name.
    [[nodiscard]] static std::filesystem::path real(std::string_view name);

    // Replaces the helper name ("pkzip", "pkunzip" or "ukaz") with an executable shell script:
    // body follows "#!/bin/sh".
    void standIn(std::string_view name, std::string_view body) const;
    // The real one back in its place.
    void restore(std::string_view name) const;

private:
    std::filesystem::path path_;
    bool owned_ = false;
};

// The program as an installation holds it, in a fresh temporary prefix: bin/morak (a hard link
// to the build tree's, or a copy) and its helpers in libexec/morak, which a test may replace with
// stand-ins. The program runs those, as an installed one runs its own.
class ProgramCopy {
public:
    ProgramCopy();
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;
    ~ProgramCopy();

    [[nodiscard]] std::filesystem::path program() const { return prefix_ / "bin" / "morak"; }
    [[nodiscard]] const HelperDirectory& helpers() const { return *helpers_; }

private:
    std::filesystem::path prefix_;
    std::unique_ptr<HelperDirectory> helpers_;
};

}  // namespace support
