// What the library in a data folder holds for one stem folder: its stored session state and the
// analysis report, read through a connection of the test's own.
#pragma once

#include "storage/KesDatabase.h"
#include "storage/KesSessionState.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace kestro::test
{
/** The folder's row of the library in data; none when the library or the row is missing. */
inline std::optional<KesDatabase::Folder> storedFolder (KesDatabase& library, const juce::File& data, const juce::File& songFolder)
{
    if (! library.open (KesDatabase::libraryFile (data)))
        return std::nullopt;
    for (const auto& folder : library.recentFolders (10))
        if (juce::File (folder.folderPath) == songFolder)
            return folder;
    return std::nullopt;
}

/** The session state stored for the folder; none when there is no readable one. */
inline std::optional<KesSessionState> storedSessionState (const juce::File& data, const juce::File& songFolder)
{
    KesDatabase library;
    const auto folder = storedFolder (library, data, songFolder);
    KesSessionState state;
    if (! folder.has_value() || ! KesSessionState::fromJson (juce::JSON::parse (folder->sessionState), state))
        return std::nullopt;
    return state;
}

/** The analysis report stored for the folder; empty when there is none. */
inline juce::String storedReport (const juce::File& data, const juce::File& songFolder)
{
    KesDatabase library;
    const auto folder = storedFolder (library, data, songFolder);
    return folder.has_value() ? library.loadAnalysisJson (folder->id) : juce::String();
}
} // namespace kestro::test
