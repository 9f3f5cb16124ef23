#pragma once
// The running program: one copy per settings store, the cabinet window, and
// the exit routine on the system's termination requests.
#include "platform/services.h"
#include "platform/storelock.h"

#include <functional>

namespace cabinet {

// Claims the store's lock; when another running copy holds it, shows a box
// saying that the game is already running, and when no lock can be had at
// all, a box naming the folder and the system's reason; either way it
// returns 1 without touching the store (services is never called).
// Otherwise builds the window on the
// services, loads it and runs the event loop until the exit routine has run:
// a close request, the EXIT ball or button, or SIGTERM, SIGHUP or SIGINT.
// Returns the event loop's result.
int runprogram(platform::StoreLock& lock, const std::function<platform::Services()>& services);

} // namespace cabinet
