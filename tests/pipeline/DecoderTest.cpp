/*
 * Checks that the resampler to 22050 Hz and the mono mix give exact results. The central tool is
 * plainResample, a slow reference whose outputs are compared with the decoder's bit by bit, across
 * rates, lengths, sample types and vector units. Once whole signals are known to match, later
 * tests use the decoder's own whole output as the reference for stretches and windows. Further
 * tests measure constants and sine tones, and check that a cancel flag gives an empty signal,
 * whether set beforehand or from another thread. Random inputs come from fixed seeds, so a failing
 * output can be reproduced.
 */
#include "pipeline/Decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <thread>

namespace
{
// A sine that starts at zero with the given peak. Sample k lies at k / rate seconds, so one
// frequency can be made at different rates and compared.
std::vector<double> sine (double frequency, double rate, std::size_t length, double gain = 0.5)
{
    std::vector<double> out (length);
    for (std::size_t k = 0; k < length; ++k)
        out[k] = gain * std::sin (2.0 * std::numbers::pi * frequency * static_cast<double> (k) / rate);
    return out;
}

// Noise in -1..1 from a fixed seed.
std::vector<float> floatNoise (unsigned seed, std::size_t length)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> samples (length);
    for (auto& x : samples)
        x = noise (random);
    return samples;
}

// RMS away from the ends, where the kernel is cut off.
double middleRms (const std::vector<double>& x)
{
    // Leaves out a tenth at each end: of 22050 samples the first and last 2205 are skipped and
    // 17640 are averaged. The input must not be empty, or the division is zero by zero.
    const std::size_t margin = x.size() / 10;
    double sum = 0.0;
    for (std::size_t k = margin; k < x.size() - margin; ++k)
        sum += x[k] * x[k];
    return std::sqrt (sum / static_cast<double> (x.size() - 2 * margin));
}

// Takes amplitudes, hence the factor 20: equal levels give 0 dB and a thousandth gives -60 dB.
double dbRatio (double a, double b)
{
    return 20.0 * std::log10 (a / b);
}

// The resampling rule written as plainly as possible, one output at a time (the weights of a
// phase are worked out once, so that long inputs stay quick).
std::vector<double> plainResample (const std::vector<double>& input, double rate)
{
    // Input samples per output sample: 2 at 44100 Hz, 0.5 at 11025 Hz.
    const double r = rate / 22050.0;
    // Rounds down, so an output is made only for a whole step of the ratio: one sample at 44100 Hz
    // gives 0.5 and so none.
    const auto n = static_cast<std::size_t> (std::floor (static_cast<double> (input.size()) / r));
    // Going down in rate, the cut-off shrinks with the ratio to keep out what the lower rate
    // cannot hold: about 0.413 at 48000 Hz. Otherwise it stays at 0.9. The order of the operations
    // counts, because results are compared to the last bit.
    const double c = r > 1.0 ? 0.45 / r * 2.0 : 0.9;
    // Keyed by the bits of the phase, so weights are shared only between phases that are exactly
    // equal. A rounded key would hide differences in the last bits.
    std::map<std::uint64_t, std::array<double, 129>> weightsOf;
    std::vector<double> out (n);
    for (std::size_t i = 0; i < n; ++i)
    {
        // The place of output i on the input's scale, split into a whole sample and a fraction. At
        // 48000 Hz output 1 lies near 2.177, so base is 2 and f about 0.177.
        const double p = static_cast<double> (i) * r;
        const double base = std::floor (p);
        // A ratio within 1e-12 of 2 counts as exactly 2: the phase is 0 for every output and the
        // cut-off is 0.45, so one set of weights serves the whole signal.
        const double f = std::abs (r - 2.0) < 1e-12 ? 0.0 : p - base;
        const double cut = std::abs (r - 2.0) < 1e-12 ? 0.45 : c;
        // A new entry starts as zeros and added is true; for a phase seen before, the stored
        // weights are used as they are.
        auto [weights, added] = weightsOf.try_emplace (std::bit_cast<std::uint64_t> (f));
        if (added)
        {
            for (int j = 0; j < 129; ++j)
            {
                // Distance from the output's place to tap j. The 129 taps run from 64 before the
                // base sample to 64 after it.
                const double l = static_cast<double> (j - 64) - f;
                const double a = cut * l;
                // At the centre the quotient would be zero by zero, so its limit 1 is used.
                const double sinc = std::abs (a) < 1e-12 ? 1.0 : std::sin (a * 3.141592653589793) / (a * 3.141592653589793);
                // Maps distances -64 to 64 onto 0 to 1 for the window. With a phase of 0.5 the
                // first tap lies at -64.5, which gives about -0.0039, outside the window and so
                // weight 0.
                const double o = (l * 0.015625 + 1.0) * 0.5;
                // A Blackman window times the sinc; at the centre, o = 0.5, the window is 0.42 +
                // 0.5 + 0.08 = 1. Regrouping the sum could change last bits and break the exact
                // comparisons.
                weights->second[static_cast<std::size_t> (j)] =
                    (o < 0.0 || o > 1.0) ? 0.0 : ((std::cos (o * 6.283185307179586) * -0.5 + 0.42) + std::cos (o * 12.566370614359172) * 0.08) * sinc;
            }
        }
        double acc = 0.0;
        double sum = 0.0;
        for (int j = 0; j < 129; ++j)
        {
            const double w = weights->second[static_cast<std::size_t> (j)];
            // Signed, because near the start the kernel reaches before the signal: output 0 begins
            // at sample -64.
            const auto k = static_cast<std::int64_t> (base) - 64 + j;
            if (k < 0 || k >= static_cast<std::int64_t> (input.size()) || w == 0.0)
                continue;
            // Counts only the weights whose samples exist. Dividing by this sum makes up for the
            // part of the kernel cut off at either end.
            sum += w;
            acc += w * input[static_cast<std::size_t> (k)];
        }
        // If no weight counted, or they cancel out, the output is 0 instead of a division by zero.
        out[i] = sum == 0.0 ? 0.0 : acc / sum;
    }
    return out;
}
} // namespace

