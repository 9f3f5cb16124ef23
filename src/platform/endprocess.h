#pragma once
// Ends the process once the application object is gone.
//
// Qt Multimedia's PulseAudio back end tears itself down in an exit handler
// that can race with its own mainloop thread and abort the program after
// main() has returned (seen after many sounds, or with a looped sound still
// playing). By then the record is written, the sound player is shut down and
// every window is destroyed, so nothing is left for the exit handlers to do:
// flush the standard streams and end without running them.
#include <cstdio>
#include <cstdlib>

namespace platform {

[[noreturn]] inline void endprocess(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace platform
