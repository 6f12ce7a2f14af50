// The player as the window plays it: the framework's device manager on the null device, the test
// thread acting as the message thread, and the device output recorded by PlayerRig.
#include "pipeline/KesNullAudioDevice.h"
#include "pipeline/KesPlayer.h"

#include "tests/pipeline/PlayerMixes.h"
#include "tests/pipeline/PlayerRig.h"
#include "tests/support/Signals.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numeric>

namespace
{
using kestro::test::builtOf;
using kestro::test::builtOfTracks;
using kestro::test::mixAt;
using kestro::test::PlayerRig;

// Creates the message manager on the test thread, which makes that thread the message thread, and
// removes it after each test so that the next one starts afresh.
class KesPlayerPlayback : public ::testing::Test
{
protected:
    KesPlayerPlayback() { juce::MessageManager::getInstance(); }
    ~KesPlayerPlayback() override { juce::MessageManager::deleteInstance(); }
};

/** The first index from which out follows expected(n) to the end (out.size() when it never does). */
template <typename Expected>
std::size_t followsFrom (const std::vector<float>& out, Expected expected, float tolerance = 1e-6f)
{
    // Scans backwards and stops at the last mismatch, so an early accidental match is not taken
    // for the start. With five samples and a mismatch at index 2 it returns 3. A not-a-number
    // sample fails the comparison and counts as a mismatch.
    std::size_t from = out.size();
    while (from > 0 && std::abs (out[from - 1] - static_cast<float> (expected (from - 1))) <= tolerance)
        --from;
    return from;
}

/** The first index where out stops following expected(n) (out.size() when it always does). */
template <typename Expected>
std::size_t followsUntil (const std::vector<float>& out, Expected expected, float tolerance = 1e-6f)
{
    // Scans forwards to the first mismatch: the same five samples with a mismatch at index 2
    // return 2. A result equal to the size is how the tests say that the whole output matches.
    std::size_t n = 0;
    while (n < out.size() && std::abs (out[n] - static_cast<float> (expected (n))) <= tolerance)
        ++n;
    return n;
}

double largestOutputStep (const std::vector<float>& out)
{
    // Serves as a click detector: an abrupt jump between two neighbouring samples shows up as a
    // large step. Fewer than two samples give 0.
    double largest = 0.0;
    for (std::size_t i = 1; i < out.size(); ++i)
        largest = std::max (largest, static_cast<double> (std::abs (out[i] - out[i - 1])));
    return largest;
}
} // namespace

TEST_F (KesPlayerPlayback, NullDeviceIsAddedOnlyWhenAskedAndAfterTheDefaultTypes)
{
    // The framework's own types are made and scanned here. ALSA reads a configuration of the test's
    // own with one silent device, so no card or sound server of the host is opened.
    const kestro::test::TempFolder folder;
    const auto alsa = folder.file ("alsa.conf");
    // The file and the environment variable have to be in place before the first
    // getAvailableDeviceTypes, because that call creates and scans the types.
    ASSERT_TRUE (alsa.replaceWithText ("pcm.!default { type null }\n"));
    ::setenv ("ALSA_CONFIG_PATH", alsa.getFullPathName().toRawUTF8(), 1);
    juce::AudioDeviceManager plain;
    for (auto* type : plain.getAvailableDeviceTypes())
        EXPECT_NE (type->getTypeName(), kNullDeviceTypeName);

    juce::AudioDeviceManager manager;
    addNullDeviceType (manager);
    addNullDeviceType (manager); // a second call adds nothing
    const auto& types = manager.getAvailableDeviceTypes();
    // Exactly one more type than the plain manager has, although the registration ran twice.
    ASSERT_EQ (types.size(), plain.getAvailableDeviceTypes().size() + 1);
    EXPECT_EQ (types.getLast()->getTypeName(), kNullDeviceTypeName) << "the framework's own types stay first";

    struct Case
    {
        double rate;
        int block;
        bool opens;
    };
    // The refused cases vary one value at a time: 96000 Hz with an accepted block size, then 500
    // samples at an accepted rate.
    const Case cases[] = { { 44100.0, 512, true }, { 48000.0, 256, true }, { 96000.0, 512, false }, { 44100.0, 500, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String (c.block));
        // openNullDevice reports success as an empty string. The second call sits in the failure
        // message, which is evaluated only if the check fails, so a passing case opens the device
        // once.
        EXPECT_EQ (openNullDevice (manager, c.rate, c.block).isEmpty(), c.opens) << openNullDevice (manager, c.rate, c.block);
    }
    manager.closeAudioDevice();
    juce::AudioDeviceManager unregistered;
    EXPECT_EQ (openNullDevice (unregistered, 44100.0, 512), "The null device type is not registered");
}

