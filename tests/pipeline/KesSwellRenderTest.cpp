/*
 * Tests the swell render, which takes a short piece of a source, sends it through a reverb,
 * reverses the tail and lets it rise into a given bar position. The expected audio is worked out
 * here directly from JUCE's reverb and compared sample by sample, first for sources in memory and
 * then for the same audio read from a file. Other tests cover refused input, cancelling and very
 * short swells. The last ones use ramps of known numbers to check how a finished swell is added to
 * a mix, clipped at its edges, folded to mono and resampled.
 */
#include "pipeline/KesSwellRender.h"

#include "pipeline/Decoder.h"
#include "readers/KesAudioFormats.h"
#include "readers/KesAudioReader.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TempFolder.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
using kestro::gestures::Swell;

// Channel c holds a click on every beat at 120 bpm (2 s per bar) over a tone of its own pitch.
juce::AudioBuffer<float> clickToneSource (int channels, double rate, double seconds)
{
    const auto n = static_cast<int> (rate * seconds);
    juce::AudioBuffer<float> buffer (channels, n);
    const auto beat = static_cast<int> (rate * 0.5);
    for (int c = 0; c < channels; ++c)
    {
        auto* x = buffer.getWritePointer (c);
        // The first three channels get 220, 440 and 660 Hz, so a swapped or wrongly mixed channel
        // changes the result. The clicks alone would not show it, as they are the same in each
        // channel.
        const double frequency = 220.0 * (c + 1);
        for (int k = 0; k < n; ++k)
        {
            const float click = (k % beat) < 40 ? 0.8f : 0.0f;
            x[k] = click + 0.2f * static_cast<float> (std::sin (2.0 * std::numbers::pi * frequency * k / rate));
        }
    }
    return buffer;
}

// Positions count bars from 1, so with no offset a sourceAt of 1.0 is the first sample of the
// source. At 2 s per bar the default clipLength of 0.25 takes half a second.
Swell swellAt (double sourceAt, double clipLength = 0.25, double endAt = 9.0)
{
    Swell s;
    s.track = 1;
    s.dropBar = 9;
    s.sourceAt = sourceAt;
    s.clipLength = clipLength;
    s.endAt = endAt;
    s.length = 1.0;
    return s;
}

// Tests that do not care about cancelling pass a null flag instead, which the render takes as
// never cancelled.
KesSwellRender::CancelFlag flag (bool set)
{
    return std::make_shared<std::atomic<bool>> (set);
}

// Covers from up to, but not including, to. The two must differ, because the sum is divided by
// their distance.
double rmsOf (const float* x, int from, int to)
{
    double sum = 0.0;
    for (int k = from; k < to; ++k)
        sum += static_cast<double> (x[k]) * x[k];
    return std::sqrt (sum / (to - from));
}

// Samples must be exactly equal, with no tolerance. The shapes are compared first, since the loops
// read both buffers by the sizes of a.
bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int k = 0; k < a.getNumSamples(); ++k)
            if (a.getSample (c, k) != b.getSample (c, k))
                return false;
    return true;
}

