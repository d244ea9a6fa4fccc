// Inside the platform layer: the flag the host's signal or console handler sets.
#pragma once

#include <atomic>

namespace plat {

// Set from a signal handler or the host's handler thread: lock-free, so that both may.
extern std::atomic<bool> quit_requested;
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace plat
