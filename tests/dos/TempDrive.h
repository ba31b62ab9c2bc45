#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "dos/FileSystem.h"

namespace dos::test {

// The standard text of the failure of an operation, or "ok".
[[nodiscard]] std::string outcome(const std::function<void()>& operation);

// A temporary host directory that stands for a drive; removed with everything in it at the end.
class TempDrive {
public:
    TempDrive();
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;
    ~TempDrive();

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }
    [[nodiscard]] std::filesystem::path operator/(std::string_view relative) const {
        return root_ / relative;
    }

    // Host-side helpers, relative to the root; parent directories are created.
    void makeDir(std::string_view relative) const;
    void write(std::string_view relative, std::string_view bytes) const;
    [[nodiscard]] std::string read(std::string_view relative) const;
    [[nodiscard]] bool exists(std::string_view relative) const;
    // What may stand where a data file should: a FIFO, a listening Unix socket (kept open for
    // the drive's lifetime), a link to the host's null device, a directory.
    enum class Special { fifo, socket, device, directory };
    void makeSpecial(std::string_view relative, Special kind);

private:
    std::filesystem::path root_;
    std::vector<int> sockets_;
};

// C: mapped to a temporary drive, the working directory at its root unless a test moves it.
class DriveC : public ::testing::Test {
protected:
    [[nodiscard]] DriveMap drives() const {
        DriveMap map;
        map.set('C', drive.root());
        return map;
    }
    [[nodiscard]] FileSystem fileSystem(std::string_view cwdBelowRoot = "") const {
        return FileSystem(drives(), drive.root() / cwdBelowRoot);
    }

    TempDrive drive;
};

[[nodiscard]] bool runningAsRoot();

// Sets one environment variable for the length of a test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace dos::test
