/*
 * Checks the rendering of roll pieces and filter sweeps into audio, for mono vectors and for
 * multichannel buffers. Tests build a small Gestures value and a Timing that says how many samples
 * a bar has and where bar 1 falls, render onto a known signal, then compare samples, peaks and the
 * returned count. Ramps are the source where the origin of a sample matters, sines where the gain
 * of a filter does. Sources for pieces are a vector, a WAV file or MemoryReader, and CancelAfter
 * stops a render at a chosen block.
 */
#include "pipeline/KesGestureRender.h"

#include "core/SweepFilter.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/FilterResponse.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
using KesGestureRender::Timing;
using kestro::gestures::Gestures;
using kestro::gestures::Piece;
using kestro::gestures::Sweep;
using kestro::gestures::SweepKind;
using kestro::gestures::SweepLane;
using Signal = std::vector<float>;

// A Piece is written as track, target bar, source bar, length in bars and gain: { 1, 3.0, 2.0,
// 0.5, 1.0f } adds half a bar from source bar 2 at bar 3 of track 1.
Gestures withPieces (std::vector<Piece> pieces)
{
    Gestures g;
    g.pieces = std::move (pieces);
    return g;
}

// Sample i holds i: a copied sample says where it came from (exact up to 2^24).
Signal ramp (std::size_t n)
{
    Signal s (n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<float> (i);
    return s;
}

// Full-scale sine that starts at phase zero. The phase is worked out in double from the index and
// not accumulated, so long signals do not drift.
Signal sine (double frequency, double sampleRate, std::size_t n)
{
    Signal s (n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<float> (std::sin (2.0 * std::numbers::pi * frequency * static_cast<double> (i) / sampleRate));
    return s;
}

// Largest absolute sample from `from` up to but not including `to`; an empty range gives 0. The
// indices are not checked, so `to` must not pass the end of the signal.
double peakBetween (const Signal& s, std::size_t from, std::size_t to)
{
    double peak = 0.0;
    for (auto i = from; i < to; ++i)
        peak = std::max (peak, static_cast<double> (std::abs (s[i])));
    return peak;
}

/** Counts its calls and reports a cancel from call `from` on (0: never). */
struct CancelAfter
{
    int from = 0;
    // Goes up even when `from` is 0, so a test can count how often a render asked.
    int calls = 0;
    // The callback points back to this object, which must outlive the render. Calls count from 1:
    // with `from` at 4 the first three return false, the fourth and later ones true.
    KesGestureRender::Cancel callback()
    {
        return [this]
        {
            ++calls;
            return from > 0 && calls >= from;
        };
    }
};

// ---------------------------------------------------------------- roll pieces, mono

TEST (KesGestureRender, APieceIsAddedAtItsBarFromItsSourceBarWithFades)
{
    // Bars of 1000 samples with bar 1 at sample 100 in both signals: bar 3 starts at 2100, source bar 2 at 1100.
    const Timing timing{ 1000.0, 100.0, 100.0, 22050.0 };
    const auto source = ramp (10000);
    // A level of 0.25 instead of silence shows that the piece is added to what is there and does
    // not replace it.
    Signal target (10000, 0.25f);
    // The second piece belongs to track 0 and would land at sample 4100, so rendering track 1 must
    // pass it over.
    const auto gestures = withPieces ({ { 1, 3.0, 2.0, 0.5, 1.0f }, { 0, 5.0, 2.0, 0.5, 1.0f } });

    EXPECT_EQ (KesGestureRender::addPiecesMono (gestures, 1, source, timing, target), 1);
    // Half a bar is 500 samples, so the piece fills 2100 to 2599 and these two neighbours stay as
    // they were.
    EXPECT_EQ (target[2099], 0.25f);
    EXPECT_EQ (target[2600], 0.25f);
    EXPECT_EQ (target[4100], 0.25f); // the other track's piece is not added
    // 110 samples of fade at 22050 Hz: the first sample at 1/110, full level from sample 109 to 390.
    EXPECT_FLOAT_EQ (target[2100], 0.25f + 1100.0f / 110.0f);
    // Sample 50 of the piece: the source gives 1100 + 50 and the fade, which counts from 1, gives
    // 51/110.
    EXPECT_FLOAT_EQ (target[2150], 0.25f + 1150.0f * 51.0f / 110.0f);
    EXPECT_EQ (target[2209], 0.25f + 1209.0f);
    EXPECT_EQ (target[2350], 0.25f + 1350.0f);
    // Sample 390 of 500 is the last at full level: (500 - 390) / 110 is still 1, and from 391 on
    // the fade-out falls to 1/110 at sample 499.
    EXPECT_EQ (target[2490], 0.25f + 1490.0f);
    EXPECT_FLOAT_EQ (target[2599], 0.25f + 1599.0f / 110.0f);
}

TEST (KesGestureRender, AShortPieceFadesHalfwayInAndHalfwayOut)
{
    // 150 samples: fades of 75 each way and no flat part.
    const Timing timing{ 1500.0, 0.0, 0.0, 22050.0 };
    // With a source of ones the target shows the gain times the fade directly.
    const Signal source (3000, 1.0f);
    Signal target (3000, 0.0f);
    EXPECT_EQ (KesGestureRender::addPiecesMono (withPieces ({ { 0, 1.0, 1.0, 0.1, 0.5f } }), 0, source, timing, target), 1);
    for (int i = 0; i < 150; ++i)
    {
        SCOPED_TRACE (i);
        // Two full fades of 110 samples would need 220, more than the piece has, so each takes
        // half. The height runs from 1/75 at sample 0 to 1 at 74 and 75, then back to 1/75 at 149.
        const double h = i < 75 ? (i + 1) / 75.0 : (150 - i) / 75.0;
        EXPECT_FLOAT_EQ (target[static_cast<std::size_t> (i)], static_cast<float> (0.5 * h));
    }
    EXPECT_EQ (std::count (target.begin(), target.end(), 0.5f), 2); // samples 74 and 75 only
    EXPECT_EQ (target[150], 0.0f);
}

TEST (KesGestureRender, PiecesOutsideTheSignalsOrWithoutLengthAreSkipped)
{
    struct Case
    {
        const char* what;
        Timing timing;
        Piece piece;
    };
    // With 1000 samples a bar and no offset, bar 0.5 lies at -500, a length of 0.0004 bars is 0.4
    // samples and rounds to 0, and bar 5 starts at 4000, one past the last index of both signals.
    const Case cases[] = {
        { "starts before bar 1", { 1000.0, 0.0, 0.0, 22050.0 }, { 0, 0.5, 1.0, 0.25, 1.0f } },
        { "cut before bar 1", { 1000.0, 0.0, 0.0, 22050.0 }, { 0, 2.0, 0.5, 0.25, 1.0f } },
        { "no length", { 1000.0, 0.0, 0.0, 22050.0 }, { 0, 2.0, 1.0, 0.0, 1.0f } },
        { "negative length", { 1000.0, 0.0, 0.0, 22050.0 }, { 0, 2.0, 1.0, -1.0, 1.0f } },
        { "under one sample", { 1000.0, 0.0, 0.0, 22050.0 }, { 0, 2.0, 1.0, 0.0004, 1.0f } },
        { "after the target", { 1000.0, 0.0, 0.0, 22050.0 }, { 0, 5.0, 1.0, 0.5, 1.0f } },
        { "after the source", { 1000.0, 0.0, 0.0, 22050.0 }, { 0, 1.0, 5.0, 0.5, 1.0f } },
        { "no bar length", { 0.0, 0.0, 0.0, 22050.0 }, { 0, 2.0, 1.0, 0.5, 1.0f } },
        { "not a position", { 1000.0, 0.0, 0.0, 22050.0 }, { 0, std::nan (""), 1.0, 0.5, 1.0f } },
    };
    const auto source = ramp (4000);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Signal target (4000, 0.0f);
        // A skipped piece must neither be counted nor touch the target, so both are checked.
        EXPECT_EQ (KesGestureRender::addPiecesMono (withPieces ({ c.piece }), 0, source, c.timing, target), 0);
        EXPECT_EQ (std::count (target.begin(), target.end(), 0.0f), 4000);
    }
}

TEST (KesGestureRender, PiecePositionsRoundHalvesAwayFromZeroAndStopAtTheShorterSignal)
{
    // 1001 samples a bar: bar 1.5 starts at 500.5, which rounds to 501.
    const Timing timing{ 1001.0, 0.0, 0.0, 22050.0 };
    // The piece asks for 1001 samples from 501 on, but the source has only 501 to 799, which is
    // 299 samples. Source and target bar are the same, so each target index meets the source
    // sample of that index.
    const auto source = ramp (800);
    Signal target (2000, 0.0f);
    EXPECT_EQ (KesGestureRender::addPiecesMono (withPieces ({ { 0, 1.5, 1.5, 1.0, 1.0f } }), 0, source, timing, target), 1);
    // Rounding the half to the even neighbour would start the piece at 500 and leave 500/110 here.
    EXPECT_EQ (target[500], 0.0f);
    EXPECT_FLOAT_EQ (target[501], 501.0f / 110.0f);
    // The source ends after 299 samples: the piece ends there with its fade-out.
    EXPECT_FLOAT_EQ (target[501 + 298], 799.0f / 110.0f);
    EXPECT_EQ (target[501 + 299], 0.0f);
    // Sample 150 of 299 is past the fade-in and has 149 samples left, more than the 110 of the
    // fade-out, so the ramp comes through unscaled.
    EXPECT_EQ (target[501 + 150], 651.0f);
}

// ---------------------------------------------------------------- roll pieces from a file

/** An in-memory float reader whose reads fail from read number `failFrom` on (0: never). */
class MemoryReader : public juce::AudioFormatReader
{
public:
    // The reader works without a stream, hence the nullptr. The first channel sets the length for
    // all, so no later channel may be shorter than it.
    MemoryReader (std::vector<Signal> channelData, int failFrom)
        : juce::AudioFormatReader (nullptr, "memory")
        , channels (std::move (channelData))
        , failAt (failFrom)
    {
        sampleRate = 44100.0;
        bitsPerSample = 32;
        // With this flag set, JUCE takes the int buffers that readSamples fills as holding the
        // bits of floats.
        usesFloatingPointData = true;
        numChannels = static_cast<unsigned int> (channels.size());
        lengthInSamples = channels.empty() ? 0 : static_cast<juce::int64> (channels[0].size());
    }

    // Frames past the end and channels the data does not have are filled with zeros, and null
    // destinations are passed over, as a caller may not want every channel.
    bool readSamples (int* const* dest, int destChannels, int offset, juce::int64 start, int n) override
    {
        // Reads are counted only when a failure is asked for. The count keeps growing, so once one
        // read fails all later ones do too.
        if (failAt > 0 && ++reads >= failAt)
            return false;
        for (int c = 0; c < destChannels; ++c)
            if (dest[c] != nullptr)
                for (int i = 0; i < n; ++i)
                {
                    const auto at = start + i;
                    const float v = c < static_cast<int> (channels.size()) && at < lengthInSamples ? channels[static_cast<std::size_t> (c)][static_cast<std::size_t> (at)] : 0.0f;
                    // Copies the bits of the float unchanged; an assignment would convert the
                    // value to an integer.
                    std::memcpy (dest[c] + offset + i, &v, sizeof v);
                }
        return true;
    }

private:
    std::vector<Signal> channels;
    int failAt = 0;
    int reads = 0;
};

TEST (KesGestureRender, StereoPiecesReadTheFileAtItsOwnRateAcrossBlocks)
{
    // A stereo float file at 44100 Hz, 2-second bars, the file's bar 1 at 4410 samples, the target's at 0.
    const kestro::test::TempFolder temp;
    const auto file = temp.file ("Vocal.wav");
    // Dividing by 65536, a power of two, keeps every ramp value exact and distinct. The values
    // reach about 3.05, beyond full scale, which a float file can hold.
    auto left = ramp (200000);
    for (auto& v : left)
        v /= 65536.0f;
    Signal right (left.size());
    std::transform (left.begin(), left.end(), right.begin(), [] (float v)
                    { return -v; });
    ASSERT_TRUE (kestro::test::writeAudioFile (file, { left, right }, { kestro::test::AudioFileKind::wav, 44100.0, 32 }));
    juce::WavAudioFormat wav;
    // The reader takes over the released stream; the `true` has the stream deleted if no reader
    // can be made for it.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);

    const Timing timing{ 88200.0, 0.0, 4410.0, 44100.0 };
    // 0.1 bar = 8820 samples, read in three blocks; source bar 3 starts at 2 * 88200 + 4410.
    const auto gestures = withPieces ({ { 0, 2.0, 3.0, 0.1, 0.5f } });
    // First target sample, (2 - 1) * 88200, and first source sample, (3 - 1) * 88200 + 4410.
    const std::size_t t = 88200, s = 180810;
    // One channel more than the file has, to see what fills the surplus one. The piece ends at
    // 97020, inside the 100000 samples.
    juce::AudioBuffer<float> target (3, 100000);
    target.clear();
    CancelAfter never;
    EXPECT_EQ (KesGestureRender::addPiecesStereo (gestures, 0, *reader, timing, target, never.callback()), 1);
    // The callback is asked once for each block and not again after the last one.
    EXPECT_EQ (never.calls, 3);

    // 44100 × 5 ms is 220.5 samples: the fade lasts 221.
    const auto expectAt = [&] (std::size_t i, double h)
    {
        SCOPED_TRACE (i);
        EXPECT_FLOAT_EQ (target.getSample (0, static_cast<int> (t + i)), static_cast<float> (left[s + i] * 0.5 * h));
        EXPECT_FLOAT_EQ (target.getSample (1, static_cast<int> (t + i)), static_cast<float> (right[s + i] * 0.5 * h));
        EXPECT_FLOAT_EQ (target.getSample (2, static_cast<int> (t + i)), static_cast<float> (right[s + i] * 0.5 * h)); // the last file channel
    };
    expectAt (0, 1.0 / 221.0);
    expectAt (219, 220.0 / 221.0);
    expectAt (220, 1.0);
    // Samples 4095 and 4096 check that the source position and the fade carry on without a jump
    // from one block to the next.
    expectAt (4095, 1.0);
    expectAt (4096, 1.0);
    // The last of 8820 samples: the fade-out ends at one step above zero, as the fade-in began.
    expectAt (8819, 1.0 / 221.0);
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ (target.getSample (c, static_cast<int> (t - 1)), 0.0f);
        EXPECT_EQ (target.getSample (c, static_cast<int> (t + 8820)), 0.0f);
    }
}

