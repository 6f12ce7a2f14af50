// Sample-rate conversion of whole multichannel signals for the exports: a 200-point windowed sinc
// with its latency taken off and its gain set to unity, read and written in blocks so that a long
// file never sits in memory twice. Pure functions; any thread; the caller owns every buffer. A
// whole buffer is converted on the process's work pool.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace KesRateConverter
{
/** Fills frames (<= block size) of every channel of block with input frames from start on; false on a read failure. */
using ReadBlock = std::function<bool (juce::AudioBuffer<float>& block, juce::int64 start, int frames)>;
/** Takes count converted frames of every channel of block from frame first on; false on a write failure. */
using WriteBlock = std::function<bool (const juce::AudioBuffer<float>& block, int first, int count)>;
/** True when the conversion should stop; may be empty. */
using Stop = std::function<bool()>;

/** Output frames for inputFrames frames at sourceRate Hz converted to targetRate Hz (0 when either rate is not above 0). */
[[nodiscard]] juce::int64 convertedLength (juce::int64 inputFrames, double sourceRate, double targetRate);

/** Converts inputFrames frames of channels channels from sourceRate to targetRate Hz (both above 0), handing the output on in order; false when stopped or on a read or write failure. */
[[nodiscard]] bool convert (int channels, juce::int64 inputFrames, double sourceRate, double targetRate, const ReadBlock& read,
                            const WriteBlock& write, const Stop& stop);

/** The whole of input at sourceRate Hz as output at targetRate Hz, convertedLength frames long; false (output emptied) when stopped or either rate is not above 0. Stop may be called from several threads at once. */
[[nodiscard]] bool convertBuffer (const juce::AudioBuffer<float>& input, double sourceRate, double targetRate, juce::AudioBuffer<float>& output,
                                  const Stop& stop);
} // namespace KesRateConverter