TEST (Resampler, OutputLengthFollowsTheRateRatio)
{
    struct Case
    {
        double rate;
        std::size_t inputLength;
        std::size_t expected;
    };
    // Covers ratios of exactly 2, 1 and 0.5, two that round, and inputs too short for a single
    // output. At 11025 Hz, 300 samples at a ratio of 0.5 become 600.
    const Case cases[] = {
        { 44100.0, 1000, 500 },
        { 22050.0, 777, 777 },
        { 48000.0, 48000, 22049 }, // the ratio rounds up in double precision
        { 32000.0, 32000, 22050 },
        { 11025.0, 300, 600 },
        { 96000.0, 96000, 22049 }, // likewise rounded up
        { 44100.0, 1, 0 },
        { 44100.0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.inputLength << " samples");
        // Only the length matters here, so the samples all have one value.
        const std::vector<double> input (c.inputLength, 0.25);
        EXPECT_EQ (decoder::resampleSinc (input, c.rate, nullptr).size(), c.expected);
    }
}

TEST (Resampler, MatchesThePlainRuleBitForBit)
{
    std::mt19937 random (7); // fixed seed
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    // Long enough for a middle far from both ends, and short enough that the kernel never fits whole.
    for (const std::size_t length : { 20000, 101, 17 })
    {
        // The generator runs on between lengths, so each length gets different noise, still the
        // same on each run.
        std::vector<double> input (length);
        for (auto& x : input)
            x = noise (random);
        // The ratios run from 0.5 to 9. Some are whole numbers, where the phase stays 0; others,
        // such as 37800 Hz with 12/7, go through several phases.
        for (const double rate : { 44100.0, 48000.0, 22050.0, 11025.0, 96000.0, 37800.0, 66150.0, 88200.0, 176400.0, 198450.0 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << length << " samples");
            const auto fast = decoder::resampleSinc (input, rate, nullptr);
            const auto plain = plainResample (input, rate);
            // Stops here when the lengths differ, so that the loop below cannot index past the
            // shorter result.
            ASSERT_EQ (fast.size(), plain.size());
            // Comparing bits rather than values makes a difference in the last place count, and
            // tells 0.0 from -0.0.
            for (std::size_t i = 0; i < fast.size(); ++i)
                ASSERT_EQ (std::bit_cast<std::uint64_t> (fast[i]), std::bit_cast<std::uint64_t> (plain[i])) << "output " << i;

            // Float samples resample as their exact doubles.
            const std::vector<float> asFloats (input.begin(), input.end());
            // Narrowing to float rounds the noise, so the float results cannot be held against the
            // earlier double ones. These widened samples have exactly the float values and give
            // the fair reference.
            const std::vector<double> widened (asFloats.begin(), asFloats.end());
            const auto fromFloats = decoder::resampleSinc (asFloats, rate, nullptr);
            const auto fromWidened = decoder::resampleSinc (widened, rate, nullptr);
            ASSERT_EQ (fromFloats.size(), fromWidened.size());
            for (std::size_t i = 0; i < fromFloats.size(); ++i)
                ASSERT_EQ (std::bit_cast<std::uint64_t> (fromFloats[i]), std::bit_cast<std::uint64_t> (fromWidened[i])) << "output " << i;

            // Every vector unit this processor has gives the same bits.
            for (const auto units : { decoder::VectorUnits::sse2, decoder::VectorUnits::avx2, decoder::VectorUnits::avx512 })
            {
                // Relies on the enum values growing with the width. Units wider than the processor
                // offers are passed over, as their instructions could not run.
                if (static_cast<int> (units) > static_cast<int> (decoder::widestVectorUnits()))
                    continue;
                SCOPED_TRACE (testing::Message() << "vector units " << static_cast<int> (units));
                // Held against the run without a units argument, which already matched the widened
                // doubles, so each unit is tied to the same reference.
                const auto narrow = decoder::resampleSinc (asFloats, rate, nullptr, units);
                ASSERT_EQ (narrow.size(), fromFloats.size());
                for (std::size_t i = 0; i < narrow.size(); ++i)
                    ASSERT_EQ (std::bit_cast<std::uint64_t> (narrow[i]), std::bit_cast<std::uint64_t> (fromFloats[i])) << "output " << i;
            }
        }
    }
}

