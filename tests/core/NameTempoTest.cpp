#include "core/NameTempo.h"

#include "core/LoopProbe.h"
#include "core/Tempo.h"
#include "core/Track.h"
#include "core/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using kestro::chooseSnap;
using kestro::chooseTempo;
using kestro::NameCheck;
using kestro::TempoSnap;
using kestro::sections::LoopRecommendation;
using kestro::tempo::Hypothesis;
using kestro::tempo::loopTempo;
using kestro::tempo::tempoFromName;

TEST (NameTempo, ReadsTheFirstNumberFollowedByBpm)
{
    struct Case
    {
        std::string folder;
        std::vector<std::string> files;
        bool found;
        double bpm;
        std::string source;
        std::string kind;
    };
    const Case cases[] = {
        { "", { "Lead 124 BPM" }, true, 124.0, "Lead 124 BPM", "bpm" },
        { "", { "Lead_124bpm2" }, true, 124.0, "Lead_124bpm2", "bpm" }, // a digit may follow the word
        { "", { "Lead 124bpmx" }, false, 0.0, "", "" }, // a letter may not
        { "", { "Pad 92,5bpm" }, true, 92.5, "Pad 92,5bpm", "bpm" },
        { "", { "Pad 92.5 bpm" }, true, 92.5, "Pad 92.5 bpm", "bpm" },
        { "", { "Pad 12.bpm" }, false, 0.0, "", "" },
        { "Sessions 2024 - 128bpm", {}, true, 128.0, "Sessions 2024 - 128bpm", "bpm" },
        { "Track 128bpm", {}, true, 128.0, "Track 128bpm", "bpm" },
        { "song_140 BPM", {}, true, 140.0, "song_140 BPM", "bpm" },
        { "", { "Take 120\tbPm" }, true, 120.0, "Take 120\tbPm", "bpm" },
        { "", { "Take 120\u00a0bpm" }, true, 120.0, "Take 120\u00a0bpm", "bpm" }, // no-break space is white space
        { "120-bpm-loop", {}, false, 0.0, "", "" }, // "-" is not white space, and no bare number ends the name
        { "", { "Loop 500bpm then 120bpm", "Bass 126 bpm" }, true, 126.0, "Bass 126 bpm", "bpm" },
        { "", { "Slow 40bpm" }, true, 40.0, "Slow 40bpm", "bpm" },
        { "", { "Fast 300bpm" }, true, 300.0, "Fast 300bpm", "bpm" },
        { "", { "Slow 39bpm" }, false, 0.0, "", "" },
        { "", { "Fast 300.5bpm" }, false, 0.0, "", "" },
        { "", { "Huge 123456789012345678901234567890bpm" }, false, 0.0, "", "" },
        { "Beats 99bpm", { "Kick 128bpm" }, true, 99.0, "Beats 99bpm", "bpm" }, // the folder comes first
        { "Deep House 122", {}, true, 122.0, "Deep House 122", "zahl" },
        { "Deep House 122  ", {}, true, 122.0, "Deep House 122  ", "zahl" },
        { "Deep_House_122", {}, true, 122.0, "Deep_House_122", "zahl" },
        { "174", {}, true, 174.0, "174", "zahl" },
        { "122", { "Kick", "Bass" }, true, 122.0, "122", "zahl" },
        { "Track122", {}, false, 0.0, "", "" },
        { "Demo 45", {}, false, 0.0, "", "" },
        { "Demo 201", {}, false, 0.0, "", "" },
        { "Demo 60", {}, true, 60.0, "Demo 60", "zahl" },
        { "V2 final 2023", {}, false, 0.0, "", "" },
        { "", { "174" }, false, 0.0, "", "" }, // a bare number counts only in the folder name
        { "", {}, false, 0.0, "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.folder + " | " + (c.files.empty() ? std::string() : c.files.front()));
        const auto n = tempoFromName (c.folder, c.files);
        EXPECT_EQ (n.found, c.found);
        EXPECT_EQ (n.bpm, c.bpm);
        EXPECT_EQ (n.source, c.source);
        EXPECT_EQ (n.kind, c.kind);
    }
}

TEST (NameTempo, LoopTempoPrefersPowerOfTwoBarsThenWholeTempoThenNearness)
{
    struct Case
    {
        double seconds;
        double reference;
        bool ok;
        double bpm;
        std::int64_t bars;
    };
    const Case cases[] = {
        { 8.0, 120.0, true, 120.0, 4 },
        { 16.0, 120.0, true, 120.0, 8 },
        { 16.0, 61.0, true, 60.0, 4 },
        { 3.0, 120.0, false, 0.0, 0 }, // 4 bars already above 200 bpm
        { 4.8, 120.0, true, 200.0, 4 },
        // 24 s: 12 bars give 120 exactly; 8 bars (80) and 16 bars (160) are too far to compete.
        { 24.0, 120.0, true, 120.0, 12 },
        // 24 s, reference 100: 8 bars (80, distance 20) and 12 bars (120, distance 20) tie; 8 is a power of two.
        { 24.0, 100.0, true, 80.0, 8 },
        { 0.0, 120.0, false, 0.0, 0 },
        { 8.0, 0.0, false, 0.0, 0 },
        { std::numeric_limits<double>::infinity(), 120.0, false, 0.0, 0 },
        { 8.0, std::numeric_limits<double>::quiet_NaN(), false, 0.0, 0 },
        { 1e12, 120.0, false, 0.0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.seconds) + " s at " + std::to_string (c.reference));
        const auto l = loopTempo (c.seconds, c.reference);
        EXPECT_EQ (l.ok, c.ok);
        if (! c.ok)
            continue;
        EXPECT_DOUBLE_EQ (l.bpm, c.bpm);
        EXPECT_EQ (l.bars, c.bars);
        EXPECT_EQ (l.referenceBpm, c.reference);
        EXPECT_DOUBLE_EQ (l.percent, std::abs (c.bpm - c.reference) / c.reference * 100.0);
    }

    // A long song still finds the block count nearest the reference: 300 s at 128 bpm is 160 bars.
    const auto song = loopTempo (300.0, 128.0);
    ASSERT_TRUE (song.ok);
    EXPECT_EQ (song.bars, 160);
    EXPECT_DOUBLE_EQ (song.bpm, 128.0);
}

