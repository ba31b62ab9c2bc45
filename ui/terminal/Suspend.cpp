/*
 * Checks that a shell can continue the program, and stops its whole process group with SIGTSTP.
 */
#include "ui/terminal/Suspend.h"

#include <unistd.h>

#include <csignal>

namespace ui::term {

bool shellHasJobControl(int terminalFd) {
    struct sigaction current {};
    if (::sigaction(SIGTSTP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
        return false;
    }
    const pid_t group = ::getpgrp();
    return group != ::getsid(0) && ::tcgetpgrp(terminalFd) == group;
}

void stopUntilContinued() {
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction previous {};
    ::sigaction(SIGTSTP, &stop, &previous);
    // A blocked SIGTSTP would only stay pending, so it is unblocked around the kill. The mask
    // comes back before the previous action, while the default one is still in place.
    sigset_t tstp, before;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, &before);
    ::kill(0, SIGTSTP);  // the whole job stops here, and goes on here after SIGCONT
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::sigaction(SIGTSTP, &previous, nullptr);
}

}  // namespace ui::term
