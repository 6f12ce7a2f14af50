// The audio-file side of a Logic Pro project: reading a file's properties, choosing the project
// sample rate and placing each file into the bundle, copied as it is or converted to a 32-bit
// floating-point WAV at the project rate (resampled where the rates differ). Any thread, with a
// format manager of its own; the cancel flag is only read.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <vector>

struct KesLogicAudioFiles
{
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;

    struct Info
    {
        juce::File file; // for a placed file: the source it was made from
        juce::String name; // with extension; for a placed file its name in the bundle
        juce::String format; // "WAV", "AIFF", "CAF" or the lower-case extension with its dot
        juce::int64 bytes = 0;
        juce::int64 frames = 0;
        double sampleRate = 0.0;
        int channels = 0;
        int bits = 0;
    };

    /** "WAV", "AIFF", "CAF" or the file's lower-case extension. */
    [[nodiscard]] static juce::String formatOf (const juce::File& file);

    /** Fills info from the file; false unless it opens and has frames, a rate, channels, a bit depth and bytes. */
    [[nodiscard]] static bool readInfo (const juce::File& file, juce::AudioFormatManager& formats, Info& info);

    /** True for a format Logic does not take as it is, or a rate 1e-6 or more away from the project's. */
    [[nodiscard]] static bool needsConversion (const Info& info, double projectRate);

    /** 44100 or 48000: the first file's rate that is one of them, else the family of the first positive rate. */
    [[nodiscard]] static double projectRate (const std::vector<Info>& infos);

    /** Copies or converts source into folder under a free name; the placed Info (empty name on failure). A file
        already in placed is not placed again. A given writeFailure receives why the written file failed on the disk
        (empty when the failure was reading the source or a cancel). */
    [[nodiscard]] static Info place (const Info& source, const juce::File& folder, double projectRate, juce::AudioFormatManager& formats,
                                     std::vector<Info>& placed, const CancelFlag& cancel, juce::String* writeFailure = nullptr);
};
