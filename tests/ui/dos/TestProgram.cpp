// A tiny child program for the command shell tests. Without options it writes each argument
// on a line of its own, so a test sees exactly which arguments arrived.
//   --exit N     ends with status N
//   --signal N   kills itself with signal N
//   --cwd        writes its working directory
//   --env NAME   writes the value of one environment variable
//   --stderr T   writes T to standard error
//   --stdin      writes how many bytes standard input held
//   --fds        writes the numbers of its open descriptors above 2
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