// The swell written out from the framework's reverb by the rule it follows: the piece and one bar
// of silence through a fresh reverb in one go, the first bar reversed at half gain, with linear
// ramps of fade samples at both ends.
std::vector<float> expectedSwell (const juce::AudioBuffer<float>& source, int channel, int start, int taken, int bar, double rate, int fade)
{
    // The clear matters beyond the copied piece: the rest must be silence, so that only the
    // reverb's tail sounds there.
    juce::AudioBuffer<float> work (1, taken + bar);
    work.clear();
    work.copyFrom (0, 0, source, channel, start, taken);
    juce::dsp::Reverb reverb;
    juce::dsp::Reverb::Parameters p;
    p.roomSize = 0.9f;
    p.damping = 0.5f;
    // Fully wet and no dry signal, so the piece itself is not heard in the swell, only its reverb.
    p.wetLevel = 1.0f;
    p.dryLevel = 0.0f;
    p.width = 1.0f;
    p.freezeMode = 0.0f;
    // Parameters go in before prepare. JUCE smooths parameter changes, and preparing afterwards
    // starts the smoothing at these values instead of gliding from the defaults.
    reverb.setParameters (p);
    reverb.prepare ({ rate, 512, 1 });
    reverb.reset();
    juce::dsp::AudioBlock<float> block (work);
    reverb.process (juce::dsp::ProcessContextReplacing<float> (block));

    std::vector<float> out (static_cast<std::size_t> (bar));
    // With a fade of 240 the gain is 0 at j = 0, 0.5 at j = 120 and 1 from j = 240, and it falls
    // back to 0 at the last sample. Reading from bar - 1 - j does the reversing, so the reverb's
    // first sample ends up last. A fade of 0 enters neither branch, which also avoids dividing by
    // it.
    for (int j = 0; j < bar; ++j)
    {
        float g = 1.0f;
        if (j < fade)
            g = static_cast<float> (j) / static_cast<float> (fade);
        else if (bar - 1 - j < fade)
            g = static_cast<float> (bar - 1 - j) / static_cast<float> (fade);
        out[static_cast<std::size_t> (j)] = work.getSample (0, bar - 1 - j) * 0.5f * g;
    }
    return out;
}

TEST (KesSwellRender, RendersOneBarOfReversedReverbWithFiveMillisecondRamps)
{
    struct Case
    {
        double rate;
        int bar;
        int fade;
    };
    // Five milliseconds are 240 samples at 48000 Hz. At 44100 Hz they are 220.5, which is rounded
    // up to 221.
    for (const Case& c : { Case{ 48000.0, 96000, 240 }, Case{ 44100.0, 88200, 221 } })
    {
        SCOPED_TRACE (c.rate);
        const auto source = clickToneSource (2, c.rate, 10.0);
        const auto swell = swellAt (3.5, 0.25, 9.5);
        // The input holds the source, its rate, the seconds per bar and the second at which bar
        // one begins.
        const auto result = KesSwellRender::render ({ &source, c.rate, 2.0, 0.25 }, swell, flag (false));

        ASSERT_TRUE (result.ok);
        EXPECT_FALSE (result.cancelled);
        EXPECT_EQ (result.sampleRate, c.rate);
        EXPECT_EQ (result.endAt, 9.5);
        EXPECT_EQ (result.lengthBars, 1.0);
        ASSERT_EQ (result.audio.getNumChannels(), 2);
        ASSERT_EQ (result.audio.getNumSamples(), c.bar);

        // Bar 3.5 lies 2.5 bars after bar one, so the piece starts 0.25 + 5 = 5.25 s into the
        // source. At 48000 Hz that is sample 252000, and a quarter of a bar takes 24000 samples.
        const auto start = static_cast<int> (std::lround (c.rate * (0.25 + 2.0 * 2.5)));
        const auto taken = static_cast<int> (std::lround (0.25 * 2.0 * c.rate));
        // Each channel is expected to go through a mono reverb of its own. One stereo reverb would
        // let the channels leak into each other and fail the comparison.
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto expected = expectedSwell (source, ch, start, taken, c.bar, c.rate, c.fade);
            for (int j = 0; j < c.bar; ++j)
                ASSERT_EQ (result.audio.getSample (ch, j), expected[static_cast<std::size_t> (j)]) << "channel " << ch << " sample " << j;
        }
    }
}

TEST (KesSwellRender, MonoSwellRisesIntoItsEnd)
{
    constexpr double rate = 22050.0;
    const auto source = clickToneSource (1, rate, 8.0);
    const auto result = KesSwellRender::render ({ &source, rate, 2.0, 0.0 }, swellAt (2.0), nullptr);

    ASSERT_TRUE (result.ok);
    ASSERT_EQ (result.audio.getNumChannels(), 1);
    const int n = result.audio.getNumSamples();
    ASSERT_EQ (n, 44100);
    const float* x = result.audio.getReadPointer (0);
    // Both ends are exactly zero because the ramps start and finish at a gain of 0, so the swell
    // enters and leaves without a click.
    EXPECT_EQ (x[0], 0.0f);
    EXPECT_EQ (x[n - 1], 0.0f);
    // The reversed tail: each quarter is louder than the one before it.
    double previous = 0.0;
    // Quarters of 11025 samples. As previous starts at 0, the first quarter must also hold some
    // sound.
    for (int q = 0; q < 4; ++q)
    {
        const double level = rmsOf (x, q * n / 4, (q + 1) * n / 4);
        EXPECT_GT (level, previous) << "quarter " << q;
        previous = level;
    }
}

