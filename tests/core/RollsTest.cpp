/*
 * Exercises the drum-roll gesture on small synthetic songs, from choosing the material to placing
 * the pieces before a drop. snippetCandidates orders the tracks, snippetStart finds the strongest
 * attack in one of them, and searchSnippet combines both into a result that placeRoll turns into
 * pieces, a level record or a note. A song keeps its per-bar loudness apart from its samples, so
 * tests can set the wanted level and the clipping limit independently. Changes to a song are made
 * before the search and the placement run on its input. Expected values are worked out from the
 * sample positions, mostly with one-second bars at 22050 Hz.
 */
#include "core/Rolls.h"

#include "GestureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace
{
using namespace kestro::gestures;
using kestro::gestures::testing::burst;
using kestro::gestures::testing::Song;

// With one-second bars at 22050 Hz the attack window is 5512 samples, the hop 1378 and the look-back 661.
constexpr std::int64_t kHop = 1378;
// 40 hops are sample 55120, which is bar position 55120 / 22050 + 1, or about 3.4998.
constexpr std::int64_t kAttack = 40 * kHop; // on the scan grid, in bar 3
// Shorter than one roll piece (an eighth of a bar, 2756 samples), so a piece cut at the attack
// holds the whole burst.
constexpr std::int64_t kBurst = 2000;

/** A song of a buildup (bars 1-8) and a drop (9-16), with a vocal whose one attack sits at kAttack and a bass under it. */
Song rollSong (float vocalAmplitude = 0.5f, float bassLevel = 0.5f)
{
    Song song (16);
    song.section ("buildup", 1, 8).section ("drop", 9, 16);
    const auto vox = song.track ("vocal", 0.2f);
    burst (song.samples (vox), kAttack, kBurst, vocalAmplitude);
    const auto bass = song.track ("bass", bassLevel);
    // Called for its effect: the bass then has a sample buffer, which samplesOf (1) reaches in
    // later tests. Its loudness comes from the level given to track(), not from this buffer.
    song.samples (bass);
    return song;
}

// Converts a sample index to a bar position counted from 1. The clamp matters when rounding puts
// the grid just before bar 1: sample 220 with an offset of 0.01 s would give about 0.99998 and
// must read as 1.0.
double expectedStart (std::int64_t sample, double offsetSeconds = 0.0)
{
    return std::max (1.0, (static_cast<double> (sample) / 22050.0 - offsetSeconds) / 1.0 + 1.0);
}

TEST (Rolls, SnippetCandidatesTakeRolesInOrderAndFillsLast)
{
    Song song (4);
    song.track ("harm", 0.1f); // 0
    song.track ("vocal", 0.1f, 0.5f, true); // 1, a fill
    song.track ("vocal", 0.1f); // 2
    song.track ("vocal", 0.0f); // 3, never sounds
    song.track ("harm", 0.1f, 0.5f, true); // 4, a fill
    song.track ("drums", 0.1f); // 5
    song.track ("perc", 0.1f); // 6
    song.track ("Vocal", 0.1f); // 7, roles compare exactly

    struct Case
    {
        CutFrom from;
        std::vector<std::size_t> expected;
    };
    // Fills come after the other tracks of all wanted roles, not just after those of their own
    // role. For voice or harmony this gives vocal 2, harm 0, then the fills 1 and 4. An unknown
    // source yields no candidates.
    const Case cases[] = {
        { CutFrom::VoiceOrHarmony, { 2, 0, 1, 4 } },
        { CutFrom::Vocal, { 2, 1 } },
        { CutFrom::Harmony, { 0, 4 } },
        { CutFrom::Drums, { 5, 6 } },
        { static_cast<CutFrom> (9), {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.from));
        EXPECT_EQ (snippetCandidates (song.tracks, c.from), c.expected);
    }
}

TEST (Rolls, SnippetStartFindsTheAttackOnTheScanGrid)
{
    struct Case
    {
        double offsetSeconds;
        std::int64_t attack;
    };
    // Grid positions are the offset in samples, rounded down, plus whole hops. For 0.25 s that
    // starts at 5512. For -0.5 s it starts at -11025, and nine hops lead to 1377, the first
    // position inside the buffer. In the last row, 124 hops plus the 5512-sample window end at
    // 176384 of 176400 samples; one more hop would not fit.
    const Case cases[] = {
        { 0.0, kAttack },
        { 0.25, 5512 + 38 * kHop }, // the grid starts at bar 1
        { -0.5, 1377 + 30 * kHop }, // bar 1 before the samples: the first scored position is 1377
        { 0.01, 220 }, // the first position, with less than the look-back before it
        { 0.0, 124 * kHop }, // the last position the window fits at
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.offsetSeconds);
        Song song (8);
        song.offsetSeconds = c.offsetSeconds;
        const auto k = song.track ("vocal", 0.2f);
        burst (song.samples (k), c.attack, kBurst, 0.5f);
        double start = 0.0, score = 0.0;
        ASSERT_TRUE (snippetStart (song.tracks[k], song.input(), start, score));
        // Compared exactly, so expectedStart has to keep its order of operations: an equivalent
        // formula could round differently in the last place.
        EXPECT_EQ (start, expectedStart (c.attack, c.offsetSeconds));
        // The burst carries 2000 x 0.25 = 500 units of energy, and over 2756 samples that is an
        // RMS of about 0.426. The score is 20 times that, about 8.52.
        EXPECT_DOUBLE_EQ (score, 20.0 * std::sqrt (kBurst * 0.25 / 2756.0));
    }
}

