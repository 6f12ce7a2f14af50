// The neutral description of one export that every project writer and the transition print read:
// tracks with their audio files, clips placed in beats with source offsets in seconds, section
// markers and the warnings for clips that could not be placed. Any thread that may read the
// process-wide translations and section words (the export task reads them while the window waits);
// the returned Layout owns everything it holds.
// Bars are 1-based; one bar is four beats and bar 1 starts at beat 0.
#pragma once

#include "core/ProposalTypes.h"
#include "core/Track.h"
#include "core/Vocabulary.h"
#include "pipeline/KesAnalysis.h"
#include "pipeline/KesAudioLoader.h"

#include <juce_core/juce_core.h>

#include <vector>

struct KesExportLayout
{
    /** What to export; nothing is owned. tracks, sources (index-aligned with tracks) and analysis are required;
        a null or unbuilt proposal exports the measured arrangement. */
    struct Input
    {
        juce::String name; // the project name: the song title or "Arrangement"
        const std::vector<kestro::Track>* tracks = nullptr;
        const std::vector<KesAudioLoader::Source>* sources = nullptr;
        const KesAnalysis::Result* analysis = nullptr;
        const kestro::proposal::Result* proposal = nullptr;
        kestro::Vocabulary vocabulary = kestro::Vocabulary::electronic; // a proposal's sections are named by its words, as the ruler shows them
    };

    struct Track
    {
        juce::String name;
        juce::String file; // full path; empty when unknown
        double seconds = 0.0; // length of the file; 0 when unknown
        double sampleRate = 44100.0;
        int channels = 2;
    };

    struct Clip
    {
        int track = 0; // index into Layout::tracks
        int bar = 0; // the bar the clip starts in
        double startBeats = 0.0; // from the start of bar 1
        double lengthBeats = 0.0; // sourceLength / secondsPerBar x 4
        double sourceStart = 0.0; // seconds into the audio file
        double sourceLength = 0.0; // seconds played
        float gain = 1.0f; // linear
        bool tail = false; // a one-bar decay after a lane stops
        juce::String section; // display word of the section the clip starts in; empty when none applies
        juce::String ownFile; // set only for printed transition windows, played instead of the track's file
        double ownFileSeconds = 0.0;
        double ownFileSampleRate = 0.0;
    };

    struct Marker
    {
        int bar = 0; // first bar of a section
        juce::String name; // the section's display word
    };

    struct Layout
    {
        bool ok = false; // false when there is nothing to export
        double secondsPerBar = 0.0; // above 0 when ok
        std::vector<Track> tracks;
        std::vector<Clip> clips; // proposal clips, then tails (or one per track for the measured song), each split at the markers
        std::vector<Marker> markers;
        juce::StringArray warnings; // translated, in the order they arose
    };

    /** The layout of the input: not ok when tracks, sources or analysis is missing or the bar length is not positive. */
    [[nodiscard]] static Layout build (const Input& input);
};
