/*
 * Makes a scratch host directory that tests use as a drive, fills and inspects it by paths
 * relative to its root, and deletes it when the object goes. Sockets made by makeSpecial stay open
 * in sockets_ until the destructor closes them. outcome turns a DosError into text that a test can
 * compare.
 */
#include "TempDrive.h"

#include "dos/DosError.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dos::test {

std::string outcome(const std::function<void()>& operation) {
    // Only a DosError becomes text; another exception passes through to the caller.
    try {
        operation();
        return "ok";
    } catch (const DosError& e) {
        return e.what();
    }
}

TempDrive::TempDrive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morak-dos-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so afterwards pattern holds the name of the
    // directory created.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary drive");
    }
    root_ = pattern;
}

TempDrive::~TempDrive() {
    for (int fd : sockets_) {
        ::close(fd);
    }
    // Errors are collected here and not acted on, since an exception leaving a destructor would
    // end the test program.
    std::error_code ec;
    // Tests take permissions away; give them back so everything can be removed.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    // A directory gets its permissions back before increment tries to descend into it, so a locked
    // one can still be walked. On an error increment yields the end iterator and the loop stops.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Never through a link: one may lead to a device of the host.
        std::filesystem::permissions(
            it->path(), std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ec);
    }
    std::filesystem::remove_all(root_, ec);
}

void TempDrive::makeDir(std::string_view relative) const {
    std::filesystem::create_directories(root_ / relative);
}

void TempDrive::write(std::string_view relative, std::string_view bytes) const {
    std::filesystem::path p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDrive::read(std::string_view relative) const {
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDrive::exists(std::string_view relative) const {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(root_ / relative, ec));
}

void TempDrive::makeSpecial(std::string_view relative, Special kind) {
    const std::filesystem::path p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    switch (kind) {
        case Special::fifo:
            if (::mkfifo(p.c_str(), 0666) != 0) {
                throw std::runtime_error("cannot make a FIFO");
            }
            return;
        case Special::socket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // Equal sizes are refused too, because strcpy also needs room for the terminating
            // zero.
            if (p.native().size() >= sizeof address.sun_path) {
                throw std::runtime_error("socket path too long");
            }
            std::strcpy(address.sun_path, p.c_str());
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(fd, 1) != 0) {
                throw std::runtime_error("cannot make a socket");
            }
            sockets_.push_back(fd);
            return;
        }
        case Special::device:
            // A link needs no privilege, whereas making a device node would take root.
            std::filesystem::create_symlink("/dev/null", p);
            return;
        case Special::directory:
            std::filesystem::create_directories(p);
            return;
    }
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

}  // namespace dos::test
