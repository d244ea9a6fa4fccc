// What mingw-w64's C library names differently or lacks, for printer.cpp on Windows (included
// first, through the compiler's -include).
#pragma once
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

// Every open of printer.cpp asks for O_CLOEXEC; here that is binary mode (no CR before each
// LF: the bytes are the printer's). Windows does not hand descriptors to programs it starts.
#define O_CLOEXEC _O_BINARY
// No execute right on Windows: the C library refuses to check one; whether the file or folder
// is there is what can be checked.
#undef X_OK
#define X_OK 0
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef SIGPIPE
#define SIGPIPE 13
#endif
#ifndef EWOULDBLOCK
#define EWOULDBLOCK EAGAIN
#endif
inline int pipe2(int fds[2], int) { return _pipe(fds, 65536, _O_BINARY); }
inline int fsync(int fd) { return _commit(fd); }
#define mkdir(path, mode) _mkdir(path)

// The signal mask: Windows has no SIGPIPE to block (a failed pipe write is an error there).
#include <pthread.h>
#undef pthread_sigmask
typedef unsigned long long sigset_t;
inline int sigemptyset(sigset_t* s) { return *s = 0, 0; }
inline int sigaddset(sigset_t* s, int n) { return *s |= 1ULL << n, 0; }
inline int pthread_sigmask(int, const sigset_t*, sigset_t*) { return 0; }
#ifndef SIG_BLOCK
#define SIG_BLOCK 0
#endif
inline struct tm* localtime_r(const time_t* t, struct tm* out) { return localtime_s(out, t) == 0 ? out : nullptr; }
