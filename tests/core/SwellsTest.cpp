/*
 * Checks the reversed clips that lead into a drop. findForRole picks a track by role and locates
 * the first sound of the drop bar, and appendReverseSwells turns that into a swell per drop, or
 * into a note saying why there is none. Positions and lengths are in bars, so expected values are
 * sample counts divided by kBar. Source positions refer to the bar a lane plays, end positions to
 * the bar of the arrangement, and the two differ once a lane is rearranged.
 */
#include "core/Swells.h"

#include "GestureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace
{
using namespace kestro::gestures;
using kestro::gestures::testing::burst;
using kestro::gestures::testing::Song;

// One-second bars at 22050 Hz: a bar is 22050 samples, a search block 110 and a beat 5513.
constexpr std::int64_t kBar = 22050;
// A quarter of a bar is 5512.5 samples, rounded up.
constexpr std::int64_t kBeat = 5513;

/** A buildup (bars 1-8) and a drop (9-16); a track of `role` whose sound starts `onset` samples into bar 9. */
Song swellSong (const std::string& role, std::int64_t onset)
{
    Song song (16);
    song.section ("buildup", 1, 8).section ("drop", 9, 16);
    const auto k = song.track (role, 0.2f);
    // The sound lasts three bars, so a clip that starts late in bar 9 still finds material in bar
    // 10.
    burst (song.samples (k), song.sampleAt (9, onset), 3 * kBar, 0.5f);
    return song;
}

TEST (Swells, TheSwellEndsOnTheFirstSoundOfTheDrop)
{
    struct Case
    {
        std::int64_t burstAt, onset, clip;
    };
    // Onsets are reported at the start of a search block. 1150 lies in the block from 1100 to 1209
    // and so gives 1100; 22000 is the start of block 200.
    const Case cases[] = {
        { 1100, 1100, kBeat },
        { 1150, 1100, kBeat }, // the onset is the first loud block
        { 0, 0, kBeat },
        { 22000, 22000, kBeat }, // late in the bar: the clip runs on into the next bar
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.burstAt);
        const auto song = swellSong ("vocal", c.burstAt);
        const auto source = findForRole (song.input(), 9, CutFrom::Vocal);
        ASSERT_TRUE (source.found);
        EXPECT_FALSE (source.invalid);
        EXPECT_EQ (source.track, 0u);
        EXPECT_EQ (source.sourceAt, 9.0 + static_cast<double> (c.onset) / kBar);
        EXPECT_EQ (source.clipLength, static_cast<double> (c.clip) / kBar);

        std::vector<Swell> swells;
        std::vector<std::string> notes;
        appendReverseSwells (song.input(), CutFrom::Vocal, swells, notes);
        EXPECT_TRUE (notes.empty());
        ASSERT_EQ (swells.size(), 1u);
        EXPECT_EQ (swells[0].dropBar, 9);
        EXPECT_EQ (swells[0].sourceAt, source.sourceAt);
        EXPECT_EQ (swells[0].clipLength, source.clipLength);
        // Written as a difference to go through the same rounding as the code under test; adding
        // onset / kBar directly could differ in the last bit.
        EXPECT_EQ (swells[0].endAt, 9.0 + (source.sourceAt - 9.0));
        EXPECT_EQ (swells[0].length, 1.0);
    }
}

TEST (Swells, ALateClipOnlyGrowsIntoAContinuingNextBar)
{
    auto song = swellSong ("vocal", 22000);
    song.gain (0, 10, 10, 0.0f);
    // From sample 22000 only 22050 - 22000 = 50 samples are left in bar 9. With bar 10 silent the
    // clip has to stop there, though a full beat would be 5513.
    EXPECT_EQ (findForRole (song.input(), 9, CutFrom::Vocal).clipLength, 50.0 / kBar);

    auto moved = swellSong ("vocal", 22000);
    // Target bar 10 now plays source bar 3, so the samples that follow source bar 9 are not what
    // is heard next.
    moved.lanes[0].sourceBars[9] = 3; // the next bar plays other material
    EXPECT_EQ (findForRole (moved.input(), 9, CutFrom::Vocal).clipLength, 50.0 / kBar);

    // A drop in the last bar: nothing after it to grow into.
    Song last (16);
    last.section ("buildup", 1, 15).section ("drop", 16, 16);
    last.track ("vocal", 0.2f);
    burst (last.samples (0), last.sampleAt (16, 22000), kBar, 0.5f);
    const auto source = findForRole (last.input(), 16, CutFrom::Vocal);
    ASSERT_TRUE (source.found);
    EXPECT_EQ (source.clipLength, 50.0 / kBar);
    std::vector<Swell> swells;
    std::vector<std::string> notes;
    appendReverseSwells (last.input(), CutFrom::Vocal, swells, notes);
    ASSERT_EQ (swells.size(), 1u);
    EXPECT_EQ (swells[0].dropBar, 16);
}

