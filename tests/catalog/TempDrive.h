#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "catalog/Helpers.h"
#include "dos/FileSystem.h"

namespace catalog::testing {

// A fresh host directory mapped as drive C:, with the DOS current directory C:\MORAK inside
// it, and a directory of helpers beside it that holds no archiver until a test puts one there;
// everything is removed again after the test.
class TempDrive : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    [[nodiscard]] const dos::FileSystem& fs() const { return *fs_; }
    [[nodiscard]] const Helpers& helpers() const { return helpers_; }
    [[nodiscard]] std::filesystem::path hostPath(std::string_view name) const;
    [[nodiscard]] const std::filesystem::path& root() const { return root_; }  // drive C

    // Files of the current directory, seen from the host side.
    void writeFile(std::string_view name, std::string_view bytes) const;
    [[nodiscard]] std::string readFile(std::string_view name) const;
    [[nodiscard]] bool exists(std::string_view name) const;
    // A stand-in for one of the helpers ("pkzip", "pkunzip", "ukaz"): an executable shell
    // script, body following "#!/bin/sh".
    void standIn(std::string_view name, std::string_view body) const;

private:
    std::filesystem::path root_;
    std::filesystem::path cwd_;
    Helpers helpers_;
    std::unique_ptr<dos::FileSystem> fs_;
};

}  // namespace catalog::testing
