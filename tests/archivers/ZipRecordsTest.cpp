#include "archivers/ZipRecords.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// The one walk of an extra field's blocks, which the reader, the extraction's time and the
// rewrite's moved records all take, each with its own rule for what does not tile: where it
// stops, what it hands over and what it leaves as padding.

namespace archivers {
namespace {

[[nodiscard]] Bytes bytesOf(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

[[nodiscard]] std::string textOf(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(ExtraBlocks, StopWhereTheFieldEndsAndLeaveThePadding) {
    const std::string timestamp("\x55\x54\x05\x00\x01time", 9);
    const std::string zip64(
        "\x01\x00\x08\x00"
        "12345678",
        12);
    struct Case {
        const char* what;
        std::string extra;
        std::vector<std::string> blocks;  // each as it lies, cut where the field ends
        bool lastWhole;
        std::string rest;
    };
    const Case cases[] = {
        {"none", "", {}, true, ""},
        {"two that tile it", timestamp + zip64, {timestamp, zip64}, true, ""},
        {"zipalign's padding", zip64 + std::string(3, '\0'), {zip64}, true, std::string(3, '\0')},
        {"a block claiming more than is left",
         timestamp + std::string("\x75\x78\xff\xff\x01", 5),
         {timestamp, std::string("\x75\x78\xff\xff\x01", 5)},
         false,
         ""},
        {"a block claiming one byte too many",
         std::string("\x55\x54\x06\x00\x01time", 9),
         {std::string("\x55\x54\x06\x00\x01time", 9)},
         false,
         ""},
    };
    for (const Case& c : cases) {
        ExtraBlocks blocks(bytesOf(c.extra));
        std::vector<std::string> found;
        bool whole = true;
        while (const auto block = blocks.next()) {
            found.push_back(textOf(block->bytes));
            EXPECT_EQ(textOf(block->data), found.back().substr(4)) << c.what;
            whole = block->whole;
        }
        EXPECT_EQ(found, c.blocks) << c.what;
        EXPECT_EQ(whole, c.lastWhole) << c.what;
        EXPECT_EQ(textOf(blocks.rest()), c.rest) << c.what;
    }
}

TEST(ExtraBlocks, AreFoundByIdUpToOneThatRunsPastTheEnd) {
    const std::string zip64(
        "\x01\x00\x08\x00"
        "12345678",
        12);
    const std::string overrun("\x75\x78\xff\xff", 4);
    EXPECT_EQ(textOf(extraBlock(bytesOf(zip64), zip64BlockId).value()), "12345678");
    EXPECT_FALSE(extraBlock(bytesOf(zip64), extendedTimestampId));
    EXPECT_FALSE(extraBlock(bytesOf(overrun + zip64), zip64BlockId));
    EXPECT_TRUE(extraBlock(bytesOf(zip64 + overrun), zip64BlockId));
}

// A record is read only where its whole fixed part lies, behind its own signature.
TEST(Records, AreReadWhereTheirSignatureAndFixedPartAre) {
    const std::string end = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    EXPECT_TRUE(readRecord<EndRecord>(bytesOf(end), 0));
    EXPECT_FALSE(readRecord<EndRecord>(bytesOf(end.substr(0, 21)), 0));
    EXPECT_FALSE(readRecord<EndRecord>(bytesOf(end), 1));
    EXPECT_FALSE(readRecord<CentralRecord>(bytesOf(end + std::string(30, '\0')), 0));
}

}  // namespace
}  // namespace archivers
