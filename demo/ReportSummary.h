// The short human-readable summary of a report-mode run: tempo and grid, bars, the sections with
// their names and bars, the findings' titles, the versions built with what sets each apart, and the
// paths of the report, the mixed render and the project files written beside it. Any thread;
// results are values.
#pragma once

#include <juce_core/juce_core.h>

namespace kestro::demo
{
/** The files of a run: the report and the render path given to report mode (empty when there was no render). */
struct RunFiles
{
    juce::File report;
    juce::File render;
};

/** A report read from disk: the parsed object, or an error text when the file is missing, unreadable or not a JSON object. */
struct ReadReport
{
    juce::var report;
    juce::String error;
};

/** Reads and parses a report file; error non-empty (and report void) when it cannot be used. */
[[nodiscard]] ReadReport readReport (const juce::File& file);

/** The summary as lines ending in "\n"; missing or mistyped keys are shown as "?" rather than failing. */
[[nodiscard]] juce::String summariseReport (const juce::var& report, const RunFiles& files);
} // namespace kestro::demo
