// The user's gesture choices: per drop bar, track file name and kind, a sweep lane, the roll
// pieces or a reverse swell switched on or off, with a sweep's peak and depth. Applied to freshly
// built gestures before they are mixed, rendered or shown; kept as a JSON array in the session.
// Message thread only; a value the owner copies freely.
#pragma once

#include "core/Gestures.h"

#include <juce_core/juce_core.h>

#include <vector>

class KesGestureOverrides
{
public:
    struct Entry
    {
        int drop = 0; // 1-based bar of the drop the gesture leads into; above 0 when valid
        juce::String track; // file name of the track's audio file, extension included
        juce::String kind; // "filter", "roll" or "swell"
        bool on = false;
        double peak = 0.25; // sweep lane peak, 0.1 .. 0.85
        double depth = 1.0; // sweep lane depth, 0 .. 1

        bool operator== (const Entry&) const = default;
    };

    /** The last component of a path, extension included. */
    [[nodiscard]] static juce::String trackFileName (const juce::String& path);

    /** The entries as a JSON array of objects, in list order. */
    [[nodiscard]] juce::var toJson() const;

    /** Replaces the entries of overrides with those of a JSON array; false, and overrides unchanged, when any element is not a valid entry. */
    [[nodiscard]] static bool fromJson (const juce::var& value, KesGestureOverrides& overrides);

    /** Sets the first entry with these keys or appends one; false, and nothing changed, for a drop not above 0, an empty track or an unknown kind. */
    bool toggleTrack (int drop, const juce::String& track, const juce::String& kind, bool on, double peak, double depth);

    /** Removes every entry with these keys. */
    void erase (int drop, const juce::String& track, const juce::String& kind);

    /** Applies the entries in list order; trackPaths holds the source path of each gesture track. */
    void apply (kestro::gestures::Gestures& gestures, const juce::StringArray& trackPaths) const;

    /** Removes the entries that match nothing in these gestures (left unchanged), last first, adding one log line each to dropped when given. */
    void prune (const kestro::gestures::Gestures& gestures, const juce::StringArray& trackPaths, juce::StringArray* dropped = nullptr);

    [[nodiscard]] const std::vector<Entry>& entries() const noexcept { return list; }

private:
    std::vector<Entry> list;
};
