// One card of the version shelf: a built arrangement with what it was built from. A plain value
// owned by the window's shelf; message thread.
#pragma once

#include "core/ProposalTypes.h"

#include <juce_core/juce_core.h>

#include <cstdint>

struct KesStoredVersion
{
    juce::String label; // "Version 1", ...
    juce::String templateName;
    juce::String templateId;
    kestro::proposal::Result arrangement;
    bool rebuild = false;
    int targetBars = 0;
    bool loopDevelopment = false;
    bool identityWithheld = false;
    std::int64_t seed = 0; // dice seed, 0 = no dice
    int depth = 0; // breakdown depth the card was built with
    juce::var gestureOverrides; // the card's own override list (JSON array), void when none
    bool rolled = false;
    bool wild = false;
};