TEST_F (KesPlayerPlayback, NullDeviceCallsBackAtTheBufferPeriodForOneSecond)
{
    struct Case
    {
        double rate;
        int block;
    };
    const Case cases[] = { { 44100.0, 512 }, { 48000.0, 256 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String (c.block));
        const auto tone = kestro::test::tone (440.0, 3.0);
        KesPlayer player;
        // The mix is installed and playing before the device opens. The first recorded sample is
        // therefore sample 0 of the mix, and the output can be compared by index without looking
        // for an offset.
        player.install (builtOf (tone), KesPlayer::SwapMode::restart);
        player.setPlaying (true);
        PlayerRig rig (player, 1.5);
        ASSERT_EQ (rig.open (c.rate, c.block), "");
        ASSERT_TRUE (rig.waitForSeconds (1.0));
        rig.close();

        const auto times = rig.blockTimes();
        // Rounded down to whole blocks: 44100 / 512 gives 86 and 48000 / 256 gives 187.
        const auto blocks = static_cast<std::size_t> (c.rate / c.block); // one second of blocks
        ASSERT_GE (times.size(), blocks);
        const double period = c.block / c.rate;
        // 86 block times span 85 periods, hence the division by blocks - 1. The times are scaled
        // by 1e-9 into seconds, to compare with a period of 11.6 ms for 512 samples at 44100 Hz.
        // Averaging over a second evens out the jitter of single callbacks.
        const double mean = static_cast<double> (times[blocks - 1] - times[0]) * 1e-9 / static_cast<double> (blocks - 1);
        EXPECT_NEAR (mean, period, 0.1 * period);

        const auto out = rig.samples();
        EXPECT_EQ (followsUntil (out, [&] (std::size_t n)
                                 { return mixAt (tone, n, c.rate); }),
                   out.size())
            << "the mix, from its start";
        EXPECT_EQ (rig.channelMismatch(), 0.0f) << "every output channel plays the mix";
    }
}

TEST_F (KesPlayerPlayback, PositionIsPublishedAfterEveryBlock)
{
    KesPlayer player;
    player.install (builtOf (kestro::test::tone (220.0, 3.0)), KesPlayer::SwapMode::restart);
    player.setPlaying (true);
    PlayerRig rig (player, 1.0);
    ASSERT_EQ (rig.open (48000.0, 256), "");
    ASSERT_TRUE (rig.waitForSeconds (0.5));
    rig.close();
    const auto positions = rig.blockPositions();
    // Half a second at 48000 Hz is 24000 samples, or 93 whole blocks of 256; the limit of 90
    // leaves a little slack.
    ASSERT_GT (positions.size(), 90u);
    // The position counts the block just played, hence b + 1: after block 0 it is 256 / 48000 s,
    // about 5.33 ms, not 0.
    for (std::size_t b = 0; b < positions.size(); ++b)
        ASSERT_NEAR (positions[b], static_cast<double> ((b + 1) * 256) / 48000.0, 1e-9) << "block " << b;
}