Hypothesis hypothesis (double bpm, double offset)
{
    Hypothesis h;
    h.bpm = bpm;
    h.offset = offset;
    h.chosen = true;
    return h;
}

std::vector<kestro::Track> namedTracks (const std::vector<std::string>& names, std::size_t samples)
{
    std::vector<kestro::Track> tracks;
    for (std::size_t i = 0; i < names.size(); ++i)
        tracks.push_back (kestro::buildTrack (names[i], i + 1, std::vector<float> (samples, 0.1f), 0.5));
    return tracks;
}

// A curve with one onset at the start of every bar of the given tempo, from offset frames on.
std::vector<float> barPulses (double bpm, double offsetFrames, std::size_t frames)
{
    std::vector<float> curve (frames, 0.0f);
    const double bar = 4.0 * kestro::tempo::kFramesPerMinute / bpm;
    for (double t = offsetFrames; t < static_cast<double> (frames); t += bar)
        curve[static_cast<std::size_t> (std::lround (t))] = 1.0f;
    return curve;
}

TEST (NameTempo, ChooseTempoFallsBackTo125AndRoundsAnActiveSnap)
{
    TempoSnap snap;
    snap.active = true;
    snap.bpm = 127.999;
    snap.offset = 0.12345;
    EXPECT_EQ (chooseTempo ({}, snap).bpm, 125.0);
    EXPECT_EQ (chooseTempo ({}, snap).offsetSeconds, 0.0);

    const std::vector<Hypothesis> hs { hypothesis (121.5, 0.25) };
    const auto snapped = chooseTempo (hs, snap);
    EXPECT_EQ (snapped.bpm, 128.0);
    EXPECT_EQ (snapped.offsetSeconds, 0.123);

    snap.active = false;
    const auto detected = chooseTempo (hs, snap);
    EXPECT_EQ (detected.bpm, 121.5);
    EXPECT_EQ (detected.offsetSeconds, 0.25);
}

