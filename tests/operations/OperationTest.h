#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ProgramFixture.h"
#include "ui/forms/Window.h"
#include "ui/input/Key.h"

namespace catalog::testing {

// 107 stored bytes of a header.
[[nodiscard]] std::string Record(const std::string& description, const std::string& author,
                                 const std::string& fileName, const std::string& date = "1997",
                                 const std::string& language = "C",
                                 const std::string& origin = "MORAK");

// The whole program on the headless terminal over a fresh installation that runs the real
// archivers, with the group GAMES (HRY) filed: two entries in HRY.DAT, the counter at 2, both
// files in HRY.ZIP.
class OperationTest : public shell::testing::ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program and opens the group whose line holds that text, with the entry at
    // line selected in the files window.
    void openGroup(const std::string& group, int line = 0);
    // Answers the next message box with key, noting "title: text" in boxes when a box with
    // that text and, just above it, that title is on the screen.
    void answer(const std::string& text, const std::string& title, ui::Key key);
    // Notes, when the program next waits, the screen row beneath the one holding text (a box's
    // second line), or the whole screen when no row holds it.
    void noteRowBelow(const std::string& text, std::string& row);
    // Types the six fields of the header screen (the read-only file name given as ""), each
    // ended by Enter, which finishes the screen on the last.
    void typeHeader(std::initializer_list<std::string_view> fields);
    // Hands a file over as the picker does: the files window and the main window hidden, the
    // picker shown, then hiding itself for AddFile; then lets the program repaint.
    void addFile(std::string_view path, std::string_view name);

    // Files of the drive from the host side.
    [[nodiscard]] std::filesystem::path onDrive(std::string_view relative) const;
    void writeOnDrive(std::string_view relative, std::string_view bytes) const;
    // A stand-in for the helper of that name ("pkzip", "pkunzip", "ukaz"), which the program
    // runs in place of the real one: an executable script, body following "#!/bin/sh".
    void writeScript(std::string_view name, std::string_view body) const;
    [[nodiscard]] std::vector<std::string> members(std::string_view archive = "HRY.ZIP") const;
    [[nodiscard]] std::vector<std::string> listed() const;  // the files window's lines
    [[nodiscard]] static std::string realArchiver(std::string_view name);

    // What the seeded group holds.
    const std::string hanoi = Record("Towers of Hanoi", "Morak Software Works", "HANOI.PAS");
    const std::string guess = Record("Guess the number", "M. Novak", "GUESS.C");
    std::string seededArchive;  // the bytes of HRY.ZIP

    std::vector<std::string> boxes;
    ui::Window* picker = nullptr;  // the add-file picker, FrmLokalita
};

}  // namespace catalog::testing
