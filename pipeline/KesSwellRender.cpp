/*
 * Makes a reverse swell from a stretch of audio: the stretch runs through a fully wet reverb, and
 * the first bar of the result is written backwards with short fades. render works on a buffer,
 * while renderReader reads just the stretch it needs and passes that to render. The place
 * functions add a finished swell to a mix, aligned by its end, and cut off what falls outside.
 * Bars count from 1, so a position has 1 taken off before it is multiplied by the bar length.
 * Refused input gives a result with ok false; a cancel also sets cancelled.
 */
#include "pipeline/KesSwellRender.h"

#include "pipeline/Decoder.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace KesSwellRender
{
namespace
{
constexpr double kSizeBound = 9223372036854775808.0; // 2^63: sample products above it are refused
constexpr double kMaxSamples = 2147483647.0; // buffers are indexed by int
constexpr double kFadeSeconds = 0.005; // edge ramps against clicks at both ends of the swell
constexpr int kBlock = 512; // reverb block; the cancel flag is checked before each
constexpr float kSwellGain = 0.5f;
constexpr double kAnalysisRate = 22050.0;
constexpr double kRateTolerance = 1e-9;

bool isSet (const CancelFlag& cancel)
{
    return cancel != nullptr && cancel->load();
}

bool positiveFinite (double x)
{
    // NaN and infinity fail here as well as zero and negatives.
    return std::isfinite (x) && x > 0.0;
}

// A size in samples rounded from its product (halves away from zero); none when the product is
// not finite or above 2^63.
std::optional<double> roundedSize (double product)
{
    if (! std::isfinite (product) || product > kSizeBound)
        return std::nullopt;
    return std::round (product);
}

Result emptyResult (double sampleRate, const kestro::gestures::Swell& swell)
{
    Result result;
    result.sampleRate = sampleRate;
    result.endAt = swell.endAt;
    result.lengthBars = swell.length;
    return result;
}

Result cancelledResult (Result result)
{
    // Half-rendered audio is dropped, while the rate and bar positions stay in the result.
    result.audio.setSize (0, 0);
    result.ok = false;
    result.cancelled = true;
    return result;
}

// With the dry level at 0 only the reverb is heard, not the source itself played backwards.
juce::dsp::Reverb::Parameters swellReverb()
{
    juce::dsp::Reverb::Parameters p;
    p.roomSize = 0.9f;
    p.damping = 0.5f;
    p.wetLevel = 1.0f;
    p.dryLevel = 0.0f;
    p.width = 1.0f;
    p.freezeMode = 0.0f;
    return p;
}

// Ramp weight of output sample j of a bar of barSamples: up over the first fade samples, down over
// the last; single precision as the ramps are audible only to that degree.
float edgeGain (int j, int barSamples, int fade)
{
    if (fade == 0)
        return 1.0f;
    // With barSamples 1000 and fade 100, j = 0 gives 0 and j = 50 gives 0.5; j = 999 has mirrored
    // = 0 and gives 0 again.
    const int mirrored = barSamples - 1 - j;
    if (j < fade)
        return static_cast<float> (j) / static_cast<float> (fade);
    if (mirrored < fade)
        return static_cast<float> (mirrored) / static_cast<float> (fade);
    return 1.0f;
}

// The samples a placed swell shares with a destination of destinationLength samples, for a swell
// of length samples whose last sample lies just before end.
struct Span
{
    std::int64_t destination = 0;
    std::int64_t source = 0;
    std::int64_t count = 0;
};

// For end 1000, length 1500 and a long destination, begin is -500, so the span is destination 0,
// source 500, count 1000. Callers round end first, so the casts lose no fraction. A swell wholly
// before or after the destination gives none.
std::optional<Span> overlap (double end, std::int64_t length, std::int64_t destinationLength)
{
    if (! std::isfinite (end))
        return std::nullopt;
    const double begin = end - static_cast<double> (length);
    const double lo = std::max (begin, 0.0);
    const double hi = std::min (end, static_cast<double> (destinationLength));
    if (! (lo < hi))
        return std::nullopt;
    return Span{ static_cast<std::int64_t> (lo), static_cast<std::int64_t> (lo - begin), static_cast<std::int64_t> (hi - lo) };
}

// endAt is not checked here; if it isn't finite, neither is the end, and overlap refuses that.
bool placeable (const Result& result, const Timing& timing)
{
    return result.ok && result.audio.getNumChannels() > 0 && result.audio.getNumSamples() > 0 && positiveFinite (timing.samplesPerBar)
           && std::isfinite (timing.offsetSamples);
}

double placedEnd (const Result& result, const Timing& timing)
{
    // With offset 1000, 88200 samples per bar and endAt 5, the end is 1000 + 88200 * 4 = 353800,
    // so the last sample lands on 353799.
    return std::round (timing.offsetSamples + timing.samplesPerBar * (result.endAt - 1.0));
}
} // namespace

Result render (const Input& input, const kestro::gestures::Swell& swell, const CancelFlag& cancel)
{
    Result result = emptyResult (input.sampleRate, swell);
    if (isSet (cancel))
    {
        result.cancelled = true;
        return result;
    }

    const auto* source = input.source;
    const double rate = input.sampleRate;
    const double secondsPerBar = input.secondsPerBar;
    const double offset = input.offsetSeconds;
    if (source == nullptr || source->getNumChannels() < 1 || source->getNumSamples() < 1)
        return result;
    if (! positiveFinite (rate) || ! positiveFinite (secondsPerBar) || ! std::isfinite (offset) || offset < 0.0)
        return result;
    if (! positiveFinite (swell.clipLength) || ! positiveFinite (swell.length) || swell.clipLength > swell.length)
        return result;

    // Sizes stay double until they are checked, since casting an out-of-range value to int is
    // undefined. At 44100 Hz with 2 seconds per bar, no offset, clipLength 0.5 and sourceAt 3, bar
    // is 88200, sourceSamples 44100 and start 176400.
    const auto sourceLength = static_cast<double> (source->getNumSamples());
    const auto bar = roundedSize (rate * secondsPerBar);
    const auto sourceSamples = roundedSize (swell.clipLength * secondsPerBar * rate);
    const auto outputSamples = roundedSize (swell.length * secondsPerBar * rate);
    const auto start = roundedSize (rate * (offset + secondsPerBar * (swell.sourceAt - 1.0)));
    if (! bar || *bar < 1.0 || ! sourceSamples || *sourceSamples < 1.0 || ! outputSamples || *outputSamples < 1.0
        || *outputSamples > kMaxSamples || ! start || *start < 0.0 || *start > sourceLength - 1.0)
        return result;
    // A piece that runs past the source's end is shortened. With 200000 source samples and start
    // 176400, 23600 are taken, and with a bar of 88200 work is 111800.
    const double taken = std::min (*sourceSamples, sourceLength - *start);
    const double work = taken + *bar;
    if (taken < 1.0 || work > kMaxSamples)
        return result;

    const auto barSamples = static_cast<int> (*bar);
    const auto outSamples = static_cast<int> (*outputSamples);
    const auto startSample = static_cast<int> (*start);
    const auto takenSamples = static_cast<int> (taken);
    const auto workSamples = static_cast<int> (work);
    const int sourceChannels = source->getNumChannels();
    // Mono stays mono; from wider sources only the first two channels are used.
    const int channels = sourceChannels == 1 ? 1 : 2;
    // At 48000 Hz the fade is 240 samples. The cap at half a bar keeps the two ramps from
    // overlapping in very short bars.
    const auto fade = static_cast<int> (std::clamp (std::round (rate * kFadeSeconds), 0.0, static_cast<double> (barSamples / 2)));

    result.audio.setSize (channels, outSamples);
    // setSize doesn't zero the samples by default, and the loop below fills only the first written
    // ones.
    result.audio.clear();
    juce::AudioBuffer<float> working (1, workSamples);
    const int written = std::min (barSamples, outSamples);

    for (int c = 0; c < channels; ++c)
    {
        if (isSet (cancel))
            return cancelledResult (std::move (result));

        // The piece followed by one bar of silence into which its reverb tail rings out.
        working.clear();
        working.copyFrom (0, 0, *source, std::min (c, sourceChannels - 1), startSample, takenSamples);

        // A new reverb for each channel keeps the tail of one from leaking into the next.
        juce::dsp::Reverb reverb;
        reverb.setEnabled (true);
        reverb.setParameters (swellReverb());
        reverb.prepare ({ rate, static_cast<juce::uint32> (kBlock), 1 });
        reverb.reset();

        for (int pos = 0; pos < workSamples; pos += kBlock)
        {
            if (isSet (cancel))
                return cancelledResult (std::move (result));
            // The last block may be shorter. The reverb keeps its state between blocks, so the
            // tail runs on without a break.
            const int n = std::min (kBlock, workSamples - pos);
            juce::dsp::AudioBlock<float> block (working.getArrayOfWritePointers(), 1, static_cast<std::size_t> (pos), static_cast<std::size_t> (n));
            reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        const float* wet = working.getReadPointer (0);
        float* out = result.audio.getWritePointer (c);
        // j = 0 reads the last wet sample of the bar and j = barSamples - 1 the first, so the
        // dying tail becomes a rise. The working buffer is longer than a bar, so the read stays
        // inside it.
        for (int j = 0; j < written; ++j)
            out[j] = wet[barSamples - 1 - j] * kSwellGain * edgeGain (j, barSamples, fade);
    }

    result.ok = true;
    return result;
}

Result renderReader (juce::AudioFormatReader& reader, const Input& input, const kestro::gestures::Swell& swell, const CancelFlag& cancel)
{
    // The reader's own rate is used; the source and sampleRate of input are not read.
    const double rate = reader.sampleRate;
    Result result = emptyResult (rate, swell);
    if (isSet (cancel))
    {
        result.cancelled = true;
        return result;
    }

    const double secondsPerBar = input.secondsPerBar;
    const double offset = input.offsetSeconds;
    if (! (rate > 0.0) || reader.lengthInSamples < 1 || ! positiveFinite (secondsPerBar) || ! std::isfinite (offset) || offset < 0.0
        || ! positiveFinite (swell.clipLength))
        return result;

    // Despite its name this is a position in samples. It is checked as a double before the cast to
    // a 64-bit integer.
    const double startTime = (offset + (swell.sourceAt - 1.0) * secondsPerBar) * rate;
    if (! std::isfinite (startTime) || startTime < 0.0 || startTime > kSizeBound)
        return result;
    const double count = rate * (secondsPerBar * swell.clipLength);
    if (! std::isfinite (count) || ! (count > 0.0) || count > kMaxSamples)
        return result;

    const double first = std::round (startTime);
    if (first >= static_cast<double> (reader.lengthInSamples))
        return result;
    const auto firstSample = static_cast<juce::int64> (first);
    // A stretch reaching past the file's end is cut there. A count below half a sample rounds to 0
    // and is refused.
    const auto n = static_cast<int> (std::min (reader.lengthInSamples - firstSample, static_cast<juce::int64> (std::round (count))));
    if (n <= 0)
        return result;

    juce::AudioBuffer<float> span (reader.numChannels == 1 ? 1 : 2, n);
    if (! reader.read (&span, 0, n, firstSample, true, true))
        return result;

    auto fromSpan = swell;
    // The span already begins at the swell's source position, so bar 1 with offset 0 makes render
    // start at sample 0. endAt and the lengths stay as they were, so the swell is placed as asked.
    fromSpan.sourceAt = 1.0;
    return render ({ &span, rate, secondsPerBar, 0.0 }, fromSpan, cancel);
}

// Samples are added one to one without resampling, so timing and destination must be at the
// swell's own rate.
bool place (const Result& result, const Timing& timing, juce::AudioBuffer<float>& destination)
{
    if (! placeable (result, timing) || destination.getNumChannels() < 1 || destination.getNumSamples() < 1)
        return false;
    const auto span = overlap (placedEnd (result, timing), result.audio.getNumSamples(), destination.getNumSamples());
    if (! span)
        return false;
    // Destination channels beyond the swell's get its last channel, so a mono swell sounds in all
    // of them.
    const int last = result.audio.getNumChannels() - 1;
    for (int d = 0; d < destination.getNumChannels(); ++d)
        destination.addFrom (d, static_cast<int> (span->destination), result.audio, std::min (d, last), static_cast<int> (span->source),
                             static_cast<int> (span->count));
    return true;
}

// Takes the swell's first channel only; placeDownmixedResampled is the one that mixes the
// channels.
bool place (const Result& result, const Timing& timing, std::vector<float>& destination)
{
    if (! placeable (result, timing) || destination.empty())
        return false;
    const auto span = overlap (placedEnd (result, timing), result.audio.getNumSamples(), static_cast<std::int64_t> (destination.size()));
    if (! span)
        return false;
    const float* in = result.audio.getReadPointer (0, static_cast<int> (span->source));
    float* out = destination.data() + span->destination;
    for (std::int64_t k = 0; k < span->count; ++k)
        out[k] += in[k];
    return true;
}

// The resampling call takes no target rate, so a targetRate other than 22050 is refused. timing
// must be in samples at that rate.
bool placeDownmixedResampled (const Result& result, const Timing& timing, double targetRate, std::vector<float>& mix)
{
    const int length = result.audio.getNumSamples();
    if (! result.ok || ! positiveFinite (result.sampleRate) || ! positiveFinite (targetRate) || length < 1
        || ! positiveFinite (timing.samplesPerBar) || ! std::isfinite (result.endAt) || mix.empty()
        || std::abs (targetRate - kAnalysisRate) > kRateTolerance)
        return false;

    std::vector<std::vector<double>> channels;
    channels.reserve (static_cast<std::size_t> (result.audio.getNumChannels()));
    for (int c = 0; c < result.audio.getNumChannels(); ++c)
    {
        const float* x = result.audio.getReadPointer (c);
        channels.push_back (decoder::resampleSinc (std::vector<double> (x, x + length), result.sampleRate, nullptr));
    }
    const auto mono = decoder::mixToMono (channels);

    const double end = std::round ((result.endAt - 1.0) * timing.samplesPerBar + timing.offsetSamples);
    // The overlap uses the resampled length, not that of result.audio, as the swell has a
    // different number of samples after conversion. A non-finite offset is refused here too.
    const auto span = overlap (end, static_cast<std::int64_t> (mono.size()), static_cast<std::int64_t> (mix.size()));
    if (! span)
        return false;
    for (std::int64_t k = 0; k < span->count; ++k)
        mix[static_cast<std::size_t> (span->destination + k)] += mono[static_cast<std::size_t> (span->source + k)];
    return true;
}
} // namespace KesSwellRender
