#include "ui/forms/LineList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "codepage/Collation.h"

namespace ui::testing {
namespace {

std::vector<std::string> all(const LineList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.size(); ++i) {
        out.emplace_back(list.at(i));
    }
    return out;
}

// A small generator of its own, so every run sees the same lines.
class Lines {
public:
    std::uint32_t next() { return state_ = state_ * 1664525u + 1013904223u; }
    // Short names that often collate equal: case, accents of code page 852, shared beginnings.
    std::string name() {
        static const char* const stems[] = {"games",   "GAMES", "Games", "text", "TEXT",
                                            "\x82lan", "Elan",  "elan",  "zvuk", ""};
        std::string s = stems[next() % 10];
        if (next() % 3 != 0) {
            s += std::to_string(next() % 50);
        }
        return s;
    }

private:
    std::uint32_t state_ = 12345;
};

TEST(LineList, KeepsLinesOfEveryLengthInOrder) {
    LineList list;
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        std::string line = i % 7 == 0 ? std::string() : std::string(i % 5000, 'a' + i % 26);
        list.append(line);
        expected.push_back(line);
    }
    list.append(std::string(20'000, 'L'));  // longer than a chunk
    expected.push_back(std::string(20'000, 'L'));
    EXPECT_EQ(all(list), expected);
    EXPECT_EQ(list.size(), 3001);
    EXPECT_THROW((void)list.at(3001), std::out_of_range);
    EXPECT_THROW((void)list.at(-1), std::out_of_range);
}

TEST(LineList, ErasesDownToNothing) {
    LineList list;
    std::vector<std::string> expected;
    for (int i = 0; i < 1000; ++i) {
        list.append("line " + std::to_string(i));
        expected.push_back("line " + std::to_string(i));
    }
    Lines random;
    while (!expected.empty()) {
        int i = static_cast<int>(random.next() % expected.size());
        list.erase(i);
        expected.erase(expected.begin() + i);
        ASSERT_EQ(list.size(), static_cast<int>(expected.size()));
        if (!expected.empty()) {
            ASSERT_EQ(list.at(i % list.size()), expected[i % expected.size()]);
        }
    }
    EXPECT_TRUE(list.empty());
    list.append("again");
    EXPECT_EQ(all(list), std::vector<std::string>{"again"});
}

// A sorted insertion into chunks places every line where an insertion into one plain sorted
// sequence does: before the first line that does not sort before it.
TEST(LineList, SortedInsertionAgreesWithAPlainSortedSequence) {
    LineList list;
    std::vector<std::string> plain;
    Lines random;
    for (int i = 0; i < 20'000; ++i) {
        std::string line = random.name();
        list.insertSorted(line, collate);
        auto at = std::lower_bound(
            plain.begin(), plain.end(), line,
            [](const std::string& a, const std::string& b) { return collate(a, b) < 0; });
        plain.insert(at, line);
        if (i % 997 == 0) {
            list.erase(i % list.size());
            plain.erase(plain.begin() + i % plain.size());
        }
    }
    EXPECT_EQ(all(list), plain);
}

}  // namespace
}  // namespace ui::testing
