// The program's folders. A plain value; any thread may read a copy.
// Only the data folder is kept so far: the track cache lives in its "track_cache" child.
#pragma once

#include <juce_core/juce_core.h>

struct KesPaths
{
    juce::File dataFolder; // per-user application data folder
};
