/*
 * Checks that ResizeSignal turns SIGWINCH into a readable descriptor and puts the former signal
 * action back when it is destroyed.
 */
#include "ui/terminal/ResizeSignal.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <csignal>

namespace ui::term {
namespace {

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // The zero timeout makes poll answer at once instead of waiting.
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

TEST(ResizeSignal, ASigwinchMakesTheDescriptorReadableUntilDrained) {
    ResizeSignal resize;
    EXPECT_FALSE(readable(resize.fd()));
    std::raise(SIGWINCH);
    // Raised twice so that one drain must clear both signals.
    std::raise(SIGWINCH);
    EXPECT_TRUE(readable(resize.fd()));
    EXPECT_TRUE(drainPipe(resize.fd()));
    EXPECT_FALSE(readable(resize.fd()));
    EXPECT_FALSE(drainPipe(resize.fd()));
}

TEST(ResizeSignal, ThePreviousActionComesBack) {
    struct sigaction before {};
    ::sigaction(SIGWINCH, nullptr, &before);
    {
        // The inner block destroys this object before the action is read again.
        ResizeSignal resize;
        struct sigaction during {};
        ::sigaction(SIGWINCH, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    ::sigaction(SIGWINCH, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace ui::term
