// The player's state and sample arithmetic, with blocks pulled by the test itself so that every
// sample is known. Playback through the device manager is in KesPlayerPlaybackTest.
#include "pipeline/KesPlayer.h"

#include "tests/pipeline/PlayerMixes.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using kestro::test::builtOf;
using kestro::test::builtOfTracks;
using kestro::test::mixAt;
using kestro::test::mixOf;

/** Pulls n samples from the player into a stereo buffer and returns channel 0 (channel 1 must match). */
std::vector<float> pull (KesPlayer& player, int n)
{
    juce::AudioBuffer<float> buffer (2, n);
    buffer.clear();
    // The n samples are requested as one block, whatever size was given to prepareToPlay, so
    // block-start effects such as a queued seek or a level change happen once per pull.
    player.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, n));
    std::vector<float> out (buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ (buffer.getSample (1, i), out[static_cast<std::size_t> (i)]) << "channel 1 at " << i;
    return out;
}

std::vector<float> constant (std::size_t n, float value)
{
    return std::vector<float> (n, value);
}
} // namespace

TEST (KesPlayer, CrossfadeAndRampLengthsFollowTheDeviceRate)
{
    struct Case
    {
        double rate;
        double milliseconds;
        std::size_t rampSamples;
    };
    const Case cases[] = { { 48000.0, 20.0, 960 }, { 44100.0, 20.0, 882 }, { 0.0, 20.0, 882 } }; // rate 0 reads as 44100
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        KesPlayer player;
        player.prepareToPlay (512, c.rate);
        player.install (builtOf (constant (22050, 0.5f)), KesPlayer::SwapMode::restart);
        EXPECT_EQ (player.crossfadeMilliseconds(), 0.0) << "nothing to fade from";
        // Both mixes hold the same constant, so the crossfade between them leaves the output at
        // 0.5 and cannot be mistaken for the level ramp measured below.
        player.install (builtOf (constant (22050, 0.5f)), KesPlayer::SwapMode::keepCursor);
        EXPECT_DOUBLE_EQ (player.crossfadeMilliseconds(), c.milliseconds);

        player.setPlaying (true);
        (void) pull (player, 1000); // the crossfade runs out
        player.setGainDecibels (-20.0);
        const auto out = pull (player, static_cast<int> (c.rampSamples) + 10);
        const float target = 0.5f * 0.1f;
        // Comparing the last two ramp samples fixes the length: at 48000 Hz, index 958 is not yet
        // on the target and index 959 is.
        EXPECT_NE (out[c.rampSamples - 2], target);
        EXPECT_FLOAT_EQ (out[c.rampSamples - 1], target) << "the ramp ends on its last sample";
        EXPECT_FLOAT_EQ (out.back(), target);
    }
}

