#include "archivers/WindowReader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/archivers/Sandbox.h"

namespace archivers {
namespace {

using testing::Sandbox;

TEST(WindowReader, EveryReadGivesTheFilesBytes) {
    Sandbox box;
    const auto path = box.root() / "file";
    const std::string bytes = testing::noise(300000);
    testing::writeFile(path, bytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct Read {
        std::uint64_t at;
        std::size_t size;
    };
    // In order, across the window's end, back, far ahead, larger than a window, past the end.
    const Read reads[] = {{0, 30},      {30, 500},    {65530, 100},   {65600, 46},
                          {100, 10},    {250000, 30}, {250020, 4000}, {1000, 200000},
                          {299990, 30}, {300000, 5},  {400000, 5},    {131070, 4}};
    WindowReader reader(fd, bytes.size());
    for (const auto& read : reads) {
        const auto got = reader.read(read.at, read.size);
        ASSERT_TRUE(got) << read.at;
        const std::string expected =
            read.at < bytes.size() ? bytes.substr(read.at, read.size) : std::string();
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(got->data()), got->size()) ==
                    expected)
            << read.at << " " << read.size;
    }
    ::close(fd);
}

TEST(WindowReader, ReadsFarApartFetchLittleMoreThanTheyAsk) {
    Sandbox box;
    const auto path = box.root() / "file";
    const std::string bytes = testing::noise(10 << 20);
    testing::writeFile(path, bytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct Pattern {
        const char* what;
        std::uint64_t apart;      // between the starts of two reads
        std::uint64_t mostBytes;  // of the file fetched in all
    };
    // The local headers of 200 members of 51 KB, and of 10,000 members of 600 bytes (every
    // byte of those is fetched once, whatever the window).
    const Pattern patterns[] = {
        {"large members", 51 * 1024, (200 * 512) + (64 << 10)},
        {"small members", 600, (10000 * 600) + (64 << 10)},
    };
    for (const auto& pattern : patterns) {
        WindowReader reader(fd, bytes.size());
        for (std::uint64_t at = 0; at + 46 <= bytes.size() && at / pattern.apart < 10000;
             at += pattern.apart) {
            ASSERT_TRUE(reader.read(at, 30)) << at;
            ASSERT_TRUE(reader.read(at, 46)) << at;
        }
        EXPECT_LE(reader.bytesFetched(), pattern.mostBytes) << pattern.what;
    }
    ::close(fd);
}

}  // namespace
}  // namespace archivers
