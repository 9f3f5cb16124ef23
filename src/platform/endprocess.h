#pragma once
// How a process of the game ends once the application object is gone.
//
// Qt Multimedia's PulseAudio back end tears itself down in an exit handler
// that can race with its own mainloop thread and abort the program after
// main() has returned (seen after many sounds, or with a looped sound still
// playing). Where that back end was started, the record is written, the
// sound player is shut down and every window is destroyed by the time main()
// ends, so nothing is left for the exit handlers to do: flush the standard
// streams and end without running them. Everywhere else the process ends
// normally, so the exit handlers (and what a sanitizer or coverage tool
// reports from them) run.
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {

inline std::atomic<bool> audioBackendLoaded{false};

// Called before the media back end is first used in this process.
inline void noteAudioBackendStarted() { audioBackendLoaded = true; }

inline bool audioBackendStarted() { return audioBackendLoaded; }

// Returns code for main() to return, or ends the process at once with it
// where the media back end was started.
inline int endprocess(int code)
{
    if (audioBackendStarted()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

} // namespace platform