TEST (KesPlayer, SecondSwapDuringTheFirstHalfOfACrossfadeDropsTheMixFadingIn)
{
    const auto before = mixOf (constant (44100, 0.5f));
    const auto first = mixOf (constant (44100, -0.5f));
    const auto second = mixOf (constant (44100, 0.25f));
    struct Case
    {
        const char* what;
        int playedBetween; // output samples at 44100 between the two swaps
        bool dropsFirst;
    };
    // A 20 ms crossfade is 882 samples at 44100 Hz, so half of it is 441. The limit itself belongs
    // to the second half: 220 drops the mix fading in, while 441 and 600 drop the one fading out.
    const Case cases[] = {
        { "5 ms apart: less than half done", 220, true },
        { "at exactly half", 441, false },
        { "more than half done", 600, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KesPlayer player;
        player.prepareToPlay (512, 44100.0);
        (void) player.swapMix (before);
        player.setPlaying (true);
        (void) pull (player, 100);
        // Nothing is returned because the player still needs the old mix for the crossfade it has
        // just started.
        EXPECT_EQ (player.swapMix (first), nullptr);
        (void) pull (player, c.playedBetween);
        const auto dropped = player.swapMix (second);
        // The player keeps one retired mix next to the current one, so a third mix forces one of
        // them out. It gives up the one that is less audible at that moment, and returns it to the
        // caller.
        EXPECT_EQ (dropped, c.dropsFirst ? first : before);
        EXPECT_DOUBLE_EQ (player.crossfadeMilliseconds(), 20.0) << "a fresh 20 ms crossfade";

        // The fade goes from the mix kept as retired (all of it on the first sample) to the newest one.
        const float fadingOut = c.dropsFirst ? 0.5f : -0.5f;
        const auto out = pull (player, 882);
        EXPECT_FLOAT_EQ (out[0], fadingOut);
        // On the last sample the new mix has a weight of 881/882. With 0.5 fading out that gives
        // about 0.2503, and with -0.5 about 0.2492; the full 0.25 comes one sample later.
        EXPECT_FLOAT_EQ (out.back(), static_cast<float> (0.25 * (881.0 / 882.0) + fadingOut * (1.0 / 882.0)));
        EXPECT_FLOAT_EQ (pull (player, 1)[0], 0.25f) << "the newest mix alone after 20 ms";
    }
}

TEST (KesPlayer, RetiredMixIsReleasedOnlyAfterItsCrossfade)
{
    KesPlayer player;
    player.prepareToPlay (512, 44100.0);
    std::weak_ptr<const KesMix> old;
    {
        auto first = mixOf (constant (22050, 0.5f));
        // The weak pointer watches the mix without owning it. Moving the strong pointer into the
        // player leaves the player as sole owner, so expiry shows exactly when the player lets go.
        old = first;
        (void) player.swapMix (std::move (first));
    }
    (void) player.swapMix (mixOf (constant (22050, 0.25f)));
    // The crossfade advances with played blocks and not with time, so a stopped player holds on to
    // its retired mix however often this is called.
    player.releaseRetired();
    EXPECT_FALSE (old.expired()) << "kept while the crossfade has not run (stopped)";
    player.setPlaying (true);
    (void) pull (player, 881);
    player.releaseRetired();
    EXPECT_FALSE (old.expired()) << "kept with one crossfade sample to go";
    (void) pull (player, 1);
    // 881 + 1 samples complete the 882 of the crossfade. Playing them releases nothing by itself;
    // the mix goes when releaseRetired is called afterwards.
    player.releaseRetired();
    EXPECT_TRUE (old.expired());
}

TEST (KesPlayer, InstallWritesTheLogLinesAndTakesTheStatistics)
{
    struct Case
    {
        const char* what;
        bool fromProposal;
        double expectedMilliseconds;
    };
    const Case cases[] = { { "proposal mix", true, 12.5 }, { "track set", false, 0.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const kestro::test::CapturingLogger log;
        KesPlayer player;
        // Two tracks of different length: the mix lasts as long as the longer one, and the shorter
        // one adds nothing after its 50 samples.
        auto built = builtOfTracks ({ constant (100, 0.1f), constant (50, 0.2f) });
        built.fromProposal = c.fromProposal;
        built.buildMilliseconds = 12.5;
        built.piecesAdded = 2;
        built.sweepsApplied = 3;
        built.swellsPlaced = 4;
        built.logLines = { "Gesture | sweep | drop bar 9 | track Bass | peak 0.500 depth 0.750", "Mix | proposal built | 12.50 ms" };
        player.install (std::move (built), KesPlayer::SwapMode::restart);

        EXPECT_EQ (log.lines(), juce::StringArray ({ "Gesture | sweep | drop bar 9 | track Bass | peak 0.500 depth 0.750", "Mix | proposal built | 12.50 ms" }));
        const auto stats = player.statistics();
        EXPECT_EQ (stats.mixTracks, 2);
        EXPECT_EQ (stats.piecesPlayed, 2);
        EXPECT_EQ (stats.sweepsPlayed, 3);
        EXPECT_EQ (stats.swellsPlayed, 4);
        // The build time is taken from a proposal mix only; a track set reports 0 although the
        // same 12.5 was passed in.
        EXPECT_EQ (stats.mixBuildMilliseconds, c.expectedMilliseconds);
        EXPECT_DOUBLE_EQ (player.lengthSeconds(), 100.0 / 22050.0);
        // Index 60 is past the 50 samples of the second track, so 0.1 remains. Index 10 has both
        // tracks, 0.1 + 0.2, and index 100 is the first one past the end.
        EXPECT_FLOAT_EQ (player.mixedSampleForCheck (60), 0.1f);
        EXPECT_FLOAT_EQ (player.mixedSampleForCheck (10), 0.3f);
        EXPECT_EQ (player.mixedSampleForCheck (100), 0.0f);
    }
}

TEST (KesPlayer, EmptyMixStopsAndClearsAllButTheTrackCount)
{
    KesPlayer player;
    player.prepareToPlay (512, 44100.0);
    auto built = builtOf (constant (22050, 0.5f));
    // Neither this 5 nor the 7 passed with the empty mix may survive; the expected count is 0. The
    // track count of 3 is taken over even so.
    built.piecesAdded = 5;
    player.install (std::move (built), KesPlayer::SwapMode::restart);
    player.setPlaying (true);
    (void) pull (player, 2205);
    ASSERT_GT (player.positionSeconds(), 0.0);

    BuiltMix empty;
    empty.empty = true;
    empty.tracks = 3;
    empty.piecesAdded = 7;
    // keepCursor does not keep the position here: with no mix to be positioned in, it goes back to
    // 0.
    player.install (std::move (empty), KesPlayer::SwapMode::keepCursor);
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (player.statistics().mixTracks, 3);
    EXPECT_EQ (player.statistics().piecesPlayed, 0);
    EXPECT_EQ (player.lengthSeconds(), 0.0);
    EXPECT_EQ (player.positionSeconds(), 0.0);
    EXPECT_TRUE (player.trackPeaksAt (0.0).empty());
    EXPECT_EQ (player.crossfadeMilliseconds(), 0.0) << "clearing fades nothing";
    // Playing without a mix is allowed and gives silence.
    player.setPlaying (true);
    for (const float s : pull (player, 256))
        ASSERT_EQ (s, 0.0f);
}

TEST (KesPlayer, SeeksQueueUntilTheAudioThreadTakesThem)
{
    struct Case
    {
        double seek;
        double queued;
    };
    // Negative and not-a-number requests become 0. The mix lasts 44100 / 22050 = 2 s, so 0.5 and
    // 1.5 are both inside it.
    const Case cases[] = { { -3.0, 0.0 }, { std::nan (""), 0.0 }, { 0.5, 0.5 }, { 1.5, 1.5 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seek);
        KesPlayer player;
        player.prepareToPlay (512, 44100.0);
        player.install (builtOf (constant (44100, 0.5f)), KesPlayer::SwapMode::keepCursor);
        player.seekSeconds (c.seek);
        EXPECT_EQ (player.positionSeconds(), c.queued);
        (void) pull (player, 441);
        // positionSeconds reports the queued target before any block has used it, so a position
        // display follows the seek at once, even while stopped.
        EXPECT_EQ (player.positionSeconds(), c.queued) << "stopped: the seek stays queued";
        player.setPlaying (true);
        (void) pull (player, 441);
        // The first played block takes the seek and then advances by 441 / 44100 = 0.01 s, so a
        // seek to 0.5 reads 0.51.
        EXPECT_DOUBLE_EQ (player.positionSeconds(), c.queued + 0.01);
    }
}

TEST (KesPlayer, PlayingAtOrPastTheEndStartsFromTheTop)
{
    struct Case
    {
        const char* what;
        double seek; // negative: none
        double expectedStart;
    };
    // The mix is 22050 samples, exactly 1 s, so a seek to 1.0 already counts as the end.
    const Case cases[] = {
        { "queued seek past the end", 3.0, 0.0 },
        { "queued seek at the end", 1.0, 0.0 },
        { "queued seek inside", 0.5, 0.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KesPlayer player;
        player.prepareToPlay (512, 44100.0);
        player.install (builtOf (constant (22050, 0.5f)), KesPlayer::SwapMode::keepCursor);
        player.seekSeconds (c.seek);
        player.setPlaying (true);
        // No block has been pulled yet: setPlaying itself compares the queued seek with the length
        // and replaces it by 0.
        EXPECT_EQ (player.positionSeconds(), c.expectedStart);
    }

    // Played to the end, the player stops by itself and the next start is from the top.
    KesPlayer player;
    player.prepareToPlay (512, 44100.0);
    player.install (builtOf (constant (100, 0.5f)), KesPlayer::SwapMode::restart);
    player.setPlaying (true);
    const auto out = pull (player, 256);
    // 100 mix samples last 200 output samples at 44100 Hz. Output 199 falls at 99.5, beyond the
    // last mix sample, and still holds 0.5 instead of fading towards 0.
    EXPECT_EQ (out[199], 0.5f);
    EXPECT_EQ (out[200], 0.0f) << "the rest of the block stays silent";
    EXPECT_FALSE (player.isPlaying());
    // The position stops at the length of the mix and does not count the silent remainder of the
    // 256-sample block.
    EXPECT_DOUBLE_EQ (player.positionSeconds(), 100.0 / 22050.0);
    player.setPlaying (true);
    EXPECT_EQ (player.positionSeconds(), 0.0);
    EXPECT_EQ (pull (player, 1)[0], 0.5f);
}

TEST (KesPlayer, StoppedBlocksAreSilentAndPlayResumesWhereItStopped)
{
    KesPlayer player;
    player.prepareToPlay (512, 22050.0); // one output sample per mix sample
    // Each sample is a thousandth of its index, so an output value tells which sample was played.
    std::vector<float> ramp (1000);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float> (i) / 1000.0f;
    player.install (builtOf (ramp), KesPlayer::SwapMode::restart);
    player.setPlaying (true);
    (void) pull (player, 300);
    player.setPlaying (false);
    for (const float s : pull (player, 64))
        ASSERT_EQ (s, 0.0f);
    EXPECT_DOUBLE_EQ (player.positionSeconds(), 300.0 / 22050.0);
    player.setPlaying (true);
    // 300 samples were played before the stop, so the next one is sample 300 with the value 0.3.
    // The 64 silent samples in between took nothing from the mix.
    EXPECT_FLOAT_EQ (pull (player, 1)[0], 0.3f);
}

TEST (KesPlayer, LimiterCatchesAPeakAtOnceAndRecoversWithA50MsConstant)
{
    KesPlayer player;
    player.prepareToPlay (512, 22050.0);
    auto samples = constant (4000, 0.5f);
    // A single peak at the very start: the gain has to fall to 0.5 on the same sample, with no
    // attack time during which the output would exceed 1.
    samples[0] = 2.0f;
    player.install (builtOf (samples), KesPlayer::SwapMode::restart);
    player.setPlaying (true);
    const auto out = pull (player, 2000);
    EXPECT_EQ (out[0], 1.0f) << "2.0 under a gain of 0.5";

    // The factor per sample for a 50 ms constant at 22050 Hz, which is 1102.5 samples.
    const auto release = static_cast<float> (std::exp (-1.0 / (0.05 * 22050.0)));
    float gain = 0.5f;
    for (std::size_t i = 1; i < out.size(); ++i)
    {
        // Repeats the recovery sample by sample: the distance of the gain from 1 shrinks by the
        // release factor. The gain is updated before it is applied, so output 1 is already
        // slightly above 0.25.
        gain = 1.0f + (gain - 1.0f) * release;
        ASSERT_FLOAT_EQ (out[i], static_cast<float> (0.5 * gain)) << i;
    }
    // After one time constant the gain has made up 1 - 1/e of its drop.
    const auto oneConstant = static_cast<std::size_t> (0.05 * 22050.0);
    EXPECT_NEAR (out[oneConstant] / 0.5f, 1.0 - 0.5 / std::exp (1.0), 1e-3);
}

TEST (KesPlayer, NonFiniteSamplesPlaySilentAndOutputStaysInRange)
{
    KesPlayer player;
    player.prepareToPlay (512, 22050.0);
    std::vector<float> samples = { 0.5f, 0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e30f, 0.5f };
    player.install (builtOf (samples), KesPlayer::SwapMode::restart);
    player.setPlaying (true);
    const auto out = pull (player, 6);
    EXPECT_EQ (out[0], 0.5f);
    // At this rate the next sample has a weight of 0, but 0 times not-a-number is still
    // not-a-number, so the finite sample before it is lost too.
    EXPECT_EQ (out[1], 0.0f) << "the interpolation towards the next sample carries its not-a-number";
    EXPECT_EQ (out[2], 0.0f);
    EXPECT_EQ (out[3], 0.0f);
    // A huge but finite value is limited like any other peak and comes out at the negative
    // ceiling.
    EXPECT_EQ (out[4], -1.0f);
    const auto release = std::exp (-1.0 / (0.05 * 22050.0));
    // The gain is almost 0 after -1e30, so one recovery step gives 1 - release, about 0.0009, and
    // an output near 0.00045. It also shows that the not-a-number and infinite samples before it
    // have not spoilt the gain.
    EXPECT_NEAR (out[5], 0.5 * (1.0 - release), 1e-6) << "the gain taken by -1e30 has just begun to recover";
}

TEST (KesPlayer, ClickSettingsAreTakenOverByThePlayedBlock)
{
    KesPlayer player;
    player.prepareToPlay (512, 44100.0);
    player.install (builtOf (constant (22050, 0.0f)), KesPlayer::SwapMode::restart);
    player.setClick (true, 100.0, 0.1);
    // Two changes before any block is played: the later settings win, and the expected changeCount
    // of 2 counts both calls and not the single takeover.
    player.setClick (true, 128.0, 0.25);
    (void) pull (player, 64);
    EXPECT_EQ (player.clickInUse().changeCount, 0u) << "a stopped player takes nothing over";
    player.setPlaying (true);
    (void) pull (player, 64);
    const auto inUse = player.clickInUse();
    EXPECT_TRUE (inUse.on);
    EXPECT_EQ (inUse.bpm, 128.0);
    EXPECT_EQ (inUse.offsetSeconds, 0.25);
    EXPECT_EQ (inUse.changeCount, 2u);
}

TEST (KesPlayer, BusyMixLockCostsOneSilentBlockAndNoPosition)
{
    KesPlayer player;
    player.prepareToPlay (64, 44100.0);
    // 20000 blocks of 64 samples last about 29 s at 44100 Hz, less than the 40 s of this mix. The
    // end cannot be reached, so a silent block can only come from a busy lock.
    player.install (builtOf (constant (22050 * 40, 0.5f)), KesPlayer::SwapMode::restart);
    player.setPlaying (true);

    std::atomic<bool> stop{ false };
    // Takes the mix lock over and over from another thread.
    const auto hold = [&]
    {
        while (! stop.load())
            (void) player.lengthSeconds();
    };
    std::thread holder (hold);
    int silent = 0;
    int played = 0;
    // Ends after 20 silent blocks; the upper limit keeps the test finite if the two threads rarely
    // collide.
    for (int block = 0; block < 20000 && silent < 20; ++block)
    {
        const auto out = pull (player, 64);
        // The first sample sorts the block, and the loops below require the rest to agree, because
        // a block is either silent or played as a whole.
        if (out[0] == 0.0f)
        {
            ++silent;
            for (const float s : out)
                ASSERT_EQ (s, 0.0f);
        }
        else
        {
            ++played;
            for (const float s : out)
                ASSERT_EQ (s, 0.5f);
        }
    }
    // The other thread is stopped and joined before the counters are read, so they are final.
    stop.store (true);
    holder.join();
    const auto counts = player.mixLockCounts();
    EXPECT_GT (silent, 0) << "the holder never caught the lock";
    EXPECT_EQ (counts.busy, static_cast<std::uint64_t> (silent));
    // The tries match the pulled blocks exactly, so the lock taken again and again by the other
    // thread is not part of this count.
    EXPECT_EQ (counts.tries, static_cast<std::uint64_t> (silent + played));
    EXPECT_EQ (counts.waits, 0u);
    EXPECT_DOUBLE_EQ (player.positionSeconds(), played * 64 / 44100.0) << "a silent block does not move the position";
}

TEST (KesPlayer, TrackPeaksAreReadFromThe512SampleEnvelopes)
{
    KesPlayer player;
    EXPECT_TRUE (player.trackPeaksAt (1.0).empty()) << "no mix";

    // Track 1 rises by 512-sample window (window w holds w / 100); track 2 is shorter.
    std::vector<float> rising (22050 * 2);
    // The integer division makes each run of 512 samples constant, so a peak names its window:
    // 0.43 can only come from window 43.
    for (std::size_t i = 0; i < rising.size(); ++i)
        rising[i] = static_cast<float> (i / 512) / 100.0f;
    // The second track has 10000 samples, which is 20 windows, the last one partly filled. Its
    // value is negative to show that peaks are absolute values.
    player.install (builtOfTracks ({ rising, constant (10000, -0.25f) }), KesPlayer::SwapMode::restart);

    struct Case
    {
        double seconds;
        float first;
        float second;
    };
    // Negative and not-a-number times read the first entry. 1e300 lies past both lists and has to
    // give 0 without the conversion to an index going wrong.
    const Case cases[] = {
        { 1.0, 0.43f, 0.0f }, // entry 43 = 22050 / 512 rounded down; past the second track's list
        { 0.0, 0.0f, 0.25f },
        { -2.0, 0.0f, 0.25f },
        { std::nan (""), 0.0f, 0.25f },
        { 0.3, 0.12f, 0.25f }, // sample 6615 is in entry 12
        { 1e300, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seconds);
        const auto peaks = player.trackPeaksAt (c.seconds);
        // One entry per track even past the end, so a caller can match peaks to tracks by index.
        ASSERT_EQ (peaks.size(), 2u);
        EXPECT_FLOAT_EQ (peaks[0], c.first);
        EXPECT_FLOAT_EQ (peaks[1], c.second);
    }
}

TEST (KesPlayer, SetTracksAndSetProposalBuildAndInstallSynchronously)
{
    std::vector<kestro::Track> tracks (2);
    tracks[0].name = "Pad";
    tracks[0].role = "harm";
    tracks[0].samples = constant (1000, 0.25f);
    tracks[1].name = "Bass";
    tracks[1].role = "bass";
    tracks[1].samples = constant (1000, 0.5f);

    KesPlayer player;
    player.prepareToPlay (512, 44100.0);
    // The second track gives 0.5 * 0.5 = 0.25. Had the mute been ignored, the first would add
    // another 0.25 and the sample would read 0.5.
    player.setTracks (tracks, { true, false }, {}, { 1.0f, 0.5f }, KesPlayer::SwapMode::restart);
    EXPECT_FLOAT_EQ (player.mixedSampleForCheck (10), 0.25f) << "the first muted, the second at half gain";
    EXPECT_EQ (player.statistics().mixTracks, 2);
    EXPECT_EQ (player.statistics().mixBuildMilliseconds, 0.0);

    kestro::proposal::Result proposal;
    proposal.built = true;
    proposal.endBar = 2;
    proposal.lanes.assign (2, kestro::proposal::Lane{ std::vector<float> (2, 1.0f), {} });
    // 400 samples per bar, so the two bars of the proposal make the 800 samples checked below.
    const double secondsPerBar = 400.0 / 22050.0;
    // Created after setTracks, so the single line expected below comes from the proposal.
    const kestro::test::CapturingLogger log;
    player.setProposal (tracks, proposal, secondsPerBar, 0.0, {}, { false, true }, nullptr, nullptr, {}, KesPlayer::SwapMode::keepCursor);
    EXPECT_DOUBLE_EQ (player.lengthSeconds(), 800.0 / 22050.0);
    // The soloed lane plays at 0.5; with the first lane included, the sum would be 0.75.
    EXPECT_FLOAT_EQ (player.mixedSampleForCheck (200), 0.5f) << "only the soloed lane";
    ASSERT_EQ (log.lines().size(), 1);
    EXPECT_TRUE (log.lines()[0].startsWith ("Mix | proposal built | "));
    EXPECT_GE (player.statistics().mixBuildMilliseconds, 0.0);

    // The lanes and the length stay as they were, so the built flag alone is what makes
    // setProposal clear the player.
    proposal.built = false;
    player.setPlaying (true);
    player.setProposal (tracks, proposal, secondsPerBar, 0.0, {}, {}, nullptr, nullptr, {}, KesPlayer::SwapMode::keepCursor);
    EXPECT_FALSE (player.isPlaying()) << "a proposal not built clears the player";
    EXPECT_EQ (player.lengthSeconds(), 0.0);
}