TEST (Rolls, SnippetStartPrefersTheEarlierOfEqualAttacks)
{
    Song song (8);
    const auto k = song.track ("vocal", 0.2f);
    auto& samples = song.samples (k);
    burst (samples, kAttack, kBurst, 0.5f);
    // A later position has to beat the best one by more than the margin to replace it. At 1.0005
    // times the amplitude the attack in bar 3 stays; at 1.002 times, the one in bar 7 wins.
    burst (samples, kAttack + 60 * kHop, kBurst, 0.5f * 1.0005f); // louder by less than 0.1 %
    double start = 0.0, score = 0.0;
    ASSERT_TRUE (snippetStart (song.tracks[k], song.input(), start, score));
    EXPECT_EQ (start, expectedStart (kAttack));

    burst (samples, kAttack + 60 * kHop, kBurst, 0.5f * 1.002f);
    ASSERT_TRUE (snippetStart (song.tracks[k], song.input(), start, score));
    EXPECT_EQ (start, expectedStart (kAttack + 60 * kHop));
}

TEST (Rolls, SnippetStartFailsWithoutUsableSamplesOrTiming)
{
    Song song (8);
    const auto k = song.track ("vocal", 0.2f);
    auto& samples = song.samples (k);
    burst (samples, kAttack, kBurst, 0.5f);
    const std::vector<float> empty;
    // One sample short of the 5512 that a beat takes at this tempo.
    const std::vector<float> short_ (5511, 0.5f);

    const auto base = song.input();
    double start = 0.0, score = 0.0;
    // Shows that the unbroken input succeeds, so the failures below come from the one field
    // changed in each copy.
    ASSERT_TRUE (snippetStart (base.tracks[k], base, start, score));

    auto noSamples = base.tracks[k];
    noSamples.samples = nullptr;
    EXPECT_FALSE (snippetStart (noSamples, base, start, score));
    noSamples.samples = &empty;
    EXPECT_FALSE (snippetStart (noSamples, base, start, score));
    noSamples.samples = &short_; // fewer samples than one beat
    EXPECT_FALSE (snippetStart (noSamples, base, start, score));

    // NaN needs its own case because comparisons with it are false, so a plain test for "zero or
    // less" would let it through. Infinity is positive and has to be caught separately too.
    for (const auto broken : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (broken);
        auto rate = base;
        rate.sampleRate = broken;
        EXPECT_FALSE (snippetStart (base.tracks[k], rate, start, score));
        auto bar = base;
        bar.barSeconds = broken;
        EXPECT_FALSE (snippetStart (base.tracks[k], bar, start, score));
    }
    auto offset = base;
    offset.offsetSeconds = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE (snippetStart (base.tracks[k], offset, start, score));
    auto tooFast = base;
    // Positive and finite, yet a bar is then only about 0.02 samples long, so the beat rounds down
    // to nothing.
    tooFast.barSeconds = 1e-6; // no sample in one beat
    EXPECT_FALSE (snippetStart (base.tracks[k], tooFast, start, score));
}

