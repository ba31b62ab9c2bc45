#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "shell/Morak.h"
#include "ui/dos/DosError.h"
#include "ui/dos/FileSystem.h"
#include "ui/forms/Application.h"
#include "ui/terminal/Console.h"
#include "ui/terminal/NcursesBackend.h"

namespace {

int usage() {
    std::fputs("usage: morak [--drive X=DIR]...\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    dos::DriveMap drives = dos::DriveMap::fromEnvironment();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        if (arg == "--drive" && i + 1 < argc) {
            value = argv[++i];
        } else if (arg.starts_with("--drive=")) {
            value = arg.substr(8);
        } else {
            return usage();
        }
        if (!drives.parseOption(value)) {
            std::fprintf(stderr, "morak: bad drive mapping '%.*s' (want X=DIR)\n",
                         static_cast<int>(value.size()), value.data());
            return 2;
        }
    }
    try {
        dos::FileSystem fs(drives);
        ui::NcursesBackend backend;
        ui::Application app(backend);
        shell::Morak morak(app, fs);
        try {
            morak.Run();
        } catch (const ui::ProgramExit& exit) {
            backend.finish(app.screen());
            return exit.status;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morak: %s\n", dos::errorTextOf(e).c_str());
        return 1;
    }
}
