// Program runs (command: and cups: printer targets) are not on Windows: posix_spawnp fails with
// ENOSYS, which the printer reports as the target's error, and the printout stays as a .prn file.
#pragma once
#include <errno.h>
#include <signal.h>
#include <sys/types.h>
#include <pthread.h>

typedef struct { int unused; } posix_spawn_file_actions_t;
typedef struct { int unused; } posix_spawnattr_t;
#define POSIX_SPAWN_SETSIGDEF 0x04
#define POSIX_SPAWN_SETSIGMASK 0x08
inline int posix_spawn_file_actions_init(posix_spawn_file_actions_t*) { return 0; }
inline int posix_spawn_file_actions_destroy(posix_spawn_file_actions_t*) { return 0; }
inline int posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t*, int, int) { return 0; }
inline int posix_spawn_file_actions_addopen(posix_spawn_file_actions_t*, int, const char*, int, int) { return 0; }
inline int posix_spawnattr_init(posix_spawnattr_t*) { return 0; }
inline int posix_spawnattr_destroy(posix_spawnattr_t*) { return 0; }
inline int posix_spawnattr_setsigdefault(posix_spawnattr_t*, const sigset_t*) { return 0; }
inline int posix_spawnattr_setsigmask(posix_spawnattr_t*, const sigset_t*) { return 0; }
inline int posix_spawnattr_setflags(posix_spawnattr_t*, short) { return 0; }
inline int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                        char* const*, char* const*) {
    return ENOSYS;
}
