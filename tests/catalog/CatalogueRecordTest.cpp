/*
 * Checks the fixed-width catalogue record: its layout, the conversion to and from bytes, the
 * deletion marker and the line shown in a list. StoredBytes builds the expected bytes from literal
 * widths and not from the field table, so a wrong width in the table shows up as a difference.
 * Records made by fromBytes have padded fields, while those made by hand may hold shorter or
 * longer texts that are fitted on output.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "catalog/CatalogueRecord.h"
#include "tests/catalog/Printers.h"

namespace catalog {
namespace {

using namespace std::string_literals;

// 107 stored bytes, built field by field as the table lays them out.
std::string StoredBytes(std::string_view description, std::string_view author,
                        std::string_view fileName, std::string_view date, std::string_view language,
                        std::string_view origin) {
    // The widths add up to 30 + 25 + 12 + 10 + 10 + 20 = 107. Their order has to match the table,
    // since the record has no separators and a field is known only by its position.
    return FitField(description, 30) + FitField(author, 25) + FitField(fileName, 12) +
           FitField(date, 10) + FitField(language, 10) + FitField(origin, 20);
}

TEST(FieldTable, FieldsFollowOneAnotherAndFillTheRecord) {
    // The running sum of widths must equal each offset, which rules out both gaps and overlaps. It
    // ends at the record size, so no byte is left over.
    std::size_t offset = 0;
    for (const FieldLayout& layout : kFields) {
        EXPECT_EQ(layout.offset, offset);
        offset += layout.width;
    }
    EXPECT_EQ(offset, kRecordSize);
    // The file name starts after description and author, 30 + 25 = 55. The origin follows the
    // name, date and language, 55 + 12 + 10 + 10 = 87, and its 20 bytes end at 107.
    EXPECT_EQ(fieldLayout(Field::fileName).offset, 55u);
    EXPECT_EQ(fieldLayout(Field::fileName).width, 12u);
    EXPECT_EQ(fieldLayout(Field::origin).offset, 87u);
    EXPECT_EQ(fieldLayout(Field::origin).width, 20u);
}

TEST(CatalogueRecord, ReadsEveryFieldAtFullWidth) {
    const CatalogueRecord record = CatalogueRecord::fromBytes(
        StoredBytes("Quick sort", "J. Novak", "QSORT.PAS", "1.2.1994", "Pascal", "BBS Praha"));
    EXPECT_EQ(record.description, FitField("Quick sort", 30));
    // Eight characters and 17 blanks make the full 25, so reading keeps the padding and does not
    // trim it.
    EXPECT_EQ(record.author, "J. Novak" + std::string(17, ' '));
    EXPECT_EQ(record.fileName, "QSORT.PAS   ");
    EXPECT_EQ(record.date, "1.2.1994  ");
    EXPECT_EQ(record.language, "Pascal    ");
    EXPECT_EQ(record.origin, FitField("BBS Praha", 20));
}

TEST(CatalogueRecord, StoresNineCharacterNameWithThreeBlanks) {
    const CatalogueRecord record{"", "", "QSORT.PAS", "", "", ""};
    const std::string bytes = record.toBytes();
    ASSERT_EQ(bytes.size(), kRecordSize);
    EXPECT_EQ(bytes.substr(55, 12), "QSORT.PAS   ");
    // After the nine characters of the name come 43 blanks: three to fill the name, then 10, 10
    // and 20 for the empty date, language and origin.
    EXPECT_EQ(bytes, std::string(55, ' ') + "QSORT.PAS" + std::string(43, ' '));
}

TEST(CatalogueRecord, CutsLongerTextsToTheirWidth) {
    // Each text is longer than its field. Without the cut, one long text would shift the fields
    // behind it: the 16 characters of the name keep their first 12, and the 11 of the date their
    // first 10.
    const CatalogueRecord record{std::string(40, 'd'), std::string(30, 'a'), "VERYLONGNAME.PAS",
                                 "01.02.19945",        "Assembler86",        std::string(25, 'o')};
    EXPECT_EQ(record.toBytes(), std::string(30, 'd') + std::string(25, 'a') + "VERYLONGNAME" +
                                    "01.02.1994" + "Assembler8" + std::string(20, 'o'));
}

TEST(CatalogueRecord, KeepsNulAndCodePageBytes) {
    std::string bytes = StoredBytes("P\xF8\xEDklad \xA7", "", "A.C", "", "", "");
    // Byte 40 is character 10 of the author, which starts at 30, and byte 106 is character 19 of
    // the origin, the last byte of the record. A conversion that treated the bytes as a C string
    // would stop at the first of them.
    bytes[40] = '\0';
    bytes[106] = '\0';
    const CatalogueRecord record = CatalogueRecord::fromBytes(bytes);
    EXPECT_EQ(record.description, FitField("P\xF8\xEDklad \xA7", 30));
    EXPECT_EQ(record.author[10], '\0');
    EXPECT_EQ(record.origin[19], '\0');
    EXPECT_EQ(record.toBytes(), bytes);
}

TEST(CatalogueRecord, ShortInputReadsAsBlankPadded) {
    // Five bytes do not even fill the description. The remaining 102 read as blanks, so writing
    // the record gives a full-size one.
    const CatalogueRecord record = CatalogueRecord::fromBytes("Short");
    EXPECT_EQ(record.toBytes(), FitField("Short", kRecordSize));
}

// The two tests for deletion differ, so each description carries an expected answer for both.
struct DeletedCase {
    std::string description;
    bool listedDeleted;
    bool lookupDeleted;
};

void PrintTo(const DeletedCase& c, std::ostream* os) {
    *os << '"' << c.description << '"';
}

class DeletedTest : public ::testing::TestWithParam<DeletedCase> {};

TEST_P(DeletedTest, BothTestsAsTheMarkerStands) {
    const CatalogueRecord record =
        CatalogueRecord::fromBytes(StoredBytes(GetParam().description, "", "A.C", "", "", ""));
    EXPECT_EQ(IsListedDeleted(record), GetParam().listedDeleted);
    EXPECT_EQ(IsLookupDeleted(record), GetParam().lookupDeleted);
}

// The listing test wants exactly six signs once the blanks around them are gone, while the lookup
// test is content with six in a row anywhere. Seven signs therefore count as deleted for the
// lookup only. Three, a blank and three more count for neither, because the run is broken.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, DeletedTest,
    ::testing::Values(DeletedCase{"@@@@@@", true, true}, DeletedCase{"   @@@@@@   ", true, true},
                      DeletedCase{"old @@@@@@ version", false, true},
                      DeletedCase{"@@@@@@@", false, true}, DeletedCase{"@@@@@", false, false},
                      DeletedCase{"@@@ @@@", false, false}, DeletedCase{"", false, false},
                      DeletedCase{"Quick sort", false, false}));

TEST(CatalogueRecord, TabIsNoBlankForTheListing) {
    // Only blanks are trimmed for the listing, so the tab stays and the text is no longer just the
    // marker. The lookup still finds the six signs behind it.
    const CatalogueRecord record{"\t@@@@@@", "", "A.C", "", "", ""};
    EXPECT_FALSE(IsListedDeleted(record));
    EXPECT_TRUE(IsLookupDeleted(record));
}

TEST(CatalogueRecord, DeletedFormKeepsOnlyTheFileName) {
    const CatalogueRecord live = CatalogueRecord::fromBytes(
        StoredBytes("Quick sort", "J. Novak", "QSORT.PAS", "1.2.1994", "Pascal", "BBS"));
    // The marker replaces the other five fields and is padded to each field's width, so the record
    // keeps its size and can stand in the same place in the file.
    const CatalogueRecord deleted = MakeDeleted(live);
    EXPECT_EQ(deleted.toBytes(),
              StoredBytes("@@@@@@", "@@@@@@", "QSORT.PAS", "@@@@@@", "@@@@@@", "@@@@@@"));
    EXPECT_EQ(deleted.fileName, "QSORT.PAS   ");
    EXPECT_TRUE(IsListedDeleted(deleted));
    EXPECT_TRUE(IsLookupDeleted(deleted));
}

TEST(CatalogueRecord, EntryLineIsSeventySixCharactersAsStored) {
    const CatalogueRecord record = CatalogueRecord::fromBytes(
        StoredBytes("Quick sort", "J. Novak", "QSORT.PAS", "1.2.1994", "Pascal", "BBS"));
    const std::string line = EntryLine(record);
    ASSERT_EQ(line.size(), kEntryLineWidth);
    // The columns are 30 + 5 + 25 + 4 + 12 = 76 characters. The name is the last column and starts
    // at 64, which lets EntryFileName take it back out of the line, blanks included.
    EXPECT_EQ(line, FitField("Quick sort", 30) + "     " + FitField("J. Novak", 25) + "    " +
                        "QSORT.PAS   ");
    EXPECT_EQ(EntryFileName(line), record.fileName);
}

TEST(CatalogueRecord, EntryLineFitsTextsSetByHand) {
    // The fields are set directly and have not been through fromBytes, so the description is five
    // characters too long and the author is unpadded. EntryLine has to fit each one itself, or the
    // name would not start at its column.
    const CatalogueRecord record{std::string(35, 'x'), "Me", "LONGER_THAN12.C", "", "", ""};
    const std::string line = EntryLine(record);
    ASSERT_EQ(line.size(), kEntryLineWidth);
    EXPECT_EQ(EntryFileName(line), "LONGER_THAN1");
}

TEST(CatalogueRecord, EntryFileNameOfNoSelectionIsEmpty) {
    // An empty line, as when nothing is selected, and one shorter than the name column must both
    // be accepted. The short one comes back whole.
    EXPECT_EQ(EntryFileName(""), "");
    EXPECT_EQ(EntryFileName("A.C"), "A.C");
}

}  // namespace
}  // namespace catalog
