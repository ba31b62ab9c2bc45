// A tiny child program for the command shell tests. Without options it writes each argument
// on a line of its own, so a test sees exactly which arguments arrived.
//   --exit N     ends with status N
//   --signal N   kills itself with signal N
//   --cwd        writes its working directory
//   --env NAME   writes the value of one environment variable
//   --stderr T   writes T to standard error
//   --stdin      writes how many bytes standard input held
//   --fds        writes the numbers of its open descriptors above 2
//   --status L.. writes each further argument as a line on its status channel (MORAK_STATUS_FD),
//                the last without its line end
//   --pause L..  writes each further argument as a line on its status channel, then waits for a
//                signal to end it
//   --group      writes "own" when it leads a process group of its own
//   --linger F   leaves behind a child holding the status channel, its number in the file F
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string option = argc > 1 ? argv[1] : "";
    const char* value = argc > 2 ? argv[2] : "";
    if (option == "--exit") {
        return std::atoi(value);
    }
    if (option == "--signal") {
        ::raise(std::atoi(value));
        return 0;
    }
    if (option == "--cwd") {
        char buffer[4096];
        std::cout << (::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "?") << '\n';
        return 0;
    }
    if (option == "--env") {
        const char* v = std::getenv(value);
        std::cout << (v != nullptr ? v : "(unset)") << '\n';
        return 0;
    }
    if (option == "--stderr") {
        std::cerr << value << '\n';
        return 0;
    }
    if (option == "--stdin") {
        std::size_t total = 0;
        char buffer[4096];
        for (ssize_t n; (n = ::read(0, buffer, sizeof buffer)) > 0;) {
            total += static_cast<std::size_t>(n);
        }
        std::cout << total << '\n';
        return 0;
    }
    if (option == "--status") {
        const char* fd = std::getenv("MORAK_STATUS_FD");
        if (fd == nullptr) {
            return 5;
        }
        for (int i = 2; i < argc; ++i) {
            const std::string line = std::string(argv[i]) + (i + 1 < argc ? "\n" : "");
            if (::write(std::atoi(fd), line.data(), line.size()) < 0) {
                return 6;
            }
        }
        return 0;
    }
    if (option == "--pause") {
        const char* fd = std::getenv("MORAK_STATUS_FD");
        for (int i = 2; fd != nullptr && i < argc; ++i) {
            const std::string line = std::string(argv[i]) + "\n";
            if (::write(std::atoi(fd), line.data(), line.size()) < 0) {
                return 6;
            }
        }
        for (;;) {
            ::pause();
        }
    }
    if (option == "--group") {
        std::cout << (::getpgrp() == ::getpid() ? "own" : "shared") << '\n';
        return 0;
    }
    if (option == "--linger") {
        const pid_t child = ::fork();
        if (child == 0) {
            ::sleep(30);
            ::_exit(0);
        }
        std::FILE* out = std::fopen(value, "w");
        std::fprintf(out, "%d\n", static_cast<int>(child));
        std::fclose(out);
        return 0;
    }
    if (option == "--fds") {
        for (int fd = 3; fd < 1024; ++fd) {
            if (::fcntl(fd, F_GETFD) != -1) {
                std::cout << fd << '\n';
            }
        }
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        std::cout << argv[i] << '\n';
    }
    return 0;
}