TEST (Resampler, LongInputsMatchThePlainRuleWhereverPhasesDrift)
{
    // Over tens of seconds the phases of outputs a whole repeat of the rate ratio apart drift
    // apart now and then in their last bits; every output still follows the rule.
    std::mt19937 random (13); // fixed seed
    // The rates are those with repeating phases plus 11025 Hz, where the signal gets longer
    // instead of shorter.
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    for (const double rate : { 48000.0, 32000.0, 37800.0, 11025.0 })
    {
        SCOPED_TRACE (rate);
        // Samples a float holds exactly, so that the float road of every vector unit is checked too.
        std::vector<double> input (static_cast<std::size_t> (rate * 30.0) + 17);
        // Rounded to float but kept as double, so the conversion to float further down loses
        // nothing.
        for (auto& x : input)
            x = static_cast<float> (noise (random));
        const auto fast = decoder::resampleSinc (input, rate, nullptr);
        const auto plain = plainResample (input, rate);
        ASSERT_EQ (fast.size(), plain.size());
        for (std::size_t i = 0; i < fast.size(); ++i)
            ASSERT_EQ (std::bit_cast<std::uint64_t> (fast[i]), std::bit_cast<std::uint64_t> (plain[i])) << "output " << i;

        // Since these are the same numbers exactly, the plain result from the doubles serves as
        // reference for the float runs too.
        const std::vector<float> asFloats (input.begin(), input.end());
        for (const auto units : { decoder::VectorUnits::sse2, decoder::VectorUnits::avx2, decoder::VectorUnits::avx512 })
        {
            // Passes over the units this processor lacks, as in the test above.
            if (static_cast<int> (units) > static_cast<int> (decoder::widestVectorUnits()))
                continue;
            SCOPED_TRACE (testing::Message() << "vector units " << static_cast<int> (units));
            const auto narrow = decoder::resampleSinc (asFloats, rate, nullptr, units);
            ASSERT_EQ (narrow.size(), plain.size());
            for (std::size_t i = 0; i < narrow.size(); ++i)
                ASSERT_EQ (std::bit_cast<std::uint64_t> (narrow[i]), std::bit_cast<std::uint64_t> (plain[i])) << "output " << i;
        }
    }
}

