#include "catalog/FileNames.h"

#include <gtest/gtest.h>

#include "tests/catalog/TempDrive.h"

namespace catalog {
namespace {

TEST(FileNames, ShownNameIsUpperCaseWithoutBlanksAround) {
    struct Case {
        const char* fileName;
        const char* shown;
    };
    const Case cases[] = {
        {"tetris.c    ", "TETRIS.C"}, {"HANOI.PAS", "HANOI.PAS"},
        {"  a b.c  ", "A B.C"},       {"\x82l.c", "\x82L.C"},  // é of code page 852 stays as it is
        {"            ", ""},         {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownName(c.fileName), c.shown) << c.fileName;
    }
    // The backquote and the brace lie right beside a to z in ASCII, and @ right before A, so a
    // range off by one would show here.
    EXPECT_EQ(UpperCase("az AZ {}`@"), "AZ AZ {}`@");
}

TEST(FileNames, TheCatalogueHoldsShortPrintableNamesWithoutBlanksOrCommas) {
    struct Case {
        const char* name;
        bool fits;
    };
    // The limit is 12 characters: TWELVE12.ABC has 8 + 1 + 3 and fits, THIRTEEN1.ABC has 9 + 1 + 3
    // and does not.
    const Case cases[] = {
        {"TETRIS.C", true},
        {"TWELVE12.ABC", true},
        {"a-b_c~!.{}", true},
        {"THIRTEEN1.ABC", false},
        {"", false},
        {"MY FILE.C", false},
        {"A,B.C", false},
        {"TAB\t.C", false},
        {"\x82L.C", false},
        {"DEL\x7F.C", false},
        {"\xC3\xA9.C", false},
        // what the DOS shell takes for a redirection or a pipe, and a directory
        {"a>b.c", false},
        {"a<b.c", false},
        {"a|b.c", false},
        {"a\\b.c", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitsCatalogue(c.name), c.fits) << c.name;
    }
}

TEST(FileNames, ANameWithADirectoryNamesAPath) {
    EXPECT_TRUE(NamesAPath("sub/hello.c"));
    EXPECT_TRUE(NamesAPath("SUB\\HELLO.C"));
    EXPECT_FALSE(NamesAPath("HELLO.C"));
}

// The names refused for filing (wherever the file lies) and for viewing: those of the files a
// view's copy would stand in for while another MORAK reads them, or an add could delete.
TEST(FileNames, TheCataloguesOwnNamesAreRefusedForFilingAndViewing) {
    struct Case {
        const char* name;
        bool refused;
    };
    const Case cases[] = {
        // the group table, a group's record, counter and archive files and note
        {"SKUPINY.CIT", true},
        {"skupiny.cit", true},
        {"HRY.DAT", true},
        {"hry.idx", true},
        {"Text.Zip", true},
        {".HRY.intent", true},
        {"ZVUK.DAT", true},
        // the list files, the set-aside name, the archiver links
        {"list.lst", true},
        {"TEMP.LST", true},
        {"12345678.910", true},
        {"PKZIP.EXE", true},
        {"pkunzip.exe", true},
        {"Ukaz.Exe", true},
        // the help and the settings are viewed and extracted as any file; near misses are only
        // names
        {"HELP.TXT", false},
        {"help.txt", false},
        {"color.ini", false},
        {"COLORDEF.INI", false},
        {"datform.idx", false},
        {"CASFORM.IDX", false},
        {"GUESS.C", false},
        {"HRY.TXT", false},
        {"XHRY.DAT", false},
        {"HRY.DA", false},
        {"NOSUCH.DAT", false},
        {"PKZIP.COM", false},
        {"COLOR.IN", false},
        {"12345678.91", false},
        {"HRY.intent", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCatalogueName(c.name), c.refused) << c.name;
    }
}

class CatalogueFiles : public testing::TempDrive {};

// Where an extraction must not write: a catalogue name in the catalogue's directory, and the
// archiver links in the root of C:, which the pickers never offer. Elsewhere a name is a name.
TEST_F(CatalogueFiles, AreTheCataloguesNamesInItsDirectoryAndTheLinksOnC) {
    struct Case {
        const char* path;
        bool catalogueFile;
        bool link;
    };
    const Case cases[] = {
        {"SKUPINY.CIT", true, false},          {"C:\\MORAK\\hry.dat", true, false},
        {"C:\\MORAK\\PKZIP.EXE", true, false}, {"C:\\PKZIP.EXE", true, true},
        {"c:\\pkunzip.exe", true, true},       {"..\\UKAZ.EXE", true, true},
        {"C:\\HRY.DAT", false, false},         {"C:\\SRC\\SKUPINY.CIT", false, false},
        {"C:\\SRC\\PKZIP.EXE", false, false},  {"HELP.TXT", false, false},
        {"C:\\GUESS.C", false, false},         {"Q:\\PKZIP.EXE", false, false},
    };
    std::filesystem::create_directories(root() / "SRC");
    for (const Case& c : cases) {
        EXPECT_EQ(IsCatalogueFile(fs(), c.path), c.catalogueFile) << c.path;
        EXPECT_EQ(IsArchiverLink(fs(), c.path), c.link) << c.path;
    }
    EXPECT_TRUE(IsArchiverLink(fs(), (root() / "PKZIP.EXE").string()));  // a host path
}

TEST(FileNames, WithoutBlanksDropsThoseAroundTheName) {
    EXPECT_EQ(WithoutBlanks("  A B.C  "), "A B.C");
    EXPECT_EQ(WithoutBlanks("            "), "");
}

}  // namespace
}  // namespace catalog