TEST (Rolls, SearchKeepsTheFirstOfNearlyEqualTracksAndStopsAtANewRole)
{
    Song song (16);
    const auto first = song.track ("vocal", 0.2f);
    burst (song.samples (first), kAttack, kBurst, 0.5f);
    const auto second = song.track ("vocal", 0.4f);
    // Louder by 0.09 %, which is inside the margin, so the first vocal stays chosen although the
    // second one's recorded value is higher.
    burst (song.samples (second), kAttack, kBurst, 0.5f * 1.0009f);
    const auto harm = song.track ("harm", 0.2f);
    burst (song.samples (harm), kAttack, kBurst, 0.9f);
    // If the silent bar counted, the mean would drop from 0.2 to 0.1875.
    song.lists[0][3] = 0.0f; // a silent bar does not count in the mean

    const auto search = searchSnippet (song.input(), CutFrom::VoiceOrHarmony);
    ASSERT_TRUE (search.found);
    EXPECT_EQ (search.track, first);
    EXPECT_EQ (search.sourceAt, expectedStart (kAttack));
    ASSERT_EQ (search.records.size(), 2u); // the harm track is never tried
    EXPECT_TRUE (search.records[0].chosen);
    EXPECT_FALSE (search.records[1].chosen);
    EXPECT_TRUE (search.records[1].attack);
    EXPECT_GT (search.records[1].value, search.records[0].value);
    // The loudness is stored as float, and 0.2f widened to double is not the double 0.2, hence the
    // cast.
    EXPECT_DOUBLE_EQ (search.records[0].meanRms, static_cast<double> (0.2f));
    EXPECT_DOUBLE_EQ (search.records[1].meanRms, static_cast<double> (0.4f));
}

TEST (Rolls, SearchWalksOnPastTracksWithoutAttack)
{
    Song song (16);
    song.track ("vocal", 0.2f); // no samples
    const auto harm = song.track ("harm", 0.2f);
    burst (song.samples (harm), kAttack, kBurst, 0.5f);

    const auto search = searchSnippet (song.input(), CutFrom::VoiceOrHarmony);
    ASSERT_TRUE (search.found);
    EXPECT_EQ (search.track, harm);
    ASSERT_EQ (search.records.size(), 2u);
    // A track that was tried without success still leaves a record, with value 0 but with its mean
    // loudness filled in.
    EXPECT_EQ (search.records[0], (SnippetCandidate { 0, false, 0.0, static_cast<double> (0.2f), false }));
    EXPECT_TRUE (search.records[1].chosen);

    // The harm track has index 1 and so needs a second lane. Tracks beyond the lanes are left out
    // before an attack is looked for, so not even a record remains.
    auto fewerLanes = song.input();
    const std::vector<kestro::proposal::Lane> oneLane (1);
    fewerLanes.lanes = &oneLane; // the harm track has no lane
    const auto limited = searchSnippet (fewerLanes, CutFrom::Harmony);
    EXPECT_FALSE (limited.anyCandidate);
    EXPECT_TRUE (limited.records.empty());
}