TEST_F (KesPlayerPlayback, SwapWhilePlayingCrossfadesAtTheSameSampleIndex)
{
    // An instant switch to the inverted sine would step by twice the signal almost anywhere.
    const auto a = kestro::test::tone (220.0, 3.0, 0.5f);
    const auto b = kestro::test::negated (a);
    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        KesPlayer player;
        player.install (builtOf (a), KesPlayer::SwapMode::restart);
        player.setPlaying (true);
        PlayerRig rig (player, 1.0);
        ASSERT_EQ (rig.open (rate, 256), "");
        ASSERT_TRUE (rig.waitForSeconds (0.3));
        // keepCursor leaves the position running, so both mixes can be compared with the output at
        // the same index n, before and after the swap.
        player.install (builtOf (b), KesPlayer::SwapMode::keepCursor);
        ASSERT_TRUE (rig.waitForSeconds (0.8));
        rig.close();
        const auto out = rig.samples();

        const auto fadeStart = followsUntil (out, [&] (std::size_t n)
                                             { return mixAt (a, n, rate); });
        const auto fadeEnd = followsFrom (out, [&] (std::size_t n)
                                          { return mixAt (b, n, rate); });
        ASSERT_LT (fadeStart, out.size()) << "the swap was heard";
        // The fade starts on a block start with the old mix whole, so the first sample that differs is the second.
        EXPECT_EQ (fadeStart % 256, 1u);
        // 882 samples at 44100 Hz and 960 at 48000 Hz.
        const auto fadeLength = static_cast<std::size_t> (std::lround (0.02 * rate));
        // fadeStart is one past the real start, because the first fade sample still equals the old
        // mix. For a fade beginning at index 13312 at 44100 Hz, fadeStart is 13313 and fadeEnd is
        // 14194, and 14194 - 13312 = 882.
        EXPECT_EQ (fadeEnd - (fadeStart - 1), fadeLength) << "a 20 ms crossfade, at the same index";

        // The mixes' own steps plus the fade's own slope (|a - b| / length, under 1/800 here).
        const double ownStep = std::max (kestro::test::largestStep (a, rate), kestro::test::largestStep (b, rate));
        EXPECT_LE (largestOutputStep (out), ownStep * 1.02);
        double largestAtSwap = 0.0;
        // The same limit is applied to the fade region by itself. The check against out.size()
        // matters because followsFrom returns the size when the new mix is not reached.
        for (std::size_t i = fadeStart; i < fadeEnd && i < out.size(); ++i)
            largestAtSwap = std::max (largestAtSwap, static_cast<double> (std::abs (out[i] - out[i - 1])));
        EXPECT_LE (largestAtSwap, ownStep * 1.02);
        // A fade region of constant output would pass the upper limit, so some movement is
        // required too.
        EXPECT_GT (largestAtSwap, 0.0);
    }
}

TEST_F (KesPlayerPlayback, RestartPlaysTheNewMixFromItsStart)
{
    const auto a = kestro::test::tone (220.0, 3.0, 0.5f);
    const auto b = kestro::test::tone (330.0, 3.0, 0.4f);
    KesPlayer player;
    player.install (builtOf (a), KesPlayer::SwapMode::restart);
    player.setPlaying (true);
    PlayerRig rig (player, 1.0);
    ASSERT_EQ (rig.open (44100.0, 256), "");
    ASSERT_TRUE (rig.waitForSeconds (0.3));
    // Read before the swap because install with restart moves the published position to 0.
    // Playback goes on between this read and the install, so the position the player remembers may
    // be later but not earlier.
    const double before = player.positionSeconds();
    player.install (builtOf (b), KesPlayer::SwapMode::restart);
    EXPECT_EQ (player.positionSeconds(), 0.0) << "the seek to 0 is queued";
    EXPECT_GE (player.positionBeforeLastSwap(), before);
    ASSERT_TRUE (rig.waitForSeconds (0.8));
    rig.close();
    const auto out = rig.samples();

    const auto swap = followsUntil (out, [&] (std::size_t n)
                                    { return mixAt (a, n, 44100.0); });
    ASSERT_LT (swap, out.size());
    // The new mix from sample 0 on a block start; at most one block of crossfade comes before the
    // audio thread takes the seek, which ends the crossfade.
    std::size_t start = swap;
    // The rest of the output is copied from the candidate index so that n counts from 0 there, and
    // the new mix has to match to the very end for the candidate to be accepted.
    while (start <= swap + 256 && followsUntil (std::vector<float> (out.begin() + static_cast<std::ptrdiff_t> (start), out.end()), [&] (std::size_t n)
                                                { return mixAt (b, n, 44100.0); })
                                      != out.size() - start)
        start += 256;
    EXPECT_LE (start, swap + 256) << "the new mix plays from its start";
    EXPECT_EQ (start % 256, 0u);
}

