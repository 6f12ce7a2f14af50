#include "window/KesAudioWatch.h"

KesAudioChange KesAudioWatch::update (std::uint64_t callbacks, double nowMs, bool deviceOpen)
{
    const bool moved = callbacks != lastCount;
    lastCount = callbacks;
    if (moved || lastProgressMs < 0.0)
        lastProgressMs = nowMs;

    if (lost)
    {
        if (! moved)
            return KesAudioChange::none;
        lost = false;
        return KesAudioChange::back;
    }
    // A closed device calls nobody: its silence is no loss, and the clock starts again when one opens.
    if (! deviceOpen || ! wasOpen)
    {
        wasOpen = deviceOpen;
        lastProgressMs = nowMs;
        return KesAudioChange::none;
    }
    if (nowMs - lastProgressMs < kSilentMs)
        return KesAudioChange::none;
    lost = true;
    return KesAudioChange::lost;
}