TEST (Rolls, RollRunsIntoTheDropWithRisingGain)
{
    const auto song = rollSong();
    const auto input = song.input();
    Settings settings;
    settings.roll = true;
    const auto search = searchSnippet (input, settings.rollCutFrom);
    Gestures gestures;
    // The 9 is the drop bar and the 8 the number of bars free before it.
    placeRoll (input, settings, search, 9, 8, gestures);

    EXPECT_TRUE (gestures.notes.empty());
    ASSERT_EQ (gestures.rollLevels.size(), 1u);
    const auto& level = gestures.rollLevels[0];
    const double vox = 0.2f, bass = 0.5f;
    const double barSum = vox * vox + bass * bass;
    // The roll spans 7.5 to 9, so the level is taken over bars 7 and 8. Track powers add up: 0.04
    // + 0.25 = 0.29 in both bars, an RMS of about 0.54.
    EXPECT_DOUBLE_EQ (level.mixRms, std::sqrt ((barSum + barSum) / 2.0));
    EXPECT_DOUBLE_EQ (level.snippetRms, std::sqrt (kBurst * 0.25 / 2756.0));
    double ramp = 0.0;
    // The gains climb evenly from 1 to 2 times the start gain over 12 pieces. Their RMS, about
    // 1.53, has to be divided out so that the roll as a whole, and not just its first piece, meets
    // the wanted level. Here gainFrom comes to about 0.655.
    for (int p = 0; p < 12; ++p)
        ramp += (p / 11.0 + 1.0) * (p / 11.0 + 1.0);
    ramp = std::sqrt (ramp / 12.0);
    const double wanted = 0.7943282347242815 * level.mixRms / (level.snippetRms * ramp);
    EXPECT_DOUBLE_EQ (level.gainFrom, wanted);
    EXPECT_EQ (level.gainTo, 2.0 * level.gainFrom);
    EXPECT_FALSE (level.capped);
    EXPECT_EQ (level.dropBar, 9);

    ASSERT_EQ (gestures.pieces.size(), 12u);
    for (std::size_t p = 0; p < 12; ++p)
    {
        SCOPED_TRACE (p);
        const auto& piece = gestures.pieces[p];
        EXPECT_EQ (piece.track, 0u);
        // Eighths of a bar are exact in binary, so positions can be compared for equality and the
        // last piece ends on 9.0 without a gap or overlap.
        EXPECT_EQ (piece.at, 7.5 + 0.125 * static_cast<double> (p));
        EXPECT_EQ (piece.length, 0.125);
        EXPECT_EQ (piece.sourceAt, expectedStart (kAttack));
        EXPECT_EQ (piece.gain, static_cast<float> ((static_cast<double> (p) / 11.0 + 1.0) * level.gainFrom));
    }
    EXPECT_EQ (gestures.pieces.back().at + gestures.pieces.back().length, 9.0);
}