// Stretches of outputs computed on their own, as the loader's pieces of work are, give the
// outputs of the whole signal, on each road: one kernel, repeating phases, any other rate.
TEST (Resampler, AnyStretchOfOutputsIsThatOfTheWholeSignal)
{
    // One noise signal for all rates. Pieces and whole are cut from the same input, so a
    // difference can only come from where a stretch starts or ends.
    const auto input = floatNoise (17, 100000);
    for (const double rate : { 44100.0, 48000.0, 44100.5, 22050.0 })
    {
        SCOPED_TRACE (rate);
        const auto whole = decoder::resampleSinc (input, rate, nullptr);
        // The length worked out without resampling must agree with the real one, since the cuts
        // below and any caller sizing a buffer build on it.
        ASSERT_EQ (decoder::resampledLength (input.size(), rate), whole.size());
        // Filled with a value far outside the noise, so an output that no piece wrote shows up in
        // the comparison.
        std::vector<double> pieced (whole.size(), -7.0);
        // The cuts give uneven pieces, from a single output (0 to 1) to many thousands, and a
        // short last one of 70. They must rise, which holds as the shortest whole signal here has
        // over 45000 outputs.
        const std::size_t cuts[] = { 0, 1, 63, 4097, 20000, 33333, whole.size() - 70, whole.size() };
        for (std::size_t c = 0; c + 1 < std::size (cuts); ++c)
        {
            // The output expected next. The sink may be called several times per stretch, and each
            // call moves this on by its count.
            std::size_t next = cuts[c];
            ASSERT_TRUE (decoder::resampleSincTo (input, rate, nullptr, cuts[c], cuts[c + 1], [&] (std::size_t first, const double* values, std::size_t count)
                                                  {
                                                      EXPECT_EQ (first, next); // in order, without gaps
                                                      std::copy (values, values + count, pieced.begin() + static_cast<std::ptrdiff_t> (first));
                                                      next = first + count; }));
            // Shows that the calls reached the end of the stretch and did not stop short of it.
            EXPECT_EQ (next, cuts[c + 1]);
        }
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ (std::bit_cast<std::uint64_t> (pieced[i]), std::bit_cast<std::uint64_t> (whole[i])) << "output " << i;
        // A stretch that begins where the signal ends has no outputs and is refused, not answered
        // with an empty success.
        EXPECT_FALSE (decoder::resampleSincTo (input, rate, nullptr, whole.size(), whole.size() + 5, [] (std::size_t, const double*, std::size_t) {}));
    }
}