TEST (KesSwellRender, UsesTheFirstTwoOfManyChannels)
{
    constexpr double rate = 22050.0;
    const auto wide = clickToneSource (3, rate, 6.0);
    juce::AudioBuffer<float> stereo (2, wide.getNumSamples());
    stereo.copyFrom (0, 0, wide, 0, 0, wide.getNumSamples());
    stereo.copyFrom (1, 0, wide, 1, 0, wide.getNumSamples());

    // The third channel of the wide source has a pitch of its own, so the results could not be
    // equal if it were folded into either output.
    const auto fromWide = KesSwellRender::render ({ &wide, rate, 2.0, 0.0 }, swellAt (1.5), nullptr);
    const auto fromStereo = KesSwellRender::render ({ &stereo, rate, 2.0, 0.0 }, swellAt (1.5), nullptr);
    ASSERT_TRUE (fromWide.ok);
    EXPECT_TRUE (sameAudio (fromWide.audio, fromStereo.audio));
}

TEST (KesSwellRender, RefusesInvalidInputWithoutAudio)
{
    constexpr double rate = 22050.0;
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan ("");
    const auto source = clickToneSource (2, rate, 4.0); // two bars of 2 s
    const juce::AudioBuffer<float> empty;
    const juce::AudioBuffer<float> noChannels (0, 100);

    struct Case
    {
        const char* what;
        KesSwellRender::Input input;
        Swell swell;
    };
    // Sets the swell's own length as well, which swellAt fixes at one bar.
    auto withClip = [] (double clipLength, double length)
    {
        auto s = swellAt (1.0, clipLength);
        s.length = length;
        return s;
    };
    // Each row spoils one value and keeps the rest valid, so a refusal points to that value. The
    // source spans bars 1 to 3: a start at 3.0 is sample 88200, one past the last, and 0.5 lies a
    // second before the first. A length of 1.0e5 bars would need 4.41e9 samples, too many for an
    // int, while a bar of 1.0e-5 s is 0.22 samples and rounds to 0.
    const Case cases[] = {
        { "null source", { nullptr, rate, 2.0, 0.0 }, swellAt (1.0) },
        { "empty source", { &empty, rate, 2.0, 0.0 }, swellAt (1.0) },
        { "no channels", { &noChannels, rate, 2.0, 0.0 }, swellAt (1.0) },
        { "zero rate", { &source, 0.0, 2.0, 0.0 }, swellAt (1.0) },
        { "NaN rate", { &source, nan, 2.0, 0.0 }, swellAt (1.0) },
        { "zero bar", { &source, rate, 0.0, 0.0 }, swellAt (1.0) },
        { "infinite bar", { &source, rate, inf, 0.0 }, swellAt (1.0) },
        { "negative offset", { &source, rate, 2.0, -0.1 }, swellAt (1.0) },
        { "NaN offset", { &source, rate, 2.0, nan }, swellAt (1.0) },
        { "zero clip", { &source, rate, 2.0, 0.0 }, withClip (0.0, 1.0) },
        { "clip above length", { &source, rate, 2.0, 0.0 }, withClip (1.5, 1.0) },
        { "zero length", { &source, rate, 2.0, 0.0 }, withClip (0.25, 0.0) },
        { "start at the end", { &source, rate, 2.0, 0.0 }, swellAt (3.0) },
        { "start beyond the end", { &source, rate, 2.0, 0.0 }, swellAt (40.0) },
        { "start before the first sample", { &source, rate, 2.0, 0.0 }, swellAt (0.5) },
        { "NaN start", { &source, rate, 2.0, 0.0 }, swellAt (nan) },
        { "output beyond 2^31 - 1 samples", { &source, rate, 2.0, 0.0 }, withClip (0.25, 1.0e5) },
        { "bar rounds to nothing", { &source, rate, 1.0e-5, 0.0 }, swellAt (1.0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = KesSwellRender::render (c.input, c.swell, flag (false));
        EXPECT_FALSE (result.ok);
        // A refusal must not look like a cancelled render, which a caller may want to treat
        // differently.
        EXPECT_FALSE (result.cancelled);
        EXPECT_EQ (result.audio.getNumSamples(), 0);
        EXPECT_EQ (result.endAt, c.swell.endAt);
        // NaN is not equal even to itself, so the rate handed through cannot be compared in that
        // case.
        if (! std::isnan (c.input.sampleRate))
        {
            EXPECT_EQ (result.sampleRate, c.input.sampleRate);
        }
    }

    // The last source sample is still a valid start: one sample of source rings out.
    const auto last = KesSwellRender::render ({ &source, rate, 2.0, 0.0 }, swellAt (3.0 - 1.0 / (2.0 * rate)), nullptr);
    // At 2 s per bar one sample is 1 / (2 * rate) bars, so this start is sample 88199. The quarter
    // bar asked for is cut to what the source still has and is not refused.
    EXPECT_TRUE (last.ok);
}

TEST (KesSwellRender, BarOfOneSampleHasNoRamp)
{
    juce::AudioBuffer<float> source (1, 8);
    source.clear();
    source.setSample (0, 0, 1.0f);
    // 1000 Hz at 1 ms per bar: one sample per bar, a fade of 5 samples clamped to 0.
    auto swell = swellAt (1.0, 1.0);
    const auto result = KesSwellRender::render ({ &source, 1000.0, 0.001, 0.0 }, swell, nullptr);
    ASSERT_TRUE (result.ok);
    ASSERT_EQ (result.audio.getNumSamples(), 1);
    // A fade left at 5 would put this single sample at the foot of the ramp and silence it, so the
    // expected value uses a fade of 0.
    EXPECT_EQ (result.audio.getSample (0, 0), expectedSwell (source, 0, 0, 1, 1, 1000.0, 0)[0]);
}

TEST (KesSwellRender, SwellShorterThanABarKeepsItsOwnLength)
{
    // Outside what the gesture builder makes, but the render must stay inside its result: half a
    // bar holds the first half of the full swell.
    constexpr double rate = 22050.0;
    const auto source = clickToneSource (1, rate, 8.0);
    auto half = swellAt (2.0, 0.25);
    // Still at least as long as the clip of 0.25 bars, so the swell is valid.
    half.length = 0.5;
    const auto shortSwell = KesSwellRender::render ({ &source, rate, 2.0, 0.0 }, half, nullptr);
    const auto full = KesSwellRender::render ({ &source, rate, 2.0, 0.0 }, swellAt (2.0, 0.25), nullptr);
    ASSERT_TRUE (shortSwell.ok);
    ASSERT_EQ (shortSwell.audio.getNumSamples(), 22050);
    EXPECT_EQ (shortSwell.lengthBars, 0.5);
    // Equality up to the last sample means that the short swell is cut from the full one without a
    // closing ramp at the cut.
    for (int j = 0; j < 22050; ++j)
        ASSERT_EQ (shortSwell.audio.getSample (0, j), full.audio.getSample (0, j)) << j;
}

TEST (KesSwellRender, SetCancelFlagGivesCancelledEmptyResult)
{
    const auto source = clickToneSource (2, 22050.0, 4.0);
    // The input is valid, so only the flag can have stopped this render. The rate is still
    // reported, as it is for refused input.
    const auto result = KesSwellRender::render ({ &source, 22050.0, 2.0, 0.0 }, swellAt (1.0), flag (true));
    EXPECT_TRUE (result.cancelled);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.audio.getNumSamples(), 0);
    EXPECT_EQ (result.sampleRate, 22050.0);
}

// Writes a buffer to a WAV file in a folder of its own and opens readers on it. A reader should be
// declared after this object, so that it closes the file before the folder goes away.
struct SourceFile
{
    // Must stay ahead of file, because members are initialised in the order of declaration and the
    // constructor asks temp for the file's path.
    kestro::test::TempFolder temp;
    juce::File file;
    juce::AudioFormatManager formats;

    SourceFile (const juce::AudioBuffer<float>& audio, double rate)
        : file (temp.file ("source.wav"))
    {
        std::vector<kestro::test::Signal> channels;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            channels.emplace_back (audio.getReadPointer (c), audio.getReadPointer (c) + audio.getNumSamples());
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor,
        // so a failed write is only recorded here and the constructor goes on.
        EXPECT_TRUE (kestro::test::writeAudioFile (file, channels, { kestro::test::AudioFileKind::wav, rate, 32 }));
        KesAudioFormats::registerAll (formats);
    }

    std::unique_ptr<juce::AudioFormatReader> open() { return KesAudioReader::open (formats, file); }
};

TEST (KesSwellRender, ReaderRenderMatchesTheInMemoryRender)
{
    constexpr double rate = 44100.0;
    for (int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        const auto source = clickToneSource (channels, rate, 10.0);
        SourceFile src (source, rate);
        auto reader = src.open();
        ASSERT_NE (reader, nullptr);

        const auto swell = swellAt (3.5, 0.25, 9.5);
        // The source is null and the rate 0.0, both of which the in-memory render refuses. Here
        // they come from the reader, and only the bar length and the offset are taken from the
        // input.
        const auto fromFile = KesSwellRender::renderReader (*reader, { nullptr, 0.0, 2.0, 0.25 }, swell, nullptr);
        const auto fromMemory = KesSwellRender::render ({ &source, rate, 2.0, 0.25 }, swell, nullptr);
        ASSERT_TRUE (fromFile.ok);
        EXPECT_EQ (fromFile.sampleRate, rate);
        EXPECT_EQ (fromFile.endAt, 9.5);
        EXPECT_EQ (fromFile.audio.getNumChannels(), channels);
        // An exact comparison, so the file must give the samples back unchanged. This is why it is
        // written with 32 bits and not fewer.
        EXPECT_TRUE (sameAudio (fromFile.audio, fromMemory.audio));
    }
}

TEST (KesSwellRender, ReaderRefusesStartsOutsideTheFileAndSetCancel)
{
    constexpr double rate = 22050.0;
    const auto source = clickToneSource (2, rate, 4.0);
    SourceFile src (source, rate);
    auto reader = src.open();
    ASSERT_NE (reader, nullptr);

    // The file spans bars 1 to 3, so these starts lie exactly at its end, well beyond it and
    // before its first sample.
    for (double sourceAt : { 3.0, 7.0, 0.5 })
    {
        SCOPED_TRACE (sourceAt);
        const auto result = KesSwellRender::renderReader (*reader, { nullptr, 0.0, 2.0, 0.0 }, swellAt (sourceAt), nullptr);
        EXPECT_FALSE (result.ok);
        EXPECT_FALSE (result.cancelled);
        // The rate comes from the reader even when the render is refused, not from the 0.0 in the
        // input.
        EXPECT_EQ (result.sampleRate, rate);
    }
    const auto cancelled = KesSwellRender::renderReader (*reader, { nullptr, 0.0, 2.0, 0.0 }, swellAt (1.0), flag (true));
    EXPECT_TRUE (cancelled.cancelled);
    EXPECT_EQ (cancelled.audio.getNumSamples(), 0);
}

// A finished swell of the given channels whose sample k is k + 1 (channel c adds 1000 c).
KesSwellRender::Result rampSwell (int channels, int length, double endAt, double rate = 22050.0)
{
    KesSwellRender::Result r;
    r.ok = true;
    r.sampleRate = rate;
    r.endAt = endAt;
    r.lengthBars = 1.0;
    r.audio.setSize (channels, length);
    // Counting from 1 keeps the first sample apart from silence, and whole numbers this small are
    // exact in a float, so tests can compare without a tolerance.
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < length; ++k)
            r.audio.setSample (c, k, static_cast<float> (k + 1 + 1000 * c));
    return r;
}

