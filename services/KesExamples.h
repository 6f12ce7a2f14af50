// The fixed catalogue of example songs with its size, address and folder rules, and the tile records
// the assistant's example tiles show. Pure (the catalogue is built once, thread-safely); any thread,
// translated texts on the message thread.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace KesExamples
{
struct Example
{
    juce::String kind; // "loops", "stems" or "fulltrack"
    juce::String label;
    juce::String facts;
    juce::String id;
    juce::StringArray files;
    juce::int64 totalBytes = 0;
    bool available = true;
};

/** One tile as the example tiles show it; state and icon carry the tiles' own numbers. */
struct Tile
{
    juce::String title;
    juce::String line;
    juce::String hoverLine;
    juce::String sizeText;
    int state = 0; // 0 not downloaded, 1 downloading, 2 paused, 3 connection lost, 4 no connection, 5 on disk, 6 unavailable
    int icon = 0; // 0 stems, 1 loops, 2 full track
    double progress = 0.0;
};

/** What the tiles need of a running download. */
struct Running
{
    int index = -1;
    juce::int64 received = 0;
    int fileNumber = 0;
};

[[nodiscard]] const std::vector<Example>& catalogue();
[[nodiscard]] std::optional<Example> byId (const juce::String& id);

/** "-" below 1 byte, "< 1 MB" below 1,000,000, else whole megabytes rounded and " MB". */
[[nodiscard]] juce::String sizeText (juce::int64 bytes);

/** base (with a "/" added when missing) + the escaped id + "/" + the escaped file name. */
[[nodiscard]] juce::String urlFor (const juce::String& base, const Example& example, const juce::String& file);

[[nodiscard]] juce::File folderFor (const juce::File& examplesFolder, const Example& example);
[[nodiscard]] juce::File partFolderFor (const juce::File& examplesFolder, const Example& example);

/** The example's file names whose file in folder is absent or empty. */
[[nodiscard]] juce::StringArray missingFiles (const juce::File& folder, const Example& example);
[[nodiscard]] bool isOnDisk (const juce::File& examplesFolder, const Example& example);

/** One tile per catalogue entry (none without an examples folder); storedStates holds one stored state per example. */
[[nodiscard]] std::vector<Tile> tiles (const juce::File& examplesFolder, const std::vector<int>& storedStates, const Running& running);
} // namespace KesExamples