// A stretch resampled from a window of the channel that holds only the inputs its outputs
// reach gives the outputs of the whole channel. The window lies between samples that are not
// numbers, so any read outside it would show in the outputs.
TEST (Resampler, AStretchFromTheWindowItReachesIsThatOfTheWholeSignal)
{
    const auto input = floatNoise (23, 60000);
    struct Stretch
    {
        std::size_t from;
        std::size_t to;
    };
    for (const double rate : { 44100.0, 48000.0, 44100.5, 22050.0, 88200.0, 96000.0, 32000.0 })
    {
        SCOPED_TRACE (rate);
        // Serves as the reference for the windows, which see only part of the input.
        const auto whole = decoder::resampleSinc (input, rate, nullptr);
        const auto n = whole.size();
        // From the start, inside, across a cancel interval, at the end, one output, past the end.
        for (const auto stretch : { Stretch{ 0, 5000 }, Stretch{ 1, 2 }, Stretch{ 70, 4200 }, Stretch{ 4095, 9000 }, Stretch{ 7777, 7778 },
                                    Stretch{ n - 300, n }, Stretch{ n - 10, n + 50 }, Stretch{ 0, n } })
        {
            SCOPED_TRACE (testing::Message() << "outputs " << stretch.from << " to " << stretch.to);
            // Gives the inputs needed as a half-open range in the channel's own indices, first
            // included and end not.
            const auto reach = decoder::resampleReach (input.size(), rate, stretch.from, stretch.to);
            ASSERT_LT (reach.first, reach.end);
            // Wider than the 129 taps of the kernel, so a read that strays by a kernel's length
            // still lands in the guard and not outside the buffer.
            constexpr std::size_t kGuard = 300;
            // One NaN in the weighted sum makes the whole output NaN, so even a single stray read
            // fails the bit comparison.
            std::vector<float> held (kGuard + (reach.end - reach.first) + kGuard, std::numeric_limits<float>::quiet_NaN());
            std::copy (input.begin() + static_cast<std::ptrdiff_t> (reach.first), input.begin() + static_cast<std::ptrdiff_t> (reach.end),
                       held.begin() + kGuard);
            std::vector<double> got;
            // The window is passed with its own length, its place in the channel and the channel's
            // full length. The last two are needed to find the phases and the true ends of the
            // signal.
            ASSERT_TRUE (decoder::resampleSincTo (held.data() + kGuard, reach.end - reach.first, reach.first, input.size(), rate, nullptr,
                                                  stretch.from, stretch.to, [&] (std::size_t first, const double* values, std::size_t count)
                                                  {
                                                      EXPECT_EQ (first, stretch.from + got.size());
                                                      got.insert (got.end(), values, values + count); }));
            // A stretch running past the end is cut to the signal: n - 10 to n + 50 gives 10
            // outputs.
            ASSERT_EQ (got.size(), std::min (stretch.to, n) - stretch.from);
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ (std::bit_cast<std::uint64_t> (got[i]), std::bit_cast<std::uint64_t> (whole[stretch.from + i])) << "output " << stretch.from + i;

            // A window one sample short at either side is refused, with nothing handed over.
            bool handed = false;
            const auto sink = [&handed] (std::size_t, const double*, std::size_t)
            { handed = true; };
            if (reach.first > 0)
            {
                // Drops the first sample: pointer and place move on by one together, so the
                // remaining samples keep their positions and only the missing one can be the
                // reason to refuse.
                EXPECT_FALSE (decoder::resampleSincTo (held.data() + kGuard + 1, reach.end - reach.first - 1, reach.first + 1, input.size(), rate,
                                                       nullptr, stretch.from, stretch.to, sink));
            }
            if (reach.end < input.size())
            {
                // Drops the last sample by shortening the count alone; start and place stay the
                // same.
                EXPECT_FALSE (decoder::resampleSincTo (held.data() + kGuard, reach.end - reach.first - 1, reach.first, input.size(), rate, nullptr,
                                                       stretch.from, stretch.to, sink));
            }
            // One flag serves both calls, so the refusal must come before the first output and not
            // halfway through.
            EXPECT_FALSE (handed);
        }
        // Even with the whole channel at hand, a stretch starting at n is refused.
        EXPECT_FALSE (decoder::resampleSincTo (input.data(), input.size(), 0, input.size(), rate, nullptr, n, n + 5, [] (std::size_t, const double*, std::size_t) {}));
    }
}

// Holds only if each output is divided by the weights actually used. Without that, the ends would
// sink towards zero where the kernel hangs over the edge.
TEST (Resampler, ConstantStaysConstantUpToBothEnds)
{
    for (const double rate : { 22050.0, 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        const auto out = decoder::resampleSinc (std::vector<double> (5000, 0.3), rate, nullptr);
        ASSERT_FALSE (out.empty());
        for (const double x : out)
            ASSERT_NEAR (x, 0.3, 1e-12);
    }
}

// Levels are compared as RMS, a mean, so input and output may differ in length. 0.1 dB allows a
// change of about 1.2 percent.
TEST (Resampler, PassesOneKilohertzAndRejectsFifteen)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 22050.0 })
    {
        SCOPED_TRACE (rate);
        const auto length = static_cast<std::size_t> (rate); // one second
        const auto in = sine (1000.0, rate, length);
        const auto out = decoder::resampleSinc (in, rate, nullptr);
        EXPECT_NEAR (dbRatio (middleRms (out), middleRms (in)), 0.0, 0.1);
    }
    // 15000 Hz lies above 11025 Hz, half the output rate. Left in, it would fold back to 7050 Hz,
    // so it must drop to a thousandth or less.
    const auto high = sine (15000.0, 44100.0, 44100);
    const auto out = decoder::resampleSinc (high, 44100.0, nullptr);
    EXPECT_LE (dbRatio (middleRms (out), middleRms (high)), -60.0);
}

