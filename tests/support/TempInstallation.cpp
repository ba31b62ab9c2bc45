/*
 * Sets up a throwaway installation in the host's temporary directory. The constructor makes a
 * uniquely named drive root and the MORAK folder below it, then fills both. The file helpers
 * resolve names against that folder and open files in binary mode.
 */
#include "tests/support/TempInstallation.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace support {

namespace fsys = std::filesystem;

TempInstallation::TempInstallation() {
    std::string pattern = (fsys::temp_directory_path() / "morak-install-XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, so pattern names the new directory afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    root_ = pattern;
    cwd_ = root_ / "MORAK";
    fsys::create_directories(cwd_);
    for (const char* archiver : {"PKZIP.EXE", "PKUNZIP.EXE"}) {
        std::ofstream(root_ / archiver) << "";
    }
    for (const auto& entry : fsys::directory_iterator(MORAK_INSTALL_DIR)) {
        // Only files directly in the installation folder are copied; subfolders are passed over.
        if (entry.is_regular_file()) {
            fsys::copy_file(entry.path(), cwd_ / entry.path().filename());
        }
    }
}

TempInstallation::~TempInstallation() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fsys::remove_all(root_, ignored);
}

dos::DriveMap TempInstallation::drives() const {
    dos::DriveMap drives;
    drives.set('C', root_);
    return drives;
}

void TempInstallation::writeFile(std::string_view name, std::string_view bytes) const {
    std::ofstream out(hostPath(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempInstallation::readFile(std::string_view name) const {
    std::ifstream in(hostPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace support