TEST (NameTempo, ChooseSnapWithoutHypothesesOrNameKeepsTheDefault)
{
    const auto tracks = namedTracks ({ "Kick 130bpm.wav" }, 1000);
    NameCheck check;
    const auto none = chooseSnap (tracks, "", {}, barPulses (130.0, 0.0, 2000), nullptr, check);
    EXPECT_FALSE (none.active);
    EXPECT_TRUE (none.defaultOffset);
    EXPECT_FALSE (check.found);

    const auto plain = namedTracks ({ "Kick.wav" }, 1000);
    const auto noName = chooseSnap (plain, "Session", { hypothesis (125.0, 0.1) }, barPulses (130.0, 0.0, 2000), nullptr, check);
    EXPECT_FALSE (noName.active);
    EXPECT_FALSE (check.found);

    // 126 against 125 is 0.8 %: the name agrees with the detection.
    const auto agree = chooseSnap (namedTracks ({ "Kick 126bpm.wav" }, 1000), "", { hypothesis (125.0, 0.1) },
                                   barPulses (126.0, 0.0, 2000), nullptr, check);
    EXPECT_FALSE (agree.active);
    EXPECT_FALSE (check.found);
}

TEST (NameTempo, NameTempoWinsWhenItsGridFitsBetter)
{
    const auto tracks = namedTracks ({ "Kick.wav", "Bass.wav" }, 1000);
    const double offsetFrames = 37.0;
    const auto curve = barPulses (130.0, offsetFrames, 3000);
    const std::vector<Hypothesis> hs { hypothesis (125.0, 0.5) };

    NameCheck check;
    const auto snap = chooseSnap (tracks, "Song 130 BPM", hs, curve, nullptr, check);
    EXPECT_TRUE (snap.active);
    EXPECT_TRUE (snap.fromName);
    EXPECT_EQ (snap.bpm, 130.0);
    EXPECT_EQ (snap.bars, 0);
    EXPECT_EQ (snap.detectedBpm, 125.0);
    EXPECT_FALSE (snap.defaultOffset);
    EXPECT_EQ (snap.detectedOffset, 0.0);
    EXPECT_EQ (snap.source, "Song 130 BPM");
    EXPECT_EQ (snap.kind, "bpm");
    // The first offset whose bar-start window (a twentieth of the bar) holds the pulses wins.
    const double window = 4.0 * kestro::tempo::kFramesPerMinute / 130.0 / 20.0;
    EXPECT_LE (check.nameFitOffset, offsetFrames);
    EXPECT_GT (check.nameFitOffset, offsetFrames - window);
    EXPECT_EQ (snap.offset, check.nameFitOffset / kestro::kTempoFramesPerSecond);

    EXPECT_TRUE (check.found);
    EXPECT_EQ (check.bpm, 130.0);
    EXPECT_GT (check.nameFit, check.detectedFit);
    EXPECT_EQ (check.nameOffset, snap.offset);
    EXPECT_EQ (check.nameGridQuality, kestro::tempo::gridQuality (curve, kestro::tempo::kFramesPerMinute / 130.0, check.nameFitOffset));

    const auto chosen = chooseTempo (hs, snap);
    EXPECT_EQ (chosen.bpm, 130.0);
    EXPECT_NEAR (chosen.offsetSeconds, snap.offset, 0.0005);

    // The same comparison with a curve that follows the detected tempo keeps it, but still fills the check.
    NameCheck second;
    const auto kept = chooseSnap (tracks, "Song 130 BPM", hs, barPulses (125.0, 0.0, 3000), nullptr, second);
    EXPECT_FALSE (kept.active);
    EXPECT_TRUE (second.found);
    EXPECT_LE (second.nameFit, second.detectedFit);

    // Without a curve there is nothing to compare.
    NameCheck third;
    EXPECT_FALSE (chooseSnap (tracks, "Song 130 BPM", hs, {}, nullptr, third).active);
    EXPECT_FALSE (third.found);
}

