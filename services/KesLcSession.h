// Reads a Loopcloud session file (.lcsession, XML) into plain value records for the sample location and
// the render. Any thread (the import runs it on its worker); reads only, keeps no state.
// The file is outside input: it is read by expat (made for hostile input) with no DTD, entity or
// external reference allowed, within bounds of size, element nesting, element count and time.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>
#include <vector>

namespace KesLcSession
{
/** One `region` of a track's sequence; positions and lengths in beats. */
struct Region
{
    juce::String sourceUuid;
    double length = 0.0;
    double startOffset = 0.0;
    double playbackPosition = 0.0;
    double volume = 1.0;
    double fadeInSeconds = 0.0;
    double fadeOutSeconds = 0.0;
    bool muted = false;
};

/** One `editorTrack`; loop markers in beats, transpose in semitones. */
struct Track
{
    juce::String name;
    std::vector<Region> regions;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    double loopOffset = 0.0;
    double transpose = 0.0;
    double volume = 0.0;
    double tempoMultiplier = 1.0;
    bool mute = false;
    bool hasActiveEffects = false;
};

/** One `CloudItemLite`: a loop as the library knows it; `hash` is 64 lower-case hex characters when present. */
struct Source
{
    juce::String uuid;
    juce::String name;
    juce::String hash;
    double bpm = 0.0;
};

/** One parsed session; a failed parse holds only `error`. */
struct Data
{
    double tempo = 0.0;
    juce::String key;
    juce::String sessionFile;
    std::vector<Track> tracks;
    std::vector<Source> sources;
    juce::StringArray warnings;
    juce::String error;
};

/** One element of the parsed document: its tag, attributes in document order and child elements (text is not kept). */
struct Element
{
    juce::String tag;
    std::vector<std::pair<juce::String, juce::String>> attributes;
    std::vector<std::unique_ptr<Element>> children;

    /** True when the tag is the name, compared without regard to case. */
    [[nodiscard]] bool hasTag (const char* name) const;
    /** The attribute's value, or nullptr when absent (names compared exactly). */
    [[nodiscard]] const juce::String* attribute (const char* name) const;
    /** The attribute's value, empty when absent. */
    [[nodiscard]] juce::String text (const char* name) const;
    /** The first child with the tag, or nullptr. */
    [[nodiscard]] const Element* child (const char* name) const;
};

/** Reads a .lcsession file; a missing file or another extension gives the error "Choose a .lcsession file.". */
[[nodiscard]] Data parse (const juce::File& file);

/** Parses session text; `path` is only stored as `sessionFile`. Failures carry one English error text. */
[[nodiscard]] Data parseXml (const juce::String& text, const juce::String& path);

/** Appends every `CloudItemLite` at or below `element`, depth first in document order. */
void collectSources (const Element& element, std::vector<Source>& sources);

/** Appends every usable `editorTrack` at or below `element`, depth first in document order (names left empty). */
void collectTracks (const Element& element, std::vector<Track>& tracks);

/** True when `element` or any element below it has a "_muted" attribute whose value is not exactly "1". */
[[nodiscard]] bool hasActiveEffect (const Element& element);
} // namespace KesLcSession