TEST (KesSwellRender, PlaceEndsWhereEndAtBeginsClippedToTheDestination)
{
    // 100 samples per bar, bar one at sample 20: endAt 2.5 ends at sample 170.
    const KesSwellRender::Timing timing{ 100.0, 20.0 };
    struct Case
    {
        const char* what;
        int resultChannels;
        double endAt;
        int destinationLength;
        bool added;
        int firstSample; // first destination sample written
        int firstValue; // the swell sample (1-based) found there
    };
    // The swells are 50 samples long. Ending at 170, the first covers 120 to 169. Ending at 40,
    // the second begins at -10, so its first 10 samples are lost and sample 0 receives the value
    // 11. With a destination of 150 samples only the values 1 to 30 fit, and an end at bar 5.0 is
    // sample 420, so that swell begins at 370, past the 300 available.
    const Case cases[] = {
        { "inside", 1, 2.5, 300, true, 120, 1 },
        { "begins before the start", 1, 1.2, 300, true, 0, 11 }, // ends at 40
        { "ends past the end", 2, 2.5, 150, true, 120, 1 },
        { "entirely before", 1, 0.7, 300, false, 0, 0 }, // ends at -10
        { "entirely after", 1, 5.0, 300, false, 0, 0 },
        { "non-finite end", 1, std::nan (""), 300, false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto swell = rampSwell (c.resultChannels, 50, c.endAt);
        juce::AudioBuffer<float> destination (2, c.destinationLength);
        destination.clear();
        EXPECT_EQ (KesSwellRender::place (swell, timing, destination), c.added);
        for (int d = 0; d < 2; ++d)
        {
            // A mono swell goes to both destination channels unchanged. A stereo one keeps its
            // channels apart, so channel 1 must show values above 1000.
            const int channelOffset = c.resultChannels == 1 ? 0 : 1000 * d;
            for (int k = 0; k < c.destinationLength; ++k)
            {
                // Works back from a destination sample to the value it should hold: in the first
                // case sample 130 gives 130 - 120 + 1 = 11. Anything above 50 lies past the
                // swell's end.
                const int swellIndex = k - c.firstSample + c.firstValue;
                const bool inside = c.added && k >= c.firstSample && swellIndex <= 50;
                const float expected = inside ? static_cast<float> (swellIndex + channelOffset) : 0.0f;
                ASSERT_EQ (destination.getSample (d, k), expected) << "channel " << d << " sample " << k;
            }
        }
    }
}

TEST (KesSwellRender, PlaceAddsIntoWhatIsThereAndRefusesBadTiming)
{
    const auto swell = rampSwell (2, 10, 2.0);
    juce::AudioBuffer<float> destination (1, 20);
    destination.clear();
    destination.setSample (0, 5, 0.5f);
    ASSERT_TRUE (KesSwellRender::place (swell, { 10.0, 0.0 }, destination)); // samples 0..9
    // The 0.5 already there plus the swell's sixth value, 6. With one destination channel the
    // swell's second channel is left out, as its values would bring this above 1000.
    EXPECT_EQ (destination.getSample (0, 5), 6.5f);
    EXPECT_EQ (destination.getSample (0, 10), 0.0f);

    auto notOk = rampSwell (1, 10, 2.0);
    // The audio and its position are still usable, so the cleared ok alone must cause the refusal.
    notOk.ok = false;
    EXPECT_FALSE (KesSwellRender::place (notOk, { 10.0, 0.0 }, destination));
    EXPECT_FALSE (KesSwellRender::place (swell, { 0.0, 0.0 }, destination));
    EXPECT_FALSE (KesSwellRender::place (swell, { 10.0, std::numeric_limits<double>::infinity() }, destination));
    juce::AudioBuffer<float> none;
    EXPECT_FALSE (KesSwellRender::place (swell, { 10.0, 0.0 }, none));

    std::vector<float> mono (20, 0.0f);
    // Bar one now begins at sample 5, so an endAt of 2.0 ends at sample 15. Samples 4 and 15 below
    // are the neighbours that must stay silent.
    ASSERT_TRUE (KesSwellRender::place (swell, { 10.0, 5.0 }, mono)); // samples 5..14, channel 0 only
    EXPECT_EQ (mono[4], 0.0f);
    EXPECT_EQ (mono[5], 1.0f);
    EXPECT_EQ (mono[14], 10.0f);
    EXPECT_EQ (mono[15], 0.0f);
}

TEST (KesSwellRender, PlaceDownmixedResampledAveragesTheChannelsAt22050)
{
    // Channels of +0.5 and -0.25 at 44100 Hz fold to about 0.125 once resampled.
    KesSwellRender::Result swell;
    swell.ok = true;
    swell.sampleRate = 44100.0;
    swell.endAt = 4.0;
    swell.audio.setSize (2, 4410);
    swell.audio.clear();
    for (int k = 0; k < 4410; ++k)
    {
        swell.audio.setSample (0, k, 0.5f);
        swell.audio.setSample (1, k, -0.25f);
    }
    // Takes the length from the resampler itself instead of assuming exactly half of 4410. The
    // values fed in do not matter here, only how many there are.
    const auto resampledLength = decoder::resampleSinc (std::vector<double> (4410, 0.5), 44100.0, nullptr).size();
    ASSERT_GT (resampledLength, 0u);

    // 1000 samples per bar from sample 100: the swell ends at 3100.
    std::vector<float> mix (4000, 0.0f);
    ASSERT_TRUE (KesSwellRender::placeDownmixedResampled (swell, { 1000.0, 100.0 }, 22050.0, mix));
    ASSERT_LT (resampledLength, 3100u);
    // The swell is lined up by its end, so its first sample follows from the resampled length and
    // not from the length at 44100 Hz.
    const auto first = 3100 - resampledLength;
    for (std::size_t k = 0; k < mix.size(); ++k)
    {
        if (k < first || k >= 3100)
        {
            ASSERT_EQ (mix[k], 0.0f) << k;
        }
    }
    // The mean of 0.5 and -0.25 is 0.125. It is read in the middle because the resampling filter
    // also reaches into the silence around the swell and distorts the values near both ends.
    EXPECT_NEAR (mix[first + resampledLength / 2], 0.125f, 1e-3);
    // Sound in the last sample before 3100 shows that the swell reaches its end position and does
    // not stop early.
    EXPECT_NE (mix[3099], 0.0f);

    // The refusals below share this buffer, and the check after the first one makes sure that a
    // refused mix is not written to.
    std::vector<float> untouched (3000, 0.0f);
    EXPECT_FALSE (KesSwellRender::placeDownmixedResampled (swell, { 1000.0, 100.0 }, 44100.0, untouched));
    EXPECT_EQ (untouched, std::vector<float> (3000, 0.0f));
    // Even a millionth of a hertz off is refused, so the mix rate is matched exactly. A caller has
    // to pass 22050.0 itself and not a value that was computed to be near it.
    EXPECT_FALSE (KesSwellRender::placeDownmixedResampled (swell, { 1000.0, 100.0 }, 22050.0 + 1e-6, untouched));
    // The rate is right this time, but bar one begins at sample 10000000, far past the 3000
    // samples, so nothing is added and the result is false.
    EXPECT_FALSE (KesSwellRender::placeDownmixedResampled (swell, { 1000.0, 1.0e7 }, 22050.0, untouched));
    std::vector<float> empty;
    // A mix without samples has no room for any part of the swell, so it is reported as not added.
    EXPECT_FALSE (KesSwellRender::placeDownmixedResampled (swell, { 1000.0, 100.0 }, 22050.0, empty));
}
} // namespace
