#pragma once

namespace ui::term {

// Ctrl+Z as a full-screen program on a shell with job control takes it: the program stops as
// the shell's job, and goes on when the shell continues it (fg).

// Whether the shell made a job of the program: it runs in a process group of its own, not the
// session's (a pane or a shell without job control starts it in theirs), in the terminal's
// foreground, and Ctrl+Z's signal is not ignored.
[[nodiscard]] bool shellHasJobControl(int terminalFd);

// Stops the program's process group as the terminal's Ctrl+Z would (SIGTSTP, its default
// action) and returns once it is continued. The signal's action is as it was afterwards.
void stopUntilContinued();

}  // namespace ui::term