TEST_F (KesPlayerPlayback, LevelRampReachesItsTargetInTwentyMilliseconds)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        KesPlayer player;
        // A constant mix of 0.5 makes the output a direct picture of the level: each sample is 0.5
        // times the gain, far below the limiter's ceiling.
        player.install (builtOf (std::vector<float> (22050 * 3, 0.5f)), KesPlayer::SwapMode::restart);
        player.setPlaying (true);
        PlayerRig rig (player, 1.0);
        ASSERT_EQ (rig.open (rate, 256), "");
        ASSERT_TRUE (rig.waitForSeconds (0.2));
        player.setGainDecibels (-20.0);
        ASSERT_TRUE (rig.waitForSeconds (0.5));
        rig.close();
        const auto out = rig.samples();

        const auto start = followsUntil (out, [] (std::size_t)
                                         { return 0.5; });
        ASSERT_LT (start, out.size());
        // Unlike the crossfade, whose first sample still equals the old mix, the ramp already
        // moves on its first sample. The first difference therefore falls on the block start
        // itself, with remainder 0 and not 1.
        EXPECT_EQ (start % 256, 0u);
        const auto length = static_cast<std::size_t> (std::lround (0.02 * rate));
        // -20 dB is a factor of 0.1, so the output settles at 0.05.
        const float target = 0.5f * 0.1f;
        for (std::size_t i = start + 1; i < start + length; ++i)
            ASSERT_LT (out[i], out[i - 1]) << "falls on every sample of the ramp, " << i - start;
        // At 44100 Hz the ramp has 882 samples: the one at start + 880 is still above the target
        // and the one at start + 881 is on it. Together the two checks fix the length to the
        // sample.
        EXPECT_NE (out[start + length - 2], target);
        EXPECT_EQ (followsFrom (out, [&] (std::size_t)
                                { return target; }),
                   start + length - 1)
            << "the target on the ramp's last sample";
    }
}

TEST_F (KesPlayerPlayback, ClickLandsOnTheBeatsWithinOneSample)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        KesPlayer player;
        // A silent mix leaves the click as the only sound, so a nonzero sample belongs to a burst.
        player.install (builtOf (std::vector<float> (22050 * 3, 0.0f)), KesPlayer::SwapMode::restart);
        // 120 beats per minute are 0.5 s apart; from an offset of 0.25 s that gives 0.25, 0.75,
        // 1.25 and 1.75 s. The next beat at 2.25 s lies outside the two seconds examined.
        player.setClick (true, 120.0, 0.25);
        player.setGainDecibels (-20.0); // the click is not scaled by the level
        player.setPlaying (true);
        PlayerRig rig (player, 2.5);
        ASSERT_EQ (rig.open (rate, 512), "");
        ASSERT_TRUE (rig.waitForSeconds (2.0));
        rig.close();
        const auto out = rig.samples();

        // An onset is the first sound after at least 10 ms of silence.
        std::vector<double> onsets;
        float peak = 0.0f;
        std::size_t silentRun = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t> (2.0 * rate); ++i)
        {
            // 10 ms is 441 samples at 44100 Hz. Without this condition a sample that happens to be
            // 0 inside a burst would start a second onset.
            if (out[i] != 0.0f && silentRun >= static_cast<std::size_t> (0.01 * rate))
                onsets.push_back (static_cast<double> (i));
            silentRun = out[i] == 0.0f ? silentRun + 1 : 0;
            peak = std::max (peak, std::abs (out[i]));
        }
        const double beats[] = { 0.25, 0.75, 1.25, 1.75 };
        ASSERT_EQ (onsets.size(), std::size (beats));
        // The beats fall on whole samples, 0.25 s being 11025 at 44100 Hz and 12000 at 48000 Hz.
        // The tolerance of one sample allows for a burst whose first sample is itself 0.
        for (std::size_t i = 0; i < onsets.size(); ++i)
            EXPECT_NEAR (onsets[i], beats[i] * rate, 1.0) << "beat " << i;
        // The first crest of an 1800 Hz sine comes after a quarter period, 0.139 ms, when a 10 ms
        // decay has already taken it down to 0.22 * exp(-0.0139), about 0.217.
        EXPECT_NEAR (peak, 0.217, 0.003) << "an 1800 Hz burst of peak 0.22 decaying over 10 ms";
        const auto burst = static_cast<std::size_t> (onsets[0]);
        // The extra sample covers an onset that was detected one sample off the beat.
        const auto afterBurst = static_cast<std::size_t> (onsets[0] + 0.05 * rate + 1.0);
        EXPECT_NE (out[burst + static_cast<std::size_t> (0.04 * rate)], 0.0f);
        EXPECT_EQ (out[afterBurst], 0.0f) << "the burst lasts 50 ms";
        EXPECT_EQ (player.clickInUse().changeCount, 1u);
    }
}