TEST (Swells, TheSourcePositionIsTheSourceBarTheDropPlays)
{
    // Bar 1 starts half a second into the samples, and the drop's first bar plays source bar 5.
    Song song (16);
    song.offsetSeconds = 0.5;
    song.section ("buildup", 1, 8).section ("drop", 9, 16);
    const auto k = song.track ("vocal", 0.2f);
    // Index 8 is target bar 9, the drop.
    song.lanes[k].sourceBars[8] = 5;
    burst (song.samples (k), song.sampleAt (5, 2200), kBar, 0.5f);
    std::vector<Swell> swells;
    std::vector<std::string> notes;
    appendReverseSwells (song.input(), CutFrom::Vocal, swells, notes);
    ASSERT_EQ (swells.size(), 1u);
    // The same offset of 2200 samples, 20 search blocks, appears twice: counted from source bar 5
    // for the cut, and from target bar 9 for the end of the swell.
    EXPECT_EQ (swells[0].sourceAt, 5.0 + 2200.0 / kBar);
    EXPECT_EQ (swells[0].endAt, 9.0 + 2200.0 / kBar);
    EXPECT_EQ (swells[0].clipLength, static_cast<double> (kBeat) / kBar);
}

TEST (Swells, AMissingSourceLeavesANoteSayingWhy)
{
    struct Case
    {
        const char* what;
        CutFrom from;
        std::function<void (Song&)> change;
        std::string note;
    };
    // Static, because the song keeps just a pointer to these samples and the lambda in the table
    // uses them without a capture. The NaN is the sixth sample of bar 9, inside the first block
    // searched.
    static const std::vector<float> withNaN = []
    {
        std::vector<float> samples (static_cast<std::size_t> (16 * kBar), 0.5f);
        samples[static_cast<std::size_t> (8 * kBar + 5)] = std::numeric_limits<float>::quiet_NaN();
        return samples;
    }();
    // Two kinds of failure are told apart. "No suitable" means that no track of the role sounds at
    // the drop; "invalid" means that a track was chosen but its samples are absent, too short for
    // the source bar, or not finite.
    const Case cases[] = {
        { "silent at the drop", CutFrom::Vocal, [] (Song& s) { s.gain (0, 9, 9, 0.0f); }, "bar 9: no swell, no suitable vocal source" },
        { "no sound in the bar", CutFrom::Vocal, [] (Song& s) { std::fill (s.samplesOf (0).begin(), s.samplesOf (0).end(), 0.0f); }, "bar 9: no swell, no suitable vocal source" },
        { "no samples", CutFrom::Vocal, [] (Song& s) { s.tracks[0].samples = nullptr; }, "bar 9: no swell, invalid vocal source" },
        { "source past the samples", CutFrom::Vocal, [] (Song& s) { s.lanes[0].sourceBars[8] = 40; }, "bar 9: no swell, invalid vocal source" },
        { "a broken sample", CutFrom::Vocal, [] (Song& s) { s.tracks[0].samples = &withNaN; }, "bar 9: no swell, invalid vocal source" },
        { "no harmony", CutFrom::Harmony, [] (Song&) {}, "bar 9: no swell, no suitable harmony source" },
        { "no drums", CutFrom::Drums, [] (Song&) {}, "bar 9: no swell, no suitable drums source" },
        { "voice or harmony", CutFrom::VoiceOrHarmony, [] (Song&) {}, "bar 9: no swell, no suitable voice or harmony source" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Built anew for each case, since the change alters the song.
        auto song = swellSong ("vocal", 1100);
        c.change (song);
        std::vector<Swell> swells;
        std::vector<std::string> notes;
        appendReverseSwells (song.input(), c.from, swells, notes);
        EXPECT_TRUE (swells.empty());
        EXPECT_EQ (notes, (std::vector<std::string> { c.note }));
    }
}

TEST (Swells, DrumsFallBackToPercussionOnlyWhenNoDrumsTrackSounds)
{
    struct Case
    {
        const char* what;
        std::function<void (Song&)> change;
        std::size_t track;
    };
    // Percussion is track 0 and sounds earlier in the bar (220 against 440), so neither track
    // order nor the first onset explains why drums win. The fallback applies both when the lane is
    // muted and when the drums' samples are silent, and it leaves no note.
    const Case cases[] = {
        { "drums sound", [] (Song&) {}, 1 },
        { "drums silent in the lane", [] (Song& s) { s.gain (1, 9, 9, 0.0f); }, 0 },
        { "drums without sound", [] (Song& s) { std::fill (s.samplesOf (1).begin(), s.samplesOf (1).end(), 0.0f); }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Song song (16);
        song.section ("buildup", 1, 8).section ("drop", 9, 16);
        const auto perc = song.track ("perc", 0.2f);
        burst (song.samples (perc), song.sampleAt (9, 220), kBar, 0.5f);
        const auto drums = song.track ("drums", 0.2f);
        burst (song.samples (drums), song.sampleAt (9, 440), kBar, 0.5f);
        c.change (song);
        std::vector<Swell> swells;
        std::vector<std::string> notes;
        appendReverseSwells (song.input(), CutFrom::Drums, swells, notes);
        ASSERT_EQ (swells.size(), 1u);
        EXPECT_EQ (swells[0].track, c.track);
        EXPECT_TRUE (notes.empty());
    }
}

// A swell has to end after the start of bar 1. A sound on the very first sample would put its end
// at exactly 1.0 with no room before it, while an onset at 1100 gives about 1.05, which is enough.
TEST (Swells, ADropAtBarOneNeedsTimeBeforeIt)
{
    for (const std::int64_t onset : { std::int64_t { 0 }, std::int64_t { 1100 } })
    {
        SCOPED_TRACE (onset);
        Song song (16);
        song.section ("drop", 1, 8).section ("break", 9, 16);
        song.track ("vocal", 0.2f);
        burst (song.samples (0), onset, kBar, 0.5f);
        std::vector<Swell> swells;
        std::vector<std::string> notes;
        appendReverseSwells (song.input(), CutFrom::Vocal, swells, notes);
        if (onset == 0)
        {
            EXPECT_TRUE (swells.empty());
            EXPECT_EQ (notes, (std::vector<std::string> { "bar 1: no swell, no time before bar 1" }));
        }
        else
        {
            ASSERT_EQ (swells.size(), 1u);
            EXPECT_GT (swells[0].endAt, 1.0);
            EXPECT_TRUE (notes.empty());
        }
    }
}

TEST (Swells, UnusableTimingOrInputGivesNoSwells)
{
    const auto song = swellSong ("vocal", 1100);
    // Timing that cannot be used is reported once for the whole call, with no note per drop.
    // findForRole is called separately because it has to refuse such input by itself as well.
    for (const auto& [what, change] : std::vector<std::pair<const char*, std::function<void (Input&)>>> {
             { "negative offset", [] (Input& in) { in.offsetSeconds = -0.1; } },
             { "no bar length", [] (Input& in) { in.barSeconds = 0.0; } },
             { "no rate", [] (Input& in) { in.sampleRate = std::numeric_limits<double>::infinity(); } },
             { "offset NaN", [] (Input& in) { in.offsetSeconds = std::numeric_limits<double>::quiet_NaN(); } },
         })
    {
        SCOPED_TRACE (what);
        auto input = song.input();
        change (input);
        std::vector<Swell> swells;
        std::vector<std::string> notes;
        appendReverseSwells (input, CutFrom::Vocal, swells, notes);
        EXPECT_TRUE (swells.empty());
        EXPECT_EQ (notes, (std::vector<std::string> { "reverse swell: invalid source timing" }));
        EXPECT_FALSE (findForRole (input, 9, CutFrom::Vocal).found);
    }

    // Declared outside the loop because input stores its address.
    const std::vector<kestro::proposal::PlanSection> none;
    for (int variant = 0; variant < 3; ++variant)
    {
        auto input = song.input();
        if (variant == 0)
            input.sections = nullptr;
        else if (variant == 1)
            input.sections = &none;
        else
            input.lanes = nullptr;
        std::vector<Swell> swells;
        std::vector<std::string> notes;
        appendReverseSwells (input, CutFrom::Vocal, swells, notes);
        EXPECT_TRUE (swells.empty());
        // Unlike bad timing, having no sections or lanes means there is nothing to do, and it
        // passes without a note.
        EXPECT_TRUE (notes.empty()) << variant;
    }

    // Bars start at 1, so 0 names no bar.
    EXPECT_FALSE (findForRole (song.input(), 0, CutFrom::Vocal).found);
    EXPECT_TRUE (findForRole (song.input(), 9, CutFrom::Harmony, "vocal").found); // a given role word wins
    EXPECT_FALSE (findForRole (song.input(), 9, CutFrom::Vocal, "harm").found);
}
} // namespace
