// Reverse swells as audio: the reverb tail of a short piece of one track, reversed so that it
// rises into the drop, rendered from an in-memory buffer or a file reader and added into a
// multichannel buffer or the 22050 Hz mono preview mix. Stateless; safe on any thread at once;
// results own their audio and are moved, not copied.
#pragma once

#include "core/Gestures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <vector>

namespace KesSwellRender
{
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

/** Where the swell's source lies: the audio (not owned, may be null) and its bar grid. */
struct Input
{
    const juce::AudioBuffer<float>* source = nullptr;
    double sampleRate = 0.0;
    double secondsPerBar = 0.0;
    double offsetSeconds = 0.0; // time of bar one's start in the source
};

/** The bar grid of the audio receiving a swell, in its own samples. */
struct Timing
{
    double samplesPerBar = 0.0;
    double offsetSamples = 0.0; // sample position of bar one's start
};

struct Result
{
    bool ok = false;
    bool cancelled = false;
    juce::AudioBuffer<float> audio; // 1 channel for a mono source, else 2; empty unless ok
    double sampleRate = 0.0; // the source's rate, set even when rendering fails
    double endAt = 0.0; // 1-based bar position where the swell ends
    double lengthBars = 0.0;
};

/** A rendered swell of one version: its track, its index in the request and the audio. */
struct FinishedClip
{
    std::size_t track = 0;
    std::size_t swell = 0;
    Result result;
};

/** Renders the swell from an in-memory source; neither ok nor cancelled for invalid input or sizes beyond 2^31 - 1 samples. */
[[nodiscard]] Result render (const Input& input, const kestro::gestures::Swell& swell, const CancelFlag& cancel);

/** Renders the swell from a file, reading only its source span (input's source and sampleRate are unused). */
[[nodiscard]] Result renderReader (juce::AudioFormatReader& reader, const Input& input, const kestro::gestures::Swell& swell,
                                   const CancelFlag& cancel);

/** Adds the swell so that it ends where endAt begins, clipped to destination; true when any sample was added. */
[[nodiscard]] bool place (const Result& result, const Timing& timing, juce::AudioBuffer<float>& destination);

/** The same into a mono vector, adding channel 0 at the result's own rate (no resampling). */
[[nodiscard]] bool place (const Result& result, const Timing& timing, std::vector<float>& destination);

/** Resamples the swell to 22050 Hz, folds it to mono and adds it into the preview mix; false for any other targetRate. */
[[nodiscard]] bool placeDownmixedResampled (const Result& result, const Timing& timing, double targetRate, std::vector<float>& mix);
} // namespace KesSwellRender
