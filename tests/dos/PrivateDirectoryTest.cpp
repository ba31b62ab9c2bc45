/*
 * Checks where PrivateDirectory makes its directory, who may enter it and that its destructor
 * removes it. XDG_RUNTIME_DIR and TMPDIR steer the place, so both are set through
 * test::ScopedVariable before the object is made, and get their old values back afterwards.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TempDrive.h"
#include "dos/PrivateDirectory.h"

namespace dos {
namespace {

namespace fsys = std::filesystem;

using PrivatePlace = test::DriveC;

// A fresh directory only its user may enter, under the user's own runtime directory where there
// is one, else under TMPDIR; it goes, with what it holds, at the end.
TEST_F(PrivatePlace, IsFreshClosedToOthersAndGoesWithWhatItHolds) {
    drive.makeDir("run");
    drive.makeDir("tmp");
    drive.makeDir("theirs");
    // makeDir leaves the mode to the umask, so the runtime directory is closed to others here
    // explicitly.
    fsys::permissions(drive / "run", fsys::perms(0700));
    // Giving a directory to another user takes root, so the case that needs it, at the end, runs
    // only then.
    if (test::runningAsRoot()) {
        ASSERT_EQ(::chown((drive / "theirs").c_str(), 65534, 65534), 0);
    }
    struct Case {
        const char* what;
        std::optional<std::string> runtime;  // XDG_RUNTIME_DIR
        const char* under;
    };
    const Case cases[] = {
        {"the user's runtime directory", (drive / "run").string(), "run"},
        {"no runtime directory", std::nullopt, "tmp"},
        {"a runtime directory that is not there", (drive / "gone").string(), "tmp"},
        {"a relative one", std::string("run"), "tmp"},
    };
    const test::ScopedVariable tmp("TMPDIR", (drive / "tmp").c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ScopedVariable runtime("XDG_RUNTIME_DIR",
                                           c.runtime ? c.runtime->c_str() : nullptr);
        fsys::path made;
        {
            // The inner block ends the object's life before the checks that follow it; made keeps
            // the path for them.
            const PrivateDirectory place;
            made = place.path();
            EXPECT_EQ(made.parent_path(), drive / c.under);
            struct stat st {};
            ASSERT_EQ(::stat(made.c_str(), &st), 0);
            // The mask drops the file type but keeps the set-id and sticky bits, so a stray one of
            // those fails the test too.
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_EQ(st.st_uid, ::geteuid());
            EXPECT_TRUE(fsys::is_empty(made));
            drive.write(made.lexically_relative(drive.root()).string() + "/list.lst", "x");
            fsys::create_symlink(drive / "tmp", made / "link");
        }
        EXPECT_FALSE(fsys::exists(made));
        EXPECT_TRUE(fsys::is_directory(drive / "tmp")) << "a link inside is not followed";
    }
    if (test::runningAsRoot()) {
        // Another user's runtime directory, inherited when started under another identity.
        const test::ScopedVariable runtime("XDG_RUNTIME_DIR", (drive / "theirs").c_str());
        const PrivateDirectory place;
        EXPECT_EQ(place.path().parent_path(), drive / "tmp");
    }
}

}  // namespace
}  // namespace dos