TEST_F (KesPlayerPlayback, LimiterHoldsTheCeilingOnAMixSummedToPlus12Db)
{
    const auto sine = kestro::test::tone (220.0, 2.0, 1.0f);
    KesPlayer player;
    player.install (builtOfTracks ({ sine, sine, sine, sine }), KesPlayer::SwapMode::restart);
    float loudest = 0.0f;
    // mixedSampleForCheck returns the sum of the tracks before the limiter, so it can show a value
    // near 4 while the output stays within 1.
    for (std::size_t i = 0; i < sine.size(); ++i)
        loudest = std::max (loudest, std::abs (player.mixedSampleForCheck (i)));
    ASSERT_NEAR (20.0 * std::log10 (loudest), 12.04, 0.05) << "four full-scale sines in phase";
    player.setPlaying (true);
    PlayerRig rig (player, 1.0);
    ASSERT_EQ (rig.open (44100.0, 512), "");
    ASSERT_TRUE (rig.waitForSeconds (0.5));
    rig.close();
    const auto out = rig.samples();

    std::size_t atCeiling = 0;
    float peak = 0.0f;
    for (const float s : out)
    {
        peak = std::max (peak, std::abs (s));
        atCeiling += std::abs (s) >= 0.999f ? 1 : 0;
    }
    EXPECT_LE (peak, 1.0f);
    // The lower bound shows that the limiter brings peaks up to the ceiling and does not merely
    // turn everything down.
    EXPECT_GE (peak, 0.99f);
    // A hard clip of this sine would sit at the ceiling whenever |sin| > 1/4, 84 % of the time; the
    // limiter scales it down and only the rising crest of each half cycle meets the ceiling.
    EXPECT_LT (static_cast<double> (atCeiling) / static_cast<double> (out.size()), 0.2);
}

TEST_F (KesPlayerPlayback, SeekPastTheEndStopsAndTheNextPlayStartsFromTheTop)
{
    std::vector<float> ramp (22050);
    // Rises from 0, so sample 0 is the one silent sample and any other sample names its own
    // position in the mix. That makes a wrong restart point visible.
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float> (i) / 22050.0f;
    KesPlayer player;
    player.install (builtOf (ramp), KesPlayer::SwapMode::restart);
    player.setPlaying (true);
    PlayerRig rig (player, 2.0);
    ASSERT_EQ (rig.open (44100.0, 256), "");
    ASSERT_TRUE (rig.waitForSeconds (0.2));
    player.seekSeconds (5.0);
    // The audio thread finds the end of the mix when it takes the seek, so the stop shows up a
    // little later and has to be waited for.
    ASSERT_TRUE (PlayerRig::waitUntil ([&]
                                       { return ! player.isPlaying(); }));
    // The position stays at the requested 5 s although the mix is 1 s long; it is the next
    // setPlaying that goes back to 0.
    EXPECT_DOUBLE_EQ (player.positionSeconds(), 5.0);
    const auto stoppedAt = rig.recorded();

    player.setPlaying (true);
    EXPECT_EQ (player.positionSeconds(), 0.0);
    // Half a second more is recorded, which ends before the one-second mix does, so the tail below
    // contains no second stop.
    ASSERT_TRUE (rig.waitForSamples (stoppedAt + 44100 / 2));
    rig.close();
    const auto out = rig.samples();
    // Silence while stopped, then the mix from its first sample.
    std::size_t restart = stoppedAt;
    // This also skips sample 0 of the mix, which is 0 like the silence before it. The mix
    // therefore begins at restart - 1, and the tail is cut from there.
    while (restart < out.size() && out[restart] == 0.0f)
        ++restart;
    ASSERT_LT (restart, out.size());
    EXPECT_EQ (restart % 256, 1u) << "sample 0 of the mix is 0; the top starts on a block start";
    const std::vector<float> tail (out.begin() + static_cast<std::ptrdiff_t> (restart - 1), out.end());
    EXPECT_EQ (followsUntil (tail, [&] (std::size_t n)
                             { return mixAt (ramp, n, 44100.0); }),
               tail.size());
}
