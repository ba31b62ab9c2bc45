#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "catalog/Helpers.h"
#include "dos/FileSystem.h"
#include "shell/Morak.h"
#include "tests/support/HelperDirectory.h"
#include "tests/support/ScreenReading.h"
#include "tests/support/TempInstallation.h"
#include "ui/console/HeadlessBackend.h"
#include "ui/forms/Application.h"

namespace shell::testing {

// A fresh installation on a temporary drive C (the archivers' names in its root, C:\MORAK
// holding the installation's files and being the current directory), the program on the
// headless terminal, running the archivers of a helper directory of the test's own.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the program and starts it as main does: the main window loaded and shown.
    void start();
    // Runs the scripted input; true when the program ended through the exit screen.
    bool run();

    [[nodiscard]] std::filesystem::path hostPath(std::string_view name) const;
    void writeFile(std::string_view name, std::string_view bytes) const;
    [[nodiscard]] std::string readFile(std::string_view name) const;
    void removeFile(std::string_view name) const;
    // The cells of a row from col (0-based) on, as code page 852 bytes and as colour digits
    // (ui::testing reads the terminal in more ways: text, grids, rows holding a text).
    [[nodiscard]] std::string text(int row, int col, int width) const;
    [[nodiscard]] std::string fg(int row, int col, int width) const;
    [[nodiscard]] std::string bg(int row, int col, int width) const;

    [[nodiscard]] catalog::Helpers helpers() const { return {helperDir.path()}; }

    support::TempInstallation install;
    support::HelperDirectory helperDir;
    ui::HeadlessBackend term;
    std::unique_ptr<dos::FileSystem> fs;
    std::unique_ptr<ui::Application> app;
    std::unique_ptr<Morak> morak;
    std::filesystem::path root;  // drive C
    std::filesystem::path cwd;   // C:\MORAK
};

}  // namespace shell::testing
