// Renders the chosen gestures of one track into sound: roll pieces copied from the track's own
// audio into other bars, and filter sweeps run over the bars before a drop. Mono variants work on
// sample lists, multichannel variants on buffers at a source file's own rate. Reentrant, no state
// between calls; any thread but the audio thread (the multichannel pieces allocate one buffer).
#pragma once

#include "core/Gestures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstddef>
#include <functional>
#include <span>

namespace KesGestureRender
{
/** Where bars lie in the signals of one render, all in samples of that signal's rate. */
struct Timing
{
    double samplesPerBar = 0.0;
    double targetOffset = 0.0; // index in the target where bar 1 starts
    double sourceOffset = 0.0; // index in the source where bar 1 starts
    double sampleRate = 0.0; // samples per second
};

/** Asked between blocks; true stops the render. An empty callback never stops it. */
using Cancel = std::function<bool()>;

/** Adds the pieces of gesture track `track` from source into target; returns the number of pieces added. */
int addPiecesMono (const kestro::gestures::Gestures& gestures, std::size_t track, std::span<const float> source, const Timing& timing,
                   std::span<float> target);

/** Adds the pieces of gesture track `track` read from the file into every channel of target; returns the pieces added before a cancel. */
int addPiecesStereo (const kestro::gestures::Gestures& gestures, std::size_t track, juce::AudioFormatReader& reader, const Timing& timing,
                     juce::AudioBuffer<float>& target, const Cancel& cancel);

/** Runs the sweeps that filter gesture track `track` over samples in place; returns the sweeps completed before a cancel. */
int applySweepsMono (const kestro::gestures::Gestures& gestures, const Timing& timing, std::size_t track, std::span<float> samples,
                     const Cancel& cancel);

/** Runs the sweeps that filter gesture track `track` over every channel of buffer in place; returns the sweeps completed before a cancel. */
int applySweepsStereo (const kestro::gestures::Gestures& gestures, const Timing& timing, std::size_t track, juce::AudioBuffer<float>& buffer,
                       const Cancel& cancel);
} // namespace KesGestureRender
