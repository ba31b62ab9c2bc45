#include "search/Needle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage/CodePage852.h"

namespace search {
namespace {

using ui::cp852::text;

struct FindCase {
    std::string query;  // UTF-8, held as code page 852
    std::string where;  // UTF-8, held as code page 852
    std::size_t at;
};

// Letters match without regard to case or diacritics, every other character as itself; the
// place is the first, in bytes of code page 852.
TEST(NeedleTest, FindsWithoutRegardToCaseOrDiacritics) {
    const std::size_t none = std::string::npos;
    const std::vector<FindCase> cases = {
        {"rizeni", "Řízení procesů", 0},
        {"ŘÍZENÍ", "rizeni", 0},
        {"procesu", "Řízení procesů", 7},
        {"Zluty kun", "Příliš žluťoučký kůň", none},
        {"zlutoucky kun", "Příliš žluťoučký kůň", 7},
        {"lodz", "Łódź", 0},
        {"arvizturo", "ÁRVÍZTŰRŐ tükörfúrógép", 0},
        {"tukorfurogep", "ÁRVÍZTŰRŐ tükörfúrógép", 10},
        {"ß", "Straße", 4},
        {"ss", "Straße", none},
        {"2+2", "2+2=4", 0},
        {"[x]", "a[X]b", 1},
        {"{", "[", none},
        {"@", "`", none},
        {"x", "", none},
        {"long needle", "long", none},
        // Past the 32 and the 16 bytes compared at a time, and at the very end.
        {"z", std::string(40, '.') + "Z" + std::string(7, '.'), 40},
        {"ř", std::string(36, '.') + "r" + std::string(11, '.'), 36},
        {"end", "0123456789abcdefghijklmnopqrstuvwxyz the END", 41},
        {"y", "0123456789abcdefghijklmnopqrstuvwxy", 34},
    };
    for (const FindCase& c : cases) {
        const std::optional<Needle> needle = Needle::ofQuery(text(c.query));
        ASSERT_TRUE(needle) << c.query;
        EXPECT_EQ(needle->find(text(c.where)), c.at) << c.query << " in " << c.where;
    }
}

TEST(NeedleTest, BlanksAroundTheQueryAreNotPartOfIt) {
    EXPECT_FALSE(Needle::ofQuery("   "));
    EXPECT_FALSE(Needle::ofQuery(""));
    EXPECT_EQ(Needle::ofQuery("  a b  ")->keys(), "A B");
}

TEST(NeedleTest, FindsEveryPlaceInTurn) {
    const std::optional<Needle> needle = Needle::ofQuery("ab");
    const std::string where = std::string(40, '.') + "AB" + std::string(20, '.') + "aB.ab";
    std::vector<std::size_t> places;
    for (std::size_t at = needle->find(where); at != std::string::npos;
         at = needle->find(where, at + 1)) {
        places.push_back(at);
    }
    EXPECT_EQ(places, (std::vector<std::size_t>{40, 62, 65}));
}

}  // namespace
}  // namespace search
