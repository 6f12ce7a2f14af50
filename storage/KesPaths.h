// The program's data folder: every file of its own (settings, database, log, track cache, drag
// caches, examples) lives below `root`. A plain value; any thread may read a copy.
#pragma once

#include <juce_core/juce_core.h>

struct KesPaths
{
    juce::File root; // per-user application data folder

    /** The user's data folder: the home folder's "Library/Application Support/Kestrova" (not created). */
    [[nodiscard]] static KesPaths standard();
};
