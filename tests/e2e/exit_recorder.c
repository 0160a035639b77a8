/* Runs a command as its child and records how it ended, so that a test can
 * tell a death by a signal from an exit with a code in the same range:
 * "exit N" or "signal N" goes to DIR/ended, after the child's process id has
 * gone to DIR/pid. Each file is whole when it appears. Ends as a shell reports
 * its command: with N, or with 128 + N after signal N. */
#include <errno.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

static int WriteWhole(const char* dir, const char* name, const char* word, int number) {
  char path[4096];
  char temporary[4096];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  snprintf(temporary, sizeof temporary, "%s/%s.tmp", dir, name);
  FILE* file = fopen(temporary, "w");
  if (file == NULL) return -1;
  fprintf(file, "%s%d\n", word, number);
  if (fclose(file) != 0) return -1;
  return rename(temporary, path);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s DIR command [argument...]\n", argv[0]);
    return 127;
  }
  const char* dir = argv[1];
  const pid_t child = fork();
  if (child < 0) {
    perror("fork");
    return 126;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    perror(argv[2]);
    _exit(127);
  }
  if (WriteWhole(dir, "pid", "", child) != 0) perror("pid");
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      perror("waitpid");
      return 126;
    }
  }
  if (WIFSIGNALED(status)) {
    WriteWhole(dir, "ended", "signal ", WTERMSIG(status));
    return 128 + WTERMSIG(status);
  }
  WriteWhole(dir, "ended", "exit ", WEXITSTATUS(status));
  return WEXITSTATUS(status);
}
