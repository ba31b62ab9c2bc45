/*
 * Checks the steps that turn a source file's name, opening text and time into a catalogue record.
 * LanguageOf picks a language by extension, and its comment styles steer FirstCommentLine. ToField
 * fits a text to a field's width in code page 852 or gives the reason it cannot. MakeHeader brings
 * these together with a headers row and the options, and gives either a MadeHeader or one sentence
 * of refusal. The tests go in that order, so a failure in an early one may explain failures
 * further down.
 */
#include "cli/ImportHeaders.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <variant>

#include "cli/SourceHeaders.h"
#include "codepage/CodePage852.h"
#include "tests/support/Records.h"

// The header an import makes of a file it is given no row for: the language by the extension,
// the description from the first comment line in the language's styles, the date from the
// file's time; and the texts of cells cut and refused as the header screen would.

namespace cli {
namespace {

// One source file as the first-comment tests see it: its name, its opening bytes and the two
// answers expected.
struct CommentCase {
    const char* name;
    const char* head;
    const char* language;     // "" for an extension the table does not know
    const char* description;  // "" for none
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter, so it must
// stay in the namespace of CommentCase.
void PrintTo(const CommentCase& c, std::ostream* os) {
    *os << c.name << ": " << c.head;
}

class FirstCommentTest : public ::testing::TestWithParam<CommentCase> {};

TEST_P(FirstCommentTest, GivesTheLanguageAndTheDescription) {
    const CommentCase& c = GetParam();
    const SourceLanguage* language = LanguageOf(c.name);
    EXPECT_EQ(language != nullptr ? std::string(language->language) : "", c.language);
    // Without a language there are no comment styles to search with, so README gives no
    // description although its first line looks like a shell comment.
    const std::optional<std::string> found =
        language != nullptr ? FirstCommentLine(c.head, language->comments) : std::nullopt;
    // No comment found and an empty one found look alike here; both match an expected "".
    EXPECT_EQ(found.value_or(""), c.description);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, FirstCommentTest,
    ::testing::Values(
        CommentCase{"TETRIS.C", "/* Falling blocks */\nint main;\n", "C", "Falling blocks"},
        CommentCase{"ruler.c", "/*********************\n * Sorting by heaps\n ***/\n", "C",
                    "Sorting by heaps"},
        CommentCase{"later.c", "#include <stdio.h>\n\n  // reads a line\nint x;\n", "C",
                    "reads a line"},
        CommentCase{"spdx.cpp", "// SPDX-License-Identifier: MIT\n// A ring buffer\n", "C++",
                    "A ring buffer"},
        CommentCase{"crlf.h", "\xEF\xBB\xBF/* Header of lists */\r\n", "C", "Header of lists"},
        CommentCase{"HANOI.PAS", "{ Towers of Hanoi }\nprogram Hanoi;\n", "Pascal",
                    "Towers of Hanoi"},
        CommentCase{"dir.pas", "{$I+}\n(* Directory walk *)\n", "Pascal", "Directory walk"},
        CommentCase{"long.pas", "{\n  Long comment\n  over lines }\n", "Pascal", "Long comment"},
        CommentCase{"QUEENS.BAS", "10 REM Eight queens\n20 PRINT\n", "BASIC", "Eight queens"},
        CommentCase{"quote.bas", "' Bubble sort\n", "BASIC", "Bubble sort"},
        CommentCase{"run.bat", "@echo off\n@REM Starts the game\n", "Batch", "Starts the game"},
        CommentCase{"UPCASE.ASM", ";;; String to capitals\n  mov ax, 1\n", "Assembler",
                    "String to capitals"},
        CommentCase{"build.sh", "#!/bin/sh\n# Builds it all\n", "Shell", "Builds it all"},
        CommentCase{"mode.py", "# -*- coding: utf-8 -*-\n# Parses dates\n", "Python",
                    "Parses dates"},
        CommentCase{"none.c", "int main(void) { return 0; }\n", "C", ""},
        CommentCase{"empty.c", "/* */\n/*****/\n", "C", ""},
        CommentCase{"hash.c", "# not a C comment\n", "C", ""},
        CommentCase{"README", "# A heading\n", "", ""},
        CommentCase{"notes.txt", "/* looks like C */\n", "", ""}));

TEST(LanguageOf, TheExtensionInAnyCase) {
    // The extension is what follows the last dot, so A.B.PAS counts as PAS.
    for (const char* name : {"x.c", "X.C", "x.Cpp", "A.B.PAS"}) {
        EXPECT_NE(LanguageOf(name), nullptr) << name;
    }
    // No dot, nothing before the dot, nothing after it, and an extension with a character too
    // many: none of these has a language.
    for (const char* name : {"c", ".c", "x.", "x.c~"}) {
        EXPECT_EQ(LanguageOf(name), nullptr) << name;
    }
    // Holds for the whole table, so a language added later with a name of 11 characters fails
    // here.
    for (const SourceLanguage& language : kSourceLanguages) {
        EXPECT_LE(language.language.size(), 10u) << language.extension;
    }
}

// One text given to ToField with a width, and what must come back: a fitted field with its cut
// flag, or a reason.
struct FieldCase {
    const char* text;
    std::size_t width;
    const char* field852;  // as UTF-8, fitted; "" with refused
    bool cut;
    const char* refused;  // the reason, or ""
};

TEST(ToField, CutsToTheWidthAndRefusesWhat852CannotHold) {
    // Width counts characters, not UTF-8 bytes: "Řízení pro" is 10 characters in 13 bytes and fits
    // 10. Short texts are padded with blanks, a tab becomes one blank, and losing trailing blanks
    // is not a cut. Cutting comes before the check for what 852 can hold: at width 9 "long text,
    // then —" loses its dash and is accepted, while "em — dash" at 20 keeps it and is refused.
    const FieldCase cases[] = {
        {"Tetris", 10, "Tetris    ", false, ""},
        {"Řízení procesů v reálném čase", 10, "Řízení pro", true, ""},
        {"exactly ten", 11, "exactly ten", false, ""},
        {"ten blanks          ", 10, "ten blanks", false, ""},
        {"tab\there", 10, "tab here  ", false, ""},
        {"em — dash", 20, "", false, "holds '—', which code page 852 cannot hold"},
        {"long text, then —", 9, "long text", true, ""},
        {"bell\a", 10, "", false, "holds a control character"},
        {"\x8E\xA6 in 852", 10, "", false, ""},  // not UTF-8: the bytes as 852
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto field = ToField(c.text, c.width);
        if (*c.refused != '\0') {
            ASSERT_TRUE(std::holds_alternative<std::string>(field));
            EXPECT_EQ(std::get<std::string>(field), c.refused);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<FieldText852>(field));
        const FieldText852& text = std::get<FieldText852>(field);
        // An empty field852 with no reason marks the case whose input is not UTF-8. Its expected
        // bytes are written out below, since the conversion from UTF-8 cannot produce them from
        // such a text.
        if (*c.field852 != '\0') {
            EXPECT_EQ(text.text, ui::cp852::text(c.field852));
        } else {
            EXPECT_EQ(text.text, std::string("\x8E\xA6 in 852 "));
        }
        EXPECT_EQ(text.cut, c.cut);
    }
}

// Each field from the first of its row's cell, the option, what the file says.
TEST(MakeHeader, TheRowThenTheOptionThenTheFile) {
    // The Origin column is named but its cell is empty, and there is no Author column. The two
    // expected records differ in how these count.
    const auto parsed = HeadersFile::Parse(
        "Filename\tDescription\tOrigin\n"
        "tetris.c\tFrom the row\t\n");
    const HeadersFile& headers = std::get<HeadersFile>(parsed);
    const HeadersRow row = headers.row(0);
    OptionFields options;
    options[static_cast<std::size_t>(catalog::Field::author)] = FieldText852{"An author", false};
    options[static_cast<std::size_t>(catalog::Field::origin)] = FieldText852{"The option", false};
    // With no drives mapped and a directory that does not exist, dates come out as year-month-day
    // without leading zeros, hence 1997-3-7 below.
    const catalog::DateForm dates(dos::FileSystem(dos::DriveMap{}, "/nonexistent"));
    std::tm day{};
    // Years count from 1900 and months from 0, so 97, 2 and 7 mean 7 March 1997. Noon keeps the
    // day the same if the clock shifts by an hour.
    day.tm_year = 97;
    day.tm_mon = 2;
    day.tm_mday = 7;
    day.tm_hour = 12;
    const SourceFacts file{"TETRIS.C", "/* From the comment */\n", std::mktime(&day)};

    // The empty origin cell wins over the option, so the origin stays empty. The author has no
    // column and comes from the option.
    const auto withRow = MakeHeader(file, &row, options, dates);
    // The message is evaluated only on failure, when the variant does hold the string; otherwise
    // std::get would throw.
    ASSERT_TRUE(std::holds_alternative<MadeHeader>(withRow)) << std::get<std::string>(withRow);
    EXPECT_EQ(std::get<MadeHeader>(withRow).record.toBytes(),
              support::Record852("From the row", "An author", "TETRIS.C", "1997-3-7", "C", ""));

    // With no row the description falls back to the comment and the origin to the option.
    const auto withoutRow = MakeHeader(file, nullptr, options, dates);
    EXPECT_EQ(std::get<MadeHeader>(withoutRow).record.toBytes(),
              support::Record852("From the comment", "An author", "TETRIS.C", "1997-3-7", "C",
                                 "The option"));
}

TEST(MakeHeader, SaysWhatWasCutAndWhyAFileIsRefused) {
    const catalog::DateForm dates(dos::FileSystem(dos::DriveMap{}, "/nonexistent"));
    const auto cut = MakeHeader(
        SourceFacts{"A.C", "/* A description that is longer than thirty characters */\n", 0},
        nullptr, {}, dates);
    EXPECT_EQ(std::get<MadeHeader>(cut).cutText(), "description cut to 30 characters");

    // Author stands before Description here, so cells must be matched by the names in the first
    // line and not by position.
    const auto parsed = HeadersFile::Parse(
        "Filename\tAuthor\tDescription\nA.C\tJoe — Smith\tx\n"
        "B.C\tJoe\t@@@@@@\n");
    const HeadersFile& headers = std::get<HeadersFile>(parsed);
    const HeadersRow dash = headers.row(0);
    // The refusal names the field and the line its text came from, so the user knows which cell to
    // mend.
    EXPECT_EQ(std::get<std::string>(MakeHeader(SourceFacts{"A.C", "", 0}, &dash, {}, dates)),
              "the author of line 2 of the headers file holds '—', which code page 852 cannot "
              "hold");
    const HeadersRow removed = headers.row(1);
    EXPECT_EQ(std::get<std::string>(MakeHeader(SourceFacts{"B.C", "", 0}, &removed, {}, dates)),
              "a description holding @@@@@@ marks a removed entry");
    // The same kind of refusal without a row names the file's first comment as the source of the
    // text.
    EXPECT_EQ(std::get<std::string>(
                  MakeHeader(SourceFacts{"C.C", "// “quoted”\n", 0}, nullptr, {}, dates)),
              "the description from its first comment holds '“', which code page 852 cannot "
              "hold");
}

}  // namespace
}  // namespace cli
