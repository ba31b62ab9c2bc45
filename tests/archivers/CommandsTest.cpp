/*
 * Checks the command line parsers of the three tools without running them. A good line must come
 * back as a command with its fields filled in, and a bad one as an empty result. For pkzip the
 * result also says which command it is, so the tests check the alternative before they read its
 * fields.
 */
#include "archivers/Commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace archivers {
namespace {

using Args = std::vector<std::string>;

TEST(Commands, PkzipAddAndDelete) {
    const auto add = parsePkzip(Args{"-a", "HRY", "C:\\SRC\\GAME.C"});
    ASSERT_TRUE(add && std::holds_alternative<AddCommand>(*add));
    EXPECT_EQ(std::get<AddCommand>(*add).archive, "HRY");
    EXPECT_EQ(std::get<AddCommand>(*add).path, "C:\\SRC\\GAME.C");

    // The switch is accepted in either case, here -D.
    const auto remove = parsePkzip(Args{"-D", "HRY", "GAME.C"});
    ASSERT_TRUE(remove && std::holds_alternative<DeleteCommand>(*remove));
    EXPECT_EQ(std::get<DeleteCommand>(*remove).member, "GAME.C");
}

TEST(Commands, PkunzipExtract) {
    struct Case {
        Args args;
        std::string directory;
        bool overwrite;
    };
    // Switches may come in either order and either case, ahead of the names. Without a fourth name
    // the directory is empty, and overwrite is set only by -o.
    const Case cases[] = {
        {{"-e", "HRY", "GAME.C"}, "", false},
        {{"-e", "HRY", "GAME.C", "D:\\OUT\\"}, "D:\\OUT\\", false},
        {{"-e", "-o", "HRY", "GAME.C", "D:\\OUT\\"}, "D:\\OUT\\", true},
        {{"-O", "-E", "HRY", "GAME.C", "/tmp"}, "/tmp", true},
    };
    for (const auto& c : cases) {
        const auto command = parsePkunzip(c.args);
        ASSERT_TRUE(command) << c.args.size();
        EXPECT_EQ(command->archive, "HRY");
        EXPECT_EQ(command->member, "GAME.C");
        EXPECT_EQ(command->directory, c.directory);
        EXPECT_EQ(command->overwrite, c.overwrite);
    }
}

TEST(Commands, BadUsageIsRefused) {
    // Refused are too few or too many names, an unknown switch, an empty name and a switch that
    // comes after the archive.
    const Args pkzipCases[] = {
        {},
        {"-a"},
        {"-a", "HRY"},
        {"-x", "HRY", "A"},
        {"-a", "HRY", "A", "B"},
        {"-a", "", "A"},
        {"HRY", "-a", "A"},
    };
    for (const auto& args : pkzipCases) {
        EXPECT_FALSE(parsePkzip(args)) << args.size();
    }
    const Args pkunzipCases[] = {
        {},
        {"-e"},
        {"-e", "HRY"},
        {"HRY", "GAME.C"},
        {"-o", "HRY", "GAME.C"},
        {"-e", "-x", "HRY", "GAME.C"},
        {"-e", "HRY", "GAME.C", "DIR", "MORE"},
        {"-e", "HRY", ""},
    };
    for (const auto& args : pkunzipCases) {
        EXPECT_FALSE(parsePkunzip(args)) << args.size();
    }
    // "-l" is a single argument, as a good line has, yet it is refused rather than taken as an
    // archive name.
    const Args ukazCases[] = {{}, {"A", "B"}, {""}, {"-l"}};
    for (const auto& args : ukazCases) {
        EXPECT_FALSE(parseUkaz(args)) << args.size();
    }
    EXPECT_TRUE(parseUkaz(Args{"HRY"}));
}

}  // namespace
}  // namespace archivers