TEST (NameTempo, RelatedNameTempoWinsWithTheDetectedBarOne)
{
    const auto tracks = namedTracks ({ "Kick.wav", "Bass.wav" }, 1000);
    // A curve that fits the detected tempo better than the name's: the plain grid comparison would keep 180.
    const auto curve = barPulses (180.0, 0.0, 3000);
    // Two bar phases of one 180 bpm grid from 0.5 s: two beats of 180 (one of 90) and three beats later.
    const double beat180 = 60.0 / 180.0;
    auto on90 = hypothesis (180.0, 0.5 + 2.0 * beat180);
    on90.beat_offset = 0.5;
    auto off90 = hypothesis (180.0, 0.5 + 3.0 * beat180);
    off90.beat_offset = 0.5;
    const auto at90 = hypothesis (90.0, 2.1);

    struct Case
    {
        const char* name;
        std::vector<Hypothesis> hypotheses;
        double bpm;
        double offset;
    };
    const std::vector<Case> cases{
        { "beat 90bpm", { on90, off90, at90 }, 90.0, 2.1 }, // half, with a hypothesis at the name tempo
        { "beat 91bpm", { on90, off90, at90 }, 91.0, 2.1 }, // within 2 % of the half
        { "beat 90bpm", { off90, on90 }, 90.0, on90.offset }, // none at 90: the bar phase on the name's beats
        { "beat 135bpm", { off90, on90 }, 135.0, off90.offset }, // three quarters: neither lands, the best is kept
        { "beat 270bpm", { off90, on90 }, 270.0, on90.offset - 240.0 / 270.0 }, // three halves, within the name's bar
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + " " + std::to_string (c.hypotheses.size()));
        NameCheck check;
        const auto snap = chooseSnap (tracks, c.name, c.hypotheses, curve, nullptr, check);
        EXPECT_TRUE (snap.active);
        EXPECT_TRUE (snap.fromName);
        EXPECT_EQ (snap.bpm, c.bpm);
        EXPECT_FALSE (snap.defaultOffset);
        EXPECT_NEAR (snap.offset, c.offset, 1e-9);
        EXPECT_FALSE (check.found); // no grid comparison ran
    }

    // 125 against 180 is no metrical relation: the grid comparison decides, and keeps 180.
    NameCheck check;
    EXPECT_FALSE (chooseSnap (tracks, "beat 125bpm", { on90, off90 }, curve, nullptr, check).active);
    EXPECT_TRUE (check.found);
}

TEST (NameTempo, LoopSnapAndNameConfirmedByLoopLength)
{
    // 16 seconds: 8 bars at 120 bpm, the loop tempo.
    const auto tracks = namedTracks ({ "Kick.wav" }, 16 * 22050);
    const std::vector<Hypothesis> hs { hypothesis (119.0, 0.321) };
    LoopRecommendation loop;
    loop.recommended = true;
    loop.tempoFound = true;
    loop.bpm = 120.0;
    loop.bars = 8;
    loop.referenceBpm = 119.0;
    loop.percent = 1.0 / 119.0 * 100.0;

    NameCheck check;
    const auto fromLoop = chooseSnap (tracks, "", hs, barPulses (120.0, 0.0, 1300), &loop, check);
    EXPECT_TRUE (fromLoop.active);
    EXPECT_FALSE (fromLoop.fromName);
    EXPECT_EQ (fromLoop.bpm, 120.0);
    EXPECT_EQ (fromLoop.bars, 8);
    EXPECT_EQ (fromLoop.detectedBpm, 119.0);
    EXPECT_EQ (fromLoop.percent, loop.percent);
    EXPECT_EQ (fromLoop.offset, 0.0);
    EXPECT_TRUE (fromLoop.defaultOffset);
    EXPECT_EQ (fromLoop.detectedOffset, 0.321);
    EXPECT_FALSE (check.found);

    // A name of 60 bpm fits the 16-second loop as 4 bars: the name wins with the loop's bars.
    const auto named = chooseSnap (tracks, "Loop 60bpm", hs, barPulses (120.0, 0.0, 1300), &loop, check);
    EXPECT_TRUE (named.active);
    EXPECT_TRUE (named.fromName);
    EXPECT_EQ (named.bpm, 60.0);
    EXPECT_EQ (named.bars, 4);
    EXPECT_EQ (named.detectedBpm, 119.0);
    EXPECT_EQ (named.offset, 0.0);
    EXPECT_TRUE (named.defaultOffset);
    EXPECT_EQ (named.detectedOffset, 0.0);
    EXPECT_EQ (named.source, "Loop 60bpm");
    EXPECT_FALSE (check.found); // no grid comparison for a loop

    // 97 bpm is no whole number of four-bar blocks in 16 seconds: the loop snap stays.
    const auto odd = chooseSnap (tracks, "Loop 97bpm", hs, barPulses (120.0, 0.0, 1300), &loop, check);
    EXPECT_FALSE (odd.fromName);
    EXPECT_EQ (odd.bpm, 120.0);

    // A loop without the recommendation flag is treated as a song.
    loop.recommended = false;
    const auto song = chooseSnap (tracks, "", hs, barPulses (120.0, 0.0, 1300), &loop, check);
    EXPECT_FALSE (song.active);
}
} // namespace
