#include "viewer/LineIndex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/DosError.h"
#include "dos/ReadOnlyFile.h"
#include "tests/viewer/ViewerFixture.h"

namespace viewer {
namespace {

struct IndexCase {
    const char* what;
    std::string text;
    std::vector<std::int64_t> starts;
};

void PrintTo(const IndexCase& c, std::ostream* os) {
    *os << c.what;
}

[[nodiscard]] std::vector<std::int64_t> startsOf(const LineIndex& index) {
    std::vector<std::int64_t> starts;
    for (int n = 1; n <= index.lineCount(); ++n) {
        starts.push_back(index.lineStart(n));
    }
    return starts;
}

class LineEndTest : public ::testing::TestWithParam<IndexCase> {};

// Fed whole and in every split into blocks of equal size, so that a CR LF across the end of a
// block is one line end too.
TEST_P(LineEndTest, LinesBeginAfterEveryKindOfLineEnd) {
    const IndexCase& c = GetParam();
    for (std::size_t block = 1; block <= std::max<std::size_t>(c.text.size(), 1); ++block) {
        LineIndex index;
        for (std::size_t at = 0; at < c.text.size(); at += block) {
            index.feed(std::string_view(c.text).substr(at, block));
        }
        EXPECT_EQ(startsOf(index), c.starts) << "blocks of " << block;
        if (index.lineCount() > 0) {
            EXPECT_EQ(index.lineStop(index.lineCount()), static_cast<std::int64_t>(c.text.size()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineEndTest,
    ::testing::Values(IndexCase{"empty", "", {}}, IndexCase{"no line end", "abc", {0}},
                      IndexCase{"CR LF", "ab\r\ncd\r\n", {0, 4}},
                      IndexCase{"LF only", "ab\ncd\n", {0, 3}},
                      IndexCase{"CR only", "ab\rcd\r", {0, 3}},
                      IndexCase{"last line without its end", "ab\r\ncd", {0, 4}},
                      IndexCase{"empty lines", "\r\n\n\r", {0, 2, 3}},
                      IndexCase{"LF CR is two line ends", "a\n\rb", {0, 2, 3}},
                      IndexCase{"CR CR LF", "a\r\r\nb", {0, 2, 4}},
                      IndexCase{"mixed", "a\r\nbb\ncc\rd", {0, 3, 6, 9}}));

TEST(LineIndexTest, HoldsAtMost16384Lines) {
    LineIndex full;
    full.feed(testing::numberedLines(kMaxLines));
    EXPECT_EQ(full.lineCount(), kMaxLines);

    LineIndex over;
    try {
        over.feed(testing::numberedLines(kMaxLines) + "one more");
        FAIL() << "a 16385th line was taken";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.code(), dos::ErrorCode::SubscriptOutOfRange);
    }
}

class IndexFileTest : public testing::ViewerTest {};

// The file is read in blocks of 128 KB: a CR LF split by a block end is still one line end.
TEST_F(IndexFileTest, ReadsTheWholeFileInBlocks) {
    std::string text(128 * 1024 - 1, 'x');
    text += "\r\nsecond\rthird\n";
    writeFile("BIG.TXT", text);
    const dos::ReadOnlyFile file(*fs, "BIG.TXT");
    const LineIndex index = IndexFile(file);
    EXPECT_EQ(startsOf(index), (std::vector<std::int64_t>{0, 128 * 1024 + 1, 128 * 1024 + 8}));
}

// Line starts are 32-bit: a file beyond them is refused before a byte of it is read.
TEST_F(IndexFileTest, FileBeyond32BitPositionsIsAnOverflow) {
    writeFile("HUGE.TXT", "");
    std::filesystem::resize_file(install.hostPath("HUGE.TXT"), std::uintmax_t{1} << 31);
    const dos::ReadOnlyFile file(*fs, "HUGE.TXT");
    try {
        (void)IndexFile(file);
        FAIL() << "indexed";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.code(), dos::ErrorCode::Overflow);
    }
}

}  // namespace
}  // namespace viewer
