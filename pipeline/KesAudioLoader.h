// Decodes a list of audio files into mono 22050 Hz tracks on up to four worker threads, with
// progress, cancel and one message per file that could not be decoded. Call off the message
// thread; the returned Result is a value the caller owns.
#pragma once

#include "core/Track.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class KesAudioLoader
{
public:
    enum class Mode : int
    {
        stems = 0, // every file is one track
        fullMix = 1 // exactly one file; the analysis runs on band tracks split from it
    };

    struct Source
    {
        juce::String path;
        double sampleRate = 0.0;
        int channels = 0;
        double seconds = 0.0;
    };

    struct Result
    {
        std::vector<kestro::Track> tracks;
        bool cancelled = false;
        std::vector<Source> sources;
        std::vector<kestro::Track> analysisTracks;
        std::vector<int> analysisSources;
        juce::String error;
        juce::StringArray skipped;
    };

    /** Called with (files finished, files requested, file name); may come from several threads at once. */
    using Progress = std::function<void (int, int, const juce::String&)>;
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;

    KesAudioLoader() = default;

    /** Decodes files (full paths) on workers threads (0 or less means 4, never more than files); progress and cancel may be empty; failures come back in error and skipped. */
    [[nodiscard]] Result load (const juce::StringArray& files, const Progress& progress, int workers,
                               const CancelFlag& cancel, Mode mode) const;

    // The channels stay floats as read: each float is exactly the double the resampler takes it
    // as, and half the size keeps four workers' long stereo files well within memory.
    struct Decoded
    {
        std::vector<std::vector<float>> channels;
        double sampleRate = 0.0;
        double peak = 0.0;
        bool cutShort = false; // the file ends inside its sample data: the channels hold what it holds
        std::int64_t silencedSamples = 0; // samples that were not finite or beyond any sane level, read as 0
    };

    /** Decodes one file as the track at 1-based index and fills source; throws std::runtime_error naming the failure; cancel may be null. */
    [[nodiscard]] static kestro::Track loadOne (const juce::File& file, unsigned index, juce::AudioFormatManager& formatManager,
                                                Source& source, const std::atomic<bool>* cancel);

    /** The reading half of loadOne: opens the file, checks it against the audio limits and reads at most maxFrames frames of every channel; throws std::runtime_error naming the failure (the fuzz targets drive it). */
    [[nodiscard]] static Decoded readChannels (const juce::File& file, juce::AudioFormatManager& formatManager,
                                               const std::atomic<bool>* cancel, std::int64_t maxFrames);

    /** Fills the band tracks of a full mix and checks the analysis tracks; false (with error set and the track lists emptied) when they do not fit the sources. */
    [[nodiscard]] static bool ergaenzeAnalyseSpuren (Result& result, Mode mode);

private:
    // Buffers one worker keeps from file to file, so that their memory is touched once per load
    // rather than once per file.
    struct Scratch
    {
        Decoded decoded;
    };

    static kestro::Track loadOne (const juce::File& file, unsigned index, juce::AudioFormatManager& formatManager, Source& source,
                                  const std::atomic<bool>* cancel, Scratch& scratch);
    static void readInto (const juce::File& file, juce::AudioFormatManager& formatManager, const std::atomic<bool>* cancel,
                          std::int64_t maxFrames, Decoded& decoded);

    JUCE_DECLARE_NON_COPYABLE (KesAudioLoader)
};
