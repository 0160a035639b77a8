/* Runs a command as a job of its own in the foreground of the terminal, the
 * way a shell with job control does: in a process group of its own, while the
 * process that started it stays in another group of the same session. A stop
 * signal then stops the command; the kernel drops it for a group that has no
 * such parent (an orphaned group), as the pane's own group is. The parent
 * shell has no job control, so it waits on until the command ends. */
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s command [argument...]\n", argv[0]);
    return 127;
  }
  if (setpgid(0, 0) != 0) {
    perror("setpgid");
    return 126;
  }
  /* A group in the background may take the terminal only with SIGTTOU ignored. */
  signal(SIGTTOU, SIG_IGN);
  if (tcsetpgrp(STDIN_FILENO, getpgrp()) != 0) {
    perror("tcsetpgrp");
    return 126;
  }
  signal(SIGTTOU, SIG_DFL);
  execvp(argv[1], argv + 1);
  perror(argv[1]);
  return 127;
}
