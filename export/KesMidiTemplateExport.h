// A tiny MIDI guide file from a template's values per bar: one chord per bar whose size follows the
// value, for dragging into a DAW; and the sweep of old guide files from their cache folder.
// Any thread; files written are the caller's to keep or reap.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace KesMidiTemplateExport
{
/** Writes (or finds) the guide file for values in 0..1 per bar at bpm in folder; an empty File on failure. */
[[nodiscard]] juce::File write (const std::vector<float>& values, double bpm, const juce::File& folder, const juce::String& name);

/** Deletes the "*.mid" files directly inside folder last modified more than hours ago. */
void reapOldFiles (const juce::File& folder, double hours);
} // namespace KesMidiTemplateExport