TEST (KesGestureRender, AMonoFileFillsEveryChannel)
{
    MemoryReader reader ({ ramp (5000) }, 0);
    juce::AudioBuffer<float> target (2, 5000);
    target.clear();
    const Timing timing{ 1000.0, 0.0, 0.0, 44100.0 };
    EXPECT_EQ (KesGestureRender::addPiecesStereo (withPieces ({ { 0, 2.0, 1.0, 1.0, 1.0f } }), 0, reader, timing, target, {}), 1);
    // The piece starts at target sample 1000 and source sample 0, so 1500 takes ramp value 500,
    // clear of the 221-sample fades at both ends.
    EXPECT_EQ (target.getSample (0, 1500), 500.0f);
    EXPECT_EQ (target.getSample (1, 1500), 500.0f);
}

TEST (KesGestureRender, StereoPiecesStopAtACancelOrAFailedRead)
{
    const Timing timing{ 10000.0, 0.0, 0.0, 44100.0 };
    // Two pieces of 8820 samples, three blocks each.
    const auto gestures = withPieces ({ { 0, 1.0, 1.0, 0.882, 1.0f }, { 0, 3.0, 1.0, 0.882, 1.0f } });
    struct Case
    {
        const char* what;
        int cancelFrom;
        int failFrom;
        int pieces;
        bool firstAdded;
        bool firstWhole;
        bool secondAdded;
    };
    // The callback is asked before a block is added, so a cancel at call 4 comes after the three
    // blocks of the first piece and before any of the second. When read 2 fails, the first block
    // is already in the target, so that cut piece still counts as 1.
    const Case cases[] = {
        { "cancel at once", 1, 0, 0, false, false, false },
        { "cancel in the second piece", 4, 0, 1, true, true, false },
        { "first read fails", 0, 1, 0, false, false, false }, // every later read fails too
        { "second block fails", 0, 2, 1, true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MemoryReader reader ({ Signal (20000, 1.0f) }, c.failFrom);
        juce::AudioBuffer<float> target (2, 40000);
        target.clear();
        CancelAfter cancel{ c.cancelFrom };
        EXPECT_EQ (KesGestureRender::addPiecesStereo (gestures, 0, reader, timing, target, cancel.callback()), c.pieces);
        // Sample 1000 lies in the first block of a piece; 5000, checked below, lies in the second.
        EXPECT_EQ (target.getSample (0, 1000) > 0.0f, c.firstAdded);
        EXPECT_EQ (target.getSample (0, 20000 + 1000) > 0.0f, c.secondAdded);
        EXPECT_EQ (target.getSample (0, 5000) > 0.0f, c.firstWhole); // past the first block
    }
}

TEST (KesGestureRender, StereoPiecesNeedChannelsOnBothSides)
{
    const auto gestures = withPieces ({ { 0, 1.0, 1.0, 0.5, 1.0f } });
    const Timing timing{ 1000.0, 0.0, 0.0, 44100.0 };
    MemoryReader noChannels ({}, 0);
    juce::AudioBuffer<float> target (2, 2000);
    target.clear();
    EXPECT_EQ (KesGestureRender::addPiecesStereo (gestures, 0, noChannels, timing, target, {}), 0);
    MemoryReader reader ({ Signal (2000, 1.0f) }, 0);
    // A default buffer has no channels and no samples.
    juce::AudioBuffer<float> empty;
    EXPECT_EQ (KesGestureRender::addPiecesStereo (gestures, 0, reader, timing, empty, {}), 0);
}

// ---------------------------------------------------------------- filter sweeps

Gestures withSweep (SweepKind kind, double at, double length, double startHz, std::vector<SweepLane> lanes)
{
    Gestures g;
    Sweep sweep;
    sweep.at = at;
    sweep.length = length;
    sweep.kind = kind;
    sweep.startHz = startHz;
    // A lane is written as track, peak position as a fraction of the sweep, depth and whether it
    // is on.
    sweep.lanes = std::move (lanes);
    g.sweeps.push_back (sweep);
    return g;
}

TEST (KesGestureRender, ASweepAtItsCutoffLosesThreeDecibels)
{
    // Depth 0 holds the cutoff: a low-pass stays open at 0.45 × the rate, a high-pass at its 25 Hz floor.
    struct Case
    {
        SweepKind kind;
        double sampleRate;
        double frequency;
    };
    const Case cases[] = {
        { SweepKind::LowPass, 22050.0, 0.45 * 22050.0 },
        { SweepKind::LowPass, 48000.0, 0.45 * 48000.0 },
        { SweepKind::HighPass, 22050.0, 25.0 },
        { SweepKind::HighPass, 44100.0, 25.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        // A bar lasts one second here, so the sweep from bar 2 over four bars covers samples `bar`
        // to 5 * `bar` of the six bars.
        const auto bar = static_cast<std::size_t> (c.sampleRate);
        const Timing timing{ c.sampleRate, 0.0, 0.0, c.sampleRate };
        const auto input = sine (c.frequency, c.sampleRate, 6 * bar);
        auto output = input;
        const auto gestures = withSweep (c.kind, 2.0, 4.0, 200.0, { { 0, 0.5, 0.0, true } });
        EXPECT_EQ (KesGestureRender::applySweepsMono (gestures, timing, 0, output, {}), 1);
        // Outside the sweep the samples must be identical, not just close: the filter may not run
        // there at all.
        EXPECT_TRUE (std::equal (input.begin(), input.begin() + static_cast<std::ptrdiff_t> (bar), output.begin()));
        EXPECT_TRUE (std::equal (input.begin() + static_cast<std::ptrdiff_t> (5 * bar), input.end(), output.begin() + static_cast<std::ptrdiff_t> (5 * bar)));
        EXPECT_NE (output[bar], input[bar]);
        // The first two bars of the sweep are left out so that the filter has settled. A sine of
        // peak 1 that loses 3 dB peaks at sqrt(0.5), about 0.707.
        EXPECT_NEAR (peakBetween (output, 3 * bar, 5 * bar), std::sqrt (0.5), 0.005);
    }
}

TEST (KesGestureRender, ALowPassSweepAtItsStrongestPointAttenuatesAsTheFilterSays)
{
    // 40 blocks of 512 samples; peak 0.5 puts full strength, the 250 Hz start cutoff, at block 20; the cutoff
    // comes back up only slowly after it (the fall is cubic), so block 21 filters at 250.1 Hz. Block 20 still
    // carries the settling of the steps before it.
    constexpr double kRate = 22050.0;
    // One bar is 20480 samples, so the one-bar sweep spans the whole signal.
    const Timing timing{ 512.0 * 40.0, 0.0, 0.0, kRate };
    const auto input = sine (500.0, kRate, 512 * 40);
    auto output = input;
    const auto gestures = withSweep (SweepKind::LowPass, 1.0, 1.0, 250.0, { { 0, 0.5, 1.0, true } });
    EXPECT_EQ (KesGestureRender::applySweepsMono (gestures, timing, 0, output, {}), 1);

    const auto gainAt = [&] (double cutoffHz)
    {
        // The design takes the cutoff as a fraction of half the sample rate: 250 Hz is 250 /
        // 11025, about 0.0227.
        const auto design = kestro::bands::designLowPass (cutoffHz / (kRate * 0.5));
        return kestro::test::cascadeMagnitude (design.sections, 500.0, kRate);
    };
    // At 500 Hz a cycle lasts 44.1 samples, so a block of 512 holds more than eleven and its peak
    // is a fair measure of the gain.
    const double measured = peakBetween (output, 512 * 21, 512 * 22);
    EXPECT_GT (measured, 0.95 * gainAt (250.0));
    // Above the cutoff the gain grows with the cutoff, so the upper bound takes 251 Hz, just over
    // the 250.1 Hz in use, and the lower bound 250 Hz.
    EXPECT_LT (measured, 1.05 * gainAt (251.0));
    EXPECT_GT (peakBetween (output, 0, 512), 0.95); // open at the start
}

TEST (KesGestureRender, OnlyTheFirstLaneThatIsOnFiltersTheTrack)
{
    const Timing timing{ 22050.0, 0.0, 0.0, 22050.0 };
    const auto input = sine (3000.0, 22050.0, 4 * 22050);
    // Each render works on its own copy of the input, so results can be compared with one another.
    const auto render = [&] (const Gestures& gestures, std::size_t track)
    {
        auto output = input;
        const int count = KesGestureRender::applySweepsMono (gestures, timing, track, output, {});
        return std::make_pair (count, output);
    };
    // Off: the signal is left alone.
    const auto off = render (withSweep (SweepKind::LowPass, 2.0, 2.0, 100.0, { { 0, 0.5, 1.0, false } }), 0);
    EXPECT_EQ (off.first, 0);
    EXPECT_EQ (off.second, input);
    // Another track's lane does nothing here.
    EXPECT_EQ (render (withSweep (SweepKind::LowPass, 2.0, 2.0, 100.0, { { 1, 0.5, 1.0, true } }), 0).first, 0);

    // Lanes off, on at depth 1, on at depth 0: the depth-1 lane decides.
    const auto both = render (withSweep (SweepKind::LowPass, 2.0, 2.0, 100.0,
                                         { { 0, 0.5, 0.0, false }, { 0, 0.5, 1.0, true }, { 0, 0.5, 0.0, true } }),
                              0);
    // The depth-1 lane alone gives the reference: equal output shows that neither the lane before
    // it nor the one after it has a say.
    const auto deep = render (withSweep (SweepKind::LowPass, 2.0, 2.0, 100.0, { { 0, 0.5, 1.0, true } }), 0);
    EXPECT_EQ (both.first, 1);
    EXPECT_EQ (both.second, deep.second);
    // Without this the comparison above would also hold if neither render had filtered anything.
    EXPECT_NE (both.second, input);
}

TEST (KesGestureRender, SweepsOutsideTheSignalAreSkippedAndThoseRunningPastItsEndAreCut)
{
    const Timing timing{ 1000.0, 500.0, 0.0, 22050.0 };
    const auto input = sine (5000.0, 22050.0, 4000);
    struct Case
    {
        const char* what;
        Timing timing;
        double at;
        double length;
        int count;
    };
    // With bar 1 at 500, bar 4.5 starts at 500 + 3500 = 4000, just past the last sample. The sweep
    // from bar 3 would run to 6500; it is cut at 4000 and still counts.
    const Case cases[] = {
        { "inside", timing, 2.0, 2.0, 1 },
        { "past the end", timing, 3.0, 4.0, 1 },
        { "no length", timing, 2.0, 0.0, 0 },
        { "before bar 1", { 1000.0, 0.0, 0.0, 22050.0 }, 0.0, 2.0, 0 },
        { "after the end", timing, 4.5, 2.0, 0 },
        { "no bar length", { 0.0, 500.0, 0.0, 22050.0 }, 2.0, 2.0, 0 },
        { "no rate", { 1000.0, 500.0, 0.0, 0.0 }, 2.0, 2.0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto output = input;
        const auto gestures = withSweep (SweepKind::LowPass, c.at, c.length, 100.0, { { 0, 0.5, 1.0, true } });
        EXPECT_EQ (KesGestureRender::applySweepsMono (gestures, c.timing, 0, output, {}), c.count);
        if (c.count == 0)
        {
            EXPECT_EQ (output, input);
        }
    }
    // Past the end: from bar 3 (sample 2500) to the last sample.
    auto output = input;
    EXPECT_EQ (KesGestureRender::applySweepsMono (withSweep (SweepKind::LowPass, 3.0, 4.0, 100.0, { { 0, 0.5, 1.0, true } }), timing, 0, output, {}), 1);
    EXPECT_TRUE (std::equal (input.begin(), input.begin() + 2500, output.begin()));
    EXPECT_NE (output[2500], input[2500]);
    EXPECT_NE (output.back(), input.back());
}

TEST (KesGestureRender, SweepsStopAtACancel)
{
    // Two sweeps of two 512-sample blocks each.
    const Timing timing{ 1024.0, 0.0, 0.0, 22050.0 };
    auto gestures = withSweep (SweepKind::LowPass, 1.0, 1.0, 100.0, { { 0, 0.5, 1.0, true } });
    gestures.sweeps.push_back (gestures.sweeps[0]);
    // Bar 3 starts at 2048, which leaves a gap of one bar after the first sweep ends at 1024.
    gestures.sweeps[1].at = 3.0;
    const auto input = sine (3000.0, 22050.0, 4096);
    struct Case
    {
        int cancelFrom;
        int count;
    };
    // One call is made for each block, so a cancel at call 3 falls before the second sweep's first
    // block and leaves one sweep counted, while a cancel at call 1 leaves the signal as it was.
    for (const auto c : { Case{ 1, 0 }, Case{ 3, 1 }, Case{ 0, 2 } })
    {
        SCOPED_TRACE (c.cancelFrom);
        auto output = input;
        CancelAfter cancel{ c.cancelFrom };
        EXPECT_EQ (KesGestureRender::applySweepsMono (gestures, timing, 0, output, cancel.callback()), c.count);
        EXPECT_EQ (output == input, c.count == 0);
        juce::AudioBuffer<float> buffer (1, 4096);
        std::copy (input.begin(), input.end(), buffer.getWritePointer (0));
        // A fresh counter is needed, since the calls made by the mono render would otherwise count
        // towards this cancel.
        CancelAfter again{ c.cancelFrom };
        EXPECT_EQ (KesGestureRender::applySweepsStereo (gestures, timing, 0, buffer, again.callback()), c.count);
    }
}

TEST (KesGestureRender, StereoSweepsFilterEveryChannelWithItsOwnStateAtTheFilesRate)
{
    // 48 kHz, bars of 96000 samples, bar 1 at 1000 in the target.
    constexpr double kRate = 48000.0;
    const Timing timing{ 96000.0, 1000.0, 0.0, kRate };
    const auto x = sine (8000.0, kRate, 300000);
    juce::AudioBuffer<float> buffer (3, static_cast<int> (x.size()));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        buffer.setSample (0, i, x[static_cast<std::size_t> (i)]);
        // The second channel is the first with its sign turned and the third is silent. If
        // channels shared filter state, the silence would pick up sound and the mirror image would
        // break.
        buffer.setSample (1, i, -x[static_cast<std::size_t> (i)]);
        buffer.setSample (2, i, 0.0f);
    }
    const auto gestures = withSweep (SweepKind::LowPass, 2.0, 2.0, 150.0, { { 0, 0.5, 1.0, true } });
    EXPECT_EQ (KesGestureRender::applySweepsStereo (gestures, timing, 0, buffer, {}), 1);

    auto mono = x;
    EXPECT_EQ (KesGestureRender::applySweepsMono (gestures, timing, 0, mono, {}), 1);
    // Bar 2 starts at 1000 + 96000, and two bars are 192000 samples, so the sweep ends at 289000,
    // before the signal does.
    const int start = 97000, end = 97000 + 192000;
    // Both sides of each edge, a point on the way and the strongest point at start + 96000.
    for (const int i : { start - 1, start, start + 50000, start + 96000, end - 1, end })
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (buffer.getSample (0, i), mono[static_cast<std::size_t> (i)]);
        EXPECT_EQ (buffer.getSample (1, i), -mono[static_cast<std::size_t> (i)]);
        EXPECT_EQ (buffer.getSample (2, i), 0.0f);
    }
    // These three check the mono reference itself; otherwise the channels could match it with no
    // sweep applied.
    EXPECT_EQ (mono[start - 1], x[start - 1]);
    EXPECT_NE (mono[start], x[start]);
    EXPECT_EQ (mono[end], x[end]);
    EXPECT_LT (peakBetween (mono, start + 96000, start + 100000), 0.01); // closed near the strongest point
}
} // namespace
