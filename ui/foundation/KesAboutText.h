// The about box's lines and library notes, also written into the diagnostic report. Stateless.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

struct KesAboutText
{
    struct Line
    {
        juce::String label;
        juce::String value;
    };

    [[nodiscard]] static juce::String applicationName();
    [[nodiscard]] static juce::String tagline();

    /** Version, Built, System, Contact and the legal notice, in that order. */
    [[nodiscard]] static std::vector<Line> lines();

    /** The framework, the time stretcher, the Logic templates and SQLite, in that order. */
    [[nodiscard]] static juce::StringArray licenceNotes();
};
