// One card of the version shelf: a built arrangement with what it was built from and the texts and
// curves the version bar shows. A plain value owned by the window's shelf; message thread.
#pragma once

#include "core/ProposalTypes.h"
#include "ui/assistant/KesPlanStrip.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

struct KesStoredVersion
{
    juce::String label; // "Version 1", ...
    juce::String description; // the recipe sentence, or the loop card's text; the card's tooltip
    juce::String templateName;
    juce::String templateId;
    kestro::proposal::Result arrangement;
    KesPlanStrip::Plan plan;
    std::vector<float> energyCurve;
    bool rebuild = false;
    int targetBars = 0;
    bool loopDevelopment = false;
    bool identityWithheld = false;
    std::int64_t seed = 0; // dice seed, 0 = no dice
    int depth = 0; // breakdown depth the card was built with
    juce::var gestureOverrides; // the card's own override list (JSON array), void when none
    bool rolled = false;
    bool wild = false;

    /** The card's result line for an arrangement of length bars: bars and sections. */
    [[nodiscard]] juce::String resultLine (int length) const;
    /** The card's recipe line: template name, then "wild" or "rolled" for cards added by a roll. */
    [[nodiscard]] juce::String orderLine() const;
};