TEST (Resampler, SetCancelGivesAnEmptySignal)
{
    const std::atomic<bool> cancel{ true };
    const std::atomic<bool> clear{ false };
    // One rate on the road of a single kernel, one on the road of many.
    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        EXPECT_TRUE (decoder::resampleSinc (std::vector<double> (10000, 0.1), rate, &cancel).empty());
        EXPECT_TRUE (decoder::resampleSinc (std::vector<float> (10000, 0.1f), rate, &cancel).empty());
        // An unset flag must change nothing: 10000 samples give 5000 outputs at a ratio of 2, and
        // 4593 at 48000 Hz, where the division gives about 4593.75.
        EXPECT_EQ (decoder::resampleSinc (std::vector<double> (10000, 0.1), rate, &clear).size(), rate == 44100.0 ? 5000u : 4593u);
    }
}

// A cancel set from another thread while the resampler works through a long channel ends the
// call with an empty signal, on each of its roads: one kernel (44100 Hz), phases that repeat
// (48000 Hz), and any other rate.
TEST (Resampler, CancelArrivingMidRunGivesAnEmptySignal)
{
    using Clock = std::chrono::steady_clock;
    // Long enough for the work to be still going when the cancel comes: 1,920,000 samples at 48000
    // Hz.
    constexpr double kSeconds = 40.0;
    for (const double rate : { 44100.0, 48000.0, 37913.0 })
    {
        SCOPED_TRACE (rate);
        const std::vector<float> input (static_cast<std::size_t> (rate * kSeconds), 0.25f);
        std::atomic<bool> cancel{ false };
        std::atomic<bool> started{ false };
        // Written by the worker and read only after get has returned. The future orders the two,
        // so no atomic is needed.
        Clock::time_point returnedAt;
        // The async policy forces a thread of its own. A deferred task would start only at get,
        // and the wait for started would never end.
        auto running = std::async (std::launch::async, [&]
                                   {
                                       started = true;
                                       auto out = decoder::resampleSinc (input, rate, &cancel);
                                       returnedAt = Clock::now();
                                       return out; });
        while (! started)
            std::this_thread::yield();
        // The flag is raised just before the resampler is called, so a short sleep lets the call
        // get into its work.
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        // Read before the flag is set, so a return time earlier than this proves that the cancel
        // had no part in the run.
        const auto cancelledAt = Clock::now();
        cancel = true;
        const auto out = running.get();
        // A run that won the race proves nothing about cancelling, so the test is skipped, not
        // failed. The skip leaves the whole test, including the rates still to come.
        if (returnedAt < cancelledAt)
            GTEST_SKIP() << "the resampler finished before the cancel could be set";
        EXPECT_TRUE (out.empty()) << out.size() << " samples";
    }
}

// The output is as long as the longest channel, and no channels at all give an empty signal.
TEST (MixToMono, AveragesChannelsOverTheLongest)
{
    EXPECT_TRUE (decoder::mixToMono ({}).empty());

    const std::vector<double> x{ 0.5, -0.25, 1.0 };
    const std::vector<double> minusX{ -0.5, 0.25, -1.0 };
    // Opposite samples add up to exactly zero, so an exact comparison is right here.
    for (const float s : decoder::mixToMono ({ x, minusX }))
        EXPECT_EQ (s, 0.0f);

    // The short channel counts as silence after its end, but the divisor stays 2: first (0.5 +
    // 0.25) / 2 = 0.375, then 0.5 / 2 = 0.25.
    const auto mixed = decoder::mixToMono ({ { 0.5, 0.5, 0.5 }, { 0.25 } });
    ASSERT_EQ (mixed.size(), 3u);
    EXPECT_FLOAT_EQ (mixed[0], 0.375f);
    EXPECT_FLOAT_EQ (mixed[1], 0.25f);
    EXPECT_FLOAT_EQ (mixed[2], 0.25f);
}
