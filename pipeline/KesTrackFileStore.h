// The file side of track exports and drags: file-safe base names, unique WAV names, part files that
// are written first and published by a move, and the reaping of old drag renders from a cache folder.
// Stateless; any thread (message thread, export threads, render callbacks). Callers own the files.
#pragma once

#include <juce_core/juce_core.h>

class KesTrackFileStore
{
public:
    struct Folder
    {
        juce::File folder;
        juce::Time newest; // latest of the folder's own and its files' modification times
        juce::int64 bytes = 0; // sum of the sizes of all files below it
    };

    /** A base name that is safe as one file name: only letters and digits of any script (with their marks),
        space, "-" and "_", no trailing space, never empty ("Track"), at most max (maxLength, 1) characters,
        never a reserved device name. */
    [[nodiscard]] static juce::String safeBaseName (const juce::String& name, int maxLength);

    /** One "<safe base>.wav" per name in the same order, unique ignoring case (" 2", " 3", ... added). */
    [[nodiscard]] static juce::StringArray uniqueWavNames (const juce::StringArray& names);

    /** Deletes this store's part files of target older than 10 minutes and returns a fresh part file
        "<target name>.<12 hex digits>.part" beside target (not created). */
    [[nodiscard]] static juce::File beginPartFile (const juce::File& target);

    /** True for a name beginPartFile gives the part files of a target called targetName. */
    [[nodiscard]] static bool isPartFileNameOf (const juce::String& fileName, const juce::String& targetName);

    /** Moves part over target in one rename; false when part is not a file or the move fails. */
    [[nodiscard]] static bool publishPartFile (const juce::File& part, const juce::File& target);

    /** Deletes "drag-*.wav" files by age and "drag-" folders (never keep) by age and then oldest first
        while their total exceeds maxBytes, all directly inside folder; a maxAge under 1 ms counts every
        item as old. Returns the number of items deleted (0 when folder is not a directory). */
    [[nodiscard]] static int reap (const juce::File& folder, juce::RelativeTime maxAge, juce::int64 maxBytes, const juce::File& keep);
};
