/*
 * Stops a run of MORAK at a chosen point by putting a shell script in place of one of its helpers,
 * then kills the processes involved and puts the real helper back. A test builds the object,
 * starts the run, waits for the script's marker or for PKZIP's own files, and cleans up at the
 * end. Object and script meet only through small files in the catalogue directory.
 */
#include "tests/cli/StoppedArchiver.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace cli::testing {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

::testing::AssertionResult WaitFor(const std::function<bool()>& ready, const std::string& what) {
    for (auto until = std::chrono::steady_clock::now() + 30s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
        if (ready()) {
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "no " << what << " within 30 s";
}

StoppedArchiver::StoppedArchiver(const SmallCatalogue& catalogue, std::string archiver,
                                 const std::string& before, const std::string& after)
    : catalogue_(catalogue), archiver_(std::move(archiver)) {
    const std::string real = archiver_ == "ukaz" ? UKAZ_PATH : PKZIP_PATH;
    // The process number is written before the waiting mark, so once reached() succeeds
    // killAndRestore() finds something to kill. For ukaz the two files are ukaz.pid and
    // ukaz.waiting.
    catalogue_.installed.helpers().standIn(
        archiver_, "real='" + real + "'\n" + before + "\necho $$ > " + archiver_ + ".pid\ntouch " +
                       archiver_ + ".waiting\nwhile :; do sleep 1; done\n" + after + "\n");
}

::testing::AssertionResult StoppedArchiver::reached() const {
    const std::string waiting = archiver_ + ".waiting";
    return WaitFor([&] { return fsys::exists(catalogue_.path(waiting)); }, waiting);
}

::testing::AssertionResult StoppedArchiver::pkzipWriting() const {
    return WaitFor(
        [&] {
            for (const auto& entry : fsys::directory_iterator(catalogue_.dir())) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with(".HRY.ZIP.pkzip-") || name == ".HRY.ZIP.intent") {
                    return true;
                }
            }
            return false;
        },
        "archive PKZIP writes");
}

void StoppedArchiver::kill(const std::string& pidFile) const {
    // Without the file there is no process to kill. It goes after the kill, so that a second call
    // cannot hit another process that has since been given the same number.
    if (fsys::exists(catalogue_.path(pidFile))) {
        ::kill(std::stoi(catalogue_.read(pidFile)), SIGKILL);
        fsys::remove(catalogue_.path(pidFile));
    }
}

void StoppedArchiver::killAndRestore() const {
    kill(archiver_ + ".pid");
    kill("real.pid");
    catalogue_.installed.helpers().restore(archiver_);
    fsys::remove(catalogue_.path(archiver_ + ".waiting"));
}

void PrintTo(const std::tuple<KillPoint, Mender>& p, std::ostream* os) {
    *os << std::get<0>(p).where << ", then "
        << (std::get<1>(p) == Mender::repair ? "check --repair" : "the next start");
}

}  // namespace cli::testing
