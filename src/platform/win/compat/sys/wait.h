// waitpid() for printer.cpp on Windows, where it starts no program: there is never a child.
#pragma once
#include <errno.h>
#include <sys/types.h>
#define WIFEXITED(s) (((s) & 0x7f) == 0)
#define WEXITSTATUS(s) (((s) >> 8) & 0xff)
#define WTERMSIG(s) ((s) & 0x7f)
inline int waitpid(pid_t, int*, int) {
    errno = ECHILD;
    return -1;
}
