/*
 * Checks how tab-separated headers text held in memory becomes either a HeadersFile or a message
 * saying why it is refused. A bad first line refuses the whole text, while a bad row stays among
 * the others and carries its own fault, so its neighbours remain usable. Rows are reached by index
 * through row, and rowsNamed turns a file name into such indexes. The last test joins the writing
 * side to the reading side: text built by HeadersLine and AppendEntryLine must parse without a
 * fault.
 */
#include "cli/HeadersFile.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "cli/Text.h"
#include "tests/support/Records.h"

// A headers file read: its first line names the columns, each row one file's header; it is
// outside input, and whatever it holds is said, never taken for something else.

namespace cli {
namespace {

using catalog::Field;

// Parse gives a variant, and folding success into the word "read" lets one table hold accepted and
// refused inputs side by side.
[[nodiscard]] std::string Refusal(const std::string& bytes) {
    auto parsed = HeadersFile::Parse(bytes);
    return std::holds_alternative<std::string>(parsed) ? std::get<std::string>(parsed) : "read";
}

TEST(HeadersFile, TheFirstLineMustNameTheColumns) {
    struct Case {
        const char* bytes;
        const char* refusal;
    };
    // The second case joins several allowances: a byte order mark, blanks around a name, capitals,
    // "FILE NAME" with a blank in it, and CRLF line ends. A trailing tab is no allowance:
    // "Filename\t" names a second column with an empty name and is refused.
    const Case cases[] = {
        {"Filename\n", "read"},
        {"\xEF\xBB\xBF description \tFILE NAME\tOrigin\r\nX.C\ta\tb\r\n", "read"},
        {"", "it is empty: its first line must name the columns"},
        {"Description\tAuthor\n", "its first line names no Filename column"},
        {"Filename\tAutor\n",
         "its first line names a column 'Autor', which is none of Description, Author, Filename, "
         "Date, Language and Origin"},
        {"Filename\tDate\tdate\n", "its first line names the column Date twice"},
        {"Filename\t\n",
         "its first line names a column '', which is none of Description, Author, "
         "Filename, Date, Language and Origin"},
        {"Filename\t\xFF\n", "its first line is not UTF-8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Refusal(c.bytes), c.refusal) << c.bytes;
    }
}

TEST(HeadersFile, RowsGiveTheCellsOfTheColumnsNamed) {
    const auto parsed = HeadersFile::Parse(
        "Filename\tDescription\tAuthor\r\n"
        "tetris.c\tFalling blocks\t\r\n"
        "\r\n"
        "  HANOI.PAS \tTowers\tMe\tand more\n"
        "short.c\tjust one\n"
        "bad.c\t\xC3\x28\tx\n"
        "TETRIS.C\tagain\tx");
    ASSERT_TRUE(std::holds_alternative<HeadersFile>(parsed));
    const HeadersFile& file = std::get<HeadersFile>(parsed);
    EXPECT_TRUE(file.names(Field::description));
    EXPECT_TRUE(file.names(Field::author));
    EXPECT_FALSE(file.names(Field::date));
    // Stops the test here on a wrong count, before row is asked for an index that may not exist.
    ASSERT_EQ(file.rowCount(), 5u);

    const HeadersRow tetris = file.row(0);
    EXPECT_EQ(tetris.line, 2u);
    EXPECT_EQ(tetris.name, "tetris.c");
    EXPECT_EQ(tetris.cells[static_cast<std::size_t>(Field::description)], "Falling blocks");
    // An empty cell under a named column is an empty string, while a column the first line leaves
    // out is nullopt. MakeHeader depends on the difference: an empty cell still overrides an
    // option.
    EXPECT_EQ(tetris.cells[static_cast<std::size_t>(Field::author)], "");
    EXPECT_EQ(tetris.cells[static_cast<std::size_t>(Field::date)], std::nullopt);
    EXPECT_EQ(tetris.fault, std::nullopt);

    const HeadersRow hanoi = file.row(1);
    EXPECT_EQ(hanoi.line, 4u);
    // The name is trimmed and kept even though the row has a fault, so rowsNamed can still find
    // the row and its fault can be told.
    EXPECT_EQ(hanoi.name, "HANOI.PAS");
    EXPECT_EQ(hanoi.fault, "line 4 of the headers file has 4 columns, its first line names 3");
    EXPECT_EQ(file.row(2).fault,
              "line 5 of the headers file has 2 columns, its first line names 3");
    EXPECT_EQ(file.row(3).fault, "line 6 of the headers file is not UTF-8");

    // Lookup ignores case and gives the indexes of duplicates in row order: tetris.c is row 0 and
    // TETRIS.C row 4.
    EXPECT_EQ(file.rowsNamed("Tetris.C"), (std::vector<std::size_t>{0, 4}));
    EXPECT_EQ(file.rowsNamed("hanoi.pas"), (std::vector<std::size_t>{1}));
    EXPECT_TRUE(file.rowsNamed("GUESS.C").empty());
}

// A row too short to reach the file-name column names no file: it is a row without a name,
// found by none, and the others are still found by theirs.
TEST(HeadersFile, ARowShortOfTheFileNameColumnHasNoName) {
    const auto parsed = HeadersFile::Parse(
        "Description\tAuthor\tFilename\n"
        "Guess the\tM. Novak\n"
        "Towers\tMe\tHANOI.PAS\n");
    ASSERT_TRUE(std::holds_alternative<HeadersFile>(parsed));
    const HeadersFile& file = std::get<HeadersFile>(parsed);
    ASSERT_EQ(file.rowCount(), 2u);
    EXPECT_EQ(file.row(0).name, "");
    EXPECT_EQ(file.row(0).fault,
              "line 2 of the headers file has 2 columns, its first line names 3");
    EXPECT_EQ(file.rowsNamed("HANOI.PAS"), (std::vector<std::size_t>{1}));
    // The row without a name is kept under the empty string, so that lookup gives row 0 while
    // HANOI.PAS gives row 1.
    EXPECT_EQ(file.rowsNamed(""), (std::vector<std::size_t>{0}));
}

// What an export writes is a headers file that reads back as the entry's fields.
TEST(HeadersFile, AnExportsRowsReadBack) {
    const std::string record =
        support::Record852("Řízení procesů", "Jan Dvořák", "PROCES.C", "1999-12-31", "C", "");
    std::string bytes = HeadersLine();
    // Appends to the text already in bytes, so the line naming the columns has to be there first.
    // The record holds code page 852 and the line comes out as UTF-8.
    AppendEntryLine(bytes, record);
    EXPECT_EQ(bytes,
              "Description\tAuthor\tFilename\tDate\tLanguage\tOrigin\n"
              "Řízení procesů\tJan Dvořák\tPROCES.C\t1999-12-31\tC\t\n");
    const auto parsed = HeadersFile::Parse(bytes);
    const HeadersRow row = std::get<HeadersFile>(parsed).row(0);
    EXPECT_EQ(row.fault, std::nullopt);
    EXPECT_EQ(row.cells[static_cast<std::size_t>(Field::description)], "Řízení procesů");
    EXPECT_EQ(row.cells[static_cast<std::size_t>(Field::origin)], "");
}

}  // namespace
}  // namespace cli
