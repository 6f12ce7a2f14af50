// Renders a finding's phrase in the interface language. Message thread (uses the translation lookup).
#pragma once

#include "core/DiagnoseTypes.h"

#include <juce_core/juce_core.h>

struct KesFindingText
{
    /** A literal as it stands; else the translated template filled with the rendered arguments. */
    [[nodiscard]] static juce::String piece (const kestro::diagnose::Phrase& phrase);
};
