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

}  // namespace
}  // namespace archivers