TEST (Rolls, ALoudRollIsLoweredToTheClippingHeadroom)
{
    struct Case
    {
        float bassSample;
        double headroom;
    };
    // The limit depends on the sign of the mix, not just its size. The burst is positive, so bass
    // at 0.6 leaves 0.4 below full scale, while bass at -0.6 leaves 1.6. As the last piece peaks
    // at 2 x 0.5 x gainFrom, the headroom is gainFrom itself.
    const Case cases[] = {
        { 0.0f, 1.0 }, // the loudest roll sample is 2 x 0.5 = full scale
        { 0.6f, 1.0 - static_cast<double> (0.6f) }, // the mix under it already takes 0.6
        { -0.6f, 1.0 + static_cast<double> (0.6f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bassSample);
        // The 8.0 raises only the stated loudness, so the wanted gain lands far above the limit in
        // all three cases.
        auto song = rollSong (0.5f, 8.0f); // a loud mix wants a loud roll
        auto& bass = song.samplesOf (1);
        std::fill (bass.begin(), bass.end(), c.bassSample);
        const auto input = song.input();
        Settings settings;
        const auto search = searchSnippet (input, settings.rollCutFrom);
        Gestures gestures;
        placeRoll (input, settings, search, 9, 8, gestures);
        ASSERT_EQ (gestures.rollLevels.size(), 1u);
        const auto& level = gestures.rollLevels[0];
        EXPECT_TRUE (level.capped);
        EXPECT_DOUBLE_EQ (level.gainFrom, c.headroom);
        EXPECT_DOUBLE_EQ (level.gainTo, 2.0 * c.headroom);
        ASSERT_EQ (gestures.pieces.size(), 12u);
        EXPECT_EQ (gestures.pieces.back().gain, static_cast<float> (2.0 * level.gainFrom));
    }
}

TEST (Rolls, TheHeadroomReadsTheSourceBarsTheLanesPlay)
{
    // Bar 1 starts half a second into the samples; under the roll's last piece (the end of bar 8) the
    // bass plays the end of its source bar 3, the only sound it has.
    auto song = rollSong (0.5f, 8.0f);
    song.offsetSeconds = 0.5;
    auto& bass = song.samplesOf (1);
    std::fill (bass.begin(), bass.end(), 0.0f);
    // Sample 19000 lies before the last eighth of the bar, which starts around 19294, so the bass
    // sounds under the whole final piece. It begins after the burst of the piece before has ended.
    burst (bass, song.sampleAt (3, 19000), 22050 - 19000, 0.6f);
    // Index 7 is bar 8. Reading the bass samples of bar 8 itself would find silence and allow a
    // gain of 1.0 instead of 0.4.
    song.lanes[1].sourceBars[7] = 3;
    const auto input = song.input();
    Settings settings;
    Gestures gestures;
    placeRoll (input, settings, searchSnippet (input, settings.rollCutFrom), 9, 8, gestures);
    ASSERT_EQ (gestures.rollLevels.size(), 1u);
    EXPECT_TRUE (gestures.rollLevels[0].capped);
    EXPECT_DOUBLE_EQ (gestures.rollLevels[0].gainFrom, 1.0 - static_cast<double> (0.6f)); // the last piece reaches 2 x 0.5
    ASSERT_EQ (gestures.pieces.size(), 12u);
    EXPECT_EQ (gestures.pieces.front().at, 7.5);
    // Half a second is 11025 samples, and 32 hops later the grid is at 55121, one past the start
    // of the burst.
    EXPECT_EQ (gestures.pieces.front().sourceAt, expectedStart (kAttack + 1, 0.5)); // the grid from bar 1 is one sample late
}

TEST (Rolls, RoomAndWantedPiecesDecideTheRollLength)
{
    struct Case
    {
        int rollPieces, gap;
        std::size_t pieces;
        std::vector<std::string> notes;
    };
    // One free bar allows 4 pieces, two allow the full 12. A note appears only when the wish is
    // cut down or no roll is possible, so 3 wanted pieces in one bar pass silently. Zero or
    // negative wishes still give one piece, but a gap of zero or less gives none.
    const Case cases[] = {
        { 12, 1, 4, { "bar 9: roll shortened to 4 pieces, only 1 bars before it" } },
        { 12, 2, 12, {} },
        { 3, 1, 3, {} },
        { 0, 1, 1, {} }, // no pieces wanted acts as one
        { -5, 1, 1, {} },
        { 12, 0, 0, { "bar 9: no roll, only 0 bars before it" } },
        { 12, -2, 0, { "bar 9: no roll, only -2 bars before it" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.rollPieces << " pieces, gap " << c.gap);
        const auto song = rollSong();
        const auto input = song.input();
        Settings settings;
        settings.rollPieces = c.rollPieces;
        const auto search = searchSnippet (input, settings.rollCutFrom);
        Gestures gestures;
        placeRoll (input, settings, search, 9, c.gap, gestures);
        EXPECT_EQ (gestures.notes, c.notes);
        ASSERT_EQ (gestures.pieces.size(), c.pieces);
        if (c.pieces == 0)
            continue;
        EXPECT_EQ (gestures.pieces.front().at, 9.0 - 0.125 * static_cast<double> (c.pieces));
        EXPECT_EQ (gestures.rollLevels[0].gainTo, 2.0 * gestures.rollLevels[0].gainFrom);
        // A lone piece has no ramp to climb and plays at the start gain, though the level record
        // still names twice that as gainTo.
        if (c.pieces == 1)
        {
            EXPECT_EQ (gestures.pieces[0].gain, static_cast<float> (gestures.rollLevels[0].gainFrom));
        }
    }
}

TEST (Rolls, EveryRollThatCannotBePlacedSaysWhy)
{
    struct Case
    {
        const char* what;
        CutFrom from;
        std::function<void (Song&)> change;
        std::string note;
        // True when placement got as far as measuring levels. These cases leave a record with zero
        // gains; the earlier failures leave none.
        bool level;
    };
    // The silent snippet still counts as a found attack, because its buffer is long enough, so it
    // fails only at the level step. Muting the lanes silences the mix but not the source loudness,
    // so the vocal remains a candidate.
    const Case cases[] = {
        { "no vocal", CutFrom::Vocal, [] (Song& s) { s.tracks[0].role = "fx"; }, "bar 9: no roll, no vocal to cut from", false },
        { "no harmony", CutFrom::Harmony, [] (Song&) {}, "bar 9: no roll, no harmony to cut from", false },
        { "no drums", CutFrom::Drums, [] (Song&) {}, "bar 9: no roll, no drums to cut from", false },
        { "no voice", CutFrom::VoiceOrHarmony, [] (Song& s) { s.tracks[0].role = "fx"; }, "bar 9: no roll, no voice or harmony to cut from", false },
        { "no attack", CutFrom::Vocal, [] (Song& s)
          {
              // Static because the track keeps only a pointer, which is read after this lambda has
              // returned.
              static const std::vector<float> tooShort (100, 0.5f);
              s.tracks[0].samples = &tooShort;
          },
          "bar 9: no roll, no attack found in the snippet track", false },
        { "silent mix", CutFrom::Vocal, [] (Song& s) { s.gain (0, 1, 8, 0.0f).gain (1, 1, 8, 0.0f); }, "bar 9: no roll, nothing to set the level against (mix is silent)", true },
        { "silent snippet", CutFrom::Vocal, [] (Song& s)
          {
              auto& samples = s.samplesOf (0);
              std::fill (samples.begin(), samples.end(), 0.0f);
          },
          "bar 9: no roll, nothing to set the level against (snippet is silent)", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto song = rollSong();
        c.change (song);
        const auto input = song.input();
        Settings settings;
        settings.rollCutFrom = c.from;
        const auto search = searchSnippet (input, c.from);
        Gestures gestures;
        placeRoll (input, settings, search, 9, 8, gestures);
        EXPECT_EQ (gestures.notes, (std::vector<std::string> { c.note }));
        EXPECT_TRUE (gestures.pieces.empty());
        ASSERT_EQ (gestures.rollLevels.size(), c.level ? 1u : 0u);
        if (c.level)
        {
            EXPECT_EQ (gestures.rollLevels[0].gainFrom, 0.0);
            EXPECT_EQ (gestures.rollLevels[0].gainTo, 0.0);
            EXPECT_FALSE (gestures.rollLevels[0].capped);
        }
    }
}

TEST (Rolls, PreferredCutFromLooksForAnAttackInVocalDrumsHarmony)
{
    struct Case
    {
        std::vector<std::string> roles; // each with one attack, "-" for a track without samples
        CutFrom expected;
    };
    // The order of preference is fixed and does not follow the track order: a vocal wins even when
    // listed after a harm track. If nothing has an attack, the answer is still Vocal, also for a
    // song without tracks.
    const Case cases[] = {
        { { "drums", "harm" }, CutFrom::Drums },
        { { "harm", "vocal" }, CutFrom::Vocal },
        { { "harm" }, CutFrom::Harmony },
        { { "perc" }, CutFrom::Drums },
        { { "bass", "fx" }, CutFrom::Vocal }, // nothing usable
        { { "-vocal", "harm" }, CutFrom::Harmony },
        { {}, CutFrom::Vocal },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.roles.size());
        Song song (16);
        for (const auto& role : c.roles)
        {
            // The leading dash is only a marker of this table and is cut off before the role is
            // set.
            const bool silent = role.front() == '-';
            const auto k = song.track (silent ? role.substr (1) : role, 0.2f);
            if (! silent)
                burst (song.samples (k), kAttack, kBurst, 0.5f);
        }
        auto input = song.input();
        input.sections = nullptr; // not needed
        input.lanes = nullptr;
        EXPECT_EQ (preferredCutFrom (input), c.expected);
    }
}

TEST (Rolls, APieceCoversATailWhereItOverlapsTheTailsBar)
{
    Gestures gestures;
    gestures.pieces.push_back ({ 2, 32.75, 5.0, 0.125, 1.0f });
    gestures.pieces.push_back ({ 2, 32.875, 5.0, 0.125, 1.0f });
    struct Case
    {
        std::uint64_t track;
        std::int32_t bar;
        bool covered;
    };
    // The second piece ends exactly at 33.0, so it touches bar 33 without overlapping it, and a
    // tail there is not covered. A piece on another track never covers the tail.
    const Case cases[] = {
        { 2, 32, true },
        { 2, 33, false },
        { 2, 31, false },
        { 1, 32, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bar);
        EXPECT_EQ (pieceCoversTail (gestures, { c.track, c.bar, 1, 1.0f }), c.covered);
    }
    EXPECT_FALSE (pieceCoversTail (Gestures {}, { 2, 32, 1, 1.0f }));
}
} // namespace
