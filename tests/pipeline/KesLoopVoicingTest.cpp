#include "pipeline/KesLoopVoicing.h"

#include "core/Fills.h"
#include "core/Templates.h"
#include "pipeline/KesProposal.h"
#include "tests/pipeline/LevelTracks.h"
#include "tests/support/Signals.h"
#include "tests/support/SongFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string_view>
#include <tuple>

namespace
{
using Focus = KesLoopVoicing::Focus;
using kestro::proposal::Result;

// ---- Hand-made loops: tracks with per-bar levels as digits and a proposal of full lanes ----

// Tracks with a role and per-bar levels each (mean run worked out as the measurement does it), over bars
// source bars, and a built proposal whose lanes play every target bar at gain 1, the source wrapping.
struct Bench
{
    std::vector<kestro::Track> tracks;
    KesAnalysis::Result analysis;
    KesLoopVoicing::Profile profile;
    Result result;

    explicit Bench (int bars)
    {
        analysis.measurement.bars = bars;
        analysis.measurement.valid = 1;
        analysis.measurement.barSeconds = 2.0;
    }

    void add (const std::string& role, std::string_view digits) { kestro::test::addLevelTrack (tracks, analysis, role, digits); }

    // The plan as (key, first, last); the proposal ends with its last section.
    void plan (const std::vector<std::tuple<std::string, int, int>>& sections, Focus focus)
    {
        result.built = true;
        for (const auto& [name, from, to] : sections)
            result.planSections.push_back ({ name, from, to, to - from + 1, 0.0, {} });
        result.endBar = std::get<2> (sections.back());
        const auto used = kestro::usedTrackIndices (tracks);
        for (std::size_t k = 0; k < used.size(); ++k)
        {
            kestro::proposal::Lane lane;
            for (int b = 1; b <= result.endBar; ++b)
            {
                lane.gains.push_back (1.0f);
                lane.sourceBars.push_back ((b - 1) % analysis.measurement.bars + 1);
            }
            result.lanes.push_back (lane);
        }
        profile.focus = focus;
        profile.loop = KesLoopProfile::read (tracks, analysis);
    }

    KesLoopVoicing::CastCounts cast() { return KesLoopVoicing::castDrops (tracks, analysis, profile, result); }
};

// The bars (1-based) at which a lane is silent, as "first-last" runs.
std::string silentBars (const kestro::proposal::Lane& lane)
{
    std::string text;
    for (std::size_t b = 0; b < lane.gains.size(); ++b)
    {
        if (lane.gains[b] > 0.0f || (b > 0 && ! (lane.gains[b - 1] > 0.0f)))
            continue;
        auto end = b;
        while (end + 1 < lane.gains.size() && ! (lane.gains[end + 1] > 0.0f))
            ++end;
        text += (text.empty() ? "" : " ") + std::to_string (b + 1) + "-" + std::to_string (end + 1);
    }
    return text;
}

void expectCounts (const KesLoopVoicing::CastCounts& counts, std::size_t drops, std::size_t held, std::size_t late)
{
    EXPECT_EQ (counts.dropsCast, drops);
    EXPECT_EQ (counts.accentsHeld, held);
    EXPECT_EQ (counts.lateEntries, late);
}

// Kick, a track set off, two vocal carriers and two accents over an 8-bar loop; phrase lcm (8, 8, 8, 2, 2) = 8.
Bench vocalsAndAccents()
{
    Bench bench (8);
    bench.add ("kick", "33333333");
    bench.add ("off", "00000000");
    bench.add ("vocal", "11111111");
    bench.add ("vocal", "22221111");
    bench.add ("perc", "30303030");
    bench.add ("perc", "03030303");
    bench.plan ({ { "intro", 1, 8 }, { "drop", 9, 16 }, { "breakdown", 17, 24 }, { "drop", 25, 32 }, { "drop", 33, 40 }, { "drop", 41, 48 } },
                Focus::Vocal);
    return bench;
}

TEST (KesLoopVoicing, CarriersTakeTurnsBeforeTheLastDropAndAccentsEnterLateOnTheirPhrase)
{
    auto bench = vocalsAndAccents();
    ASSERT_TRUE (bench.profile.loop.loopKnown);
    ASSERT_EQ (bench.profile.loop.loopBars, 8);
    const auto plainClips = bench.result.clips;

    // Three voiced drops; accents 0 and 1 of 2 enter in drops 0 and 1 (accentEntry 0 and 1).
    expectCounts (bench.cast(), 3, 1, 2);
    const auto& lanes = bench.result.lanes;
    ASSERT_EQ (lanes.size(), 5u);
    EXPECT_EQ (silentBars (lanes[0]), ""); // the kick is left alone
    EXPECT_EQ (silentBars (lanes[1]), "25-32"); // vocal A plays drops 1 and 3
    EXPECT_EQ (silentBars (lanes[2]), "9-16 33-40"); // vocal B plays drop 2; the last drop keeps both
    EXPECT_EQ (silentBars (lanes[3]), "9-10"); // enters at bar 11, its 2-bar phrase after bar 9
    EXPECT_EQ (silentBars (lanes[4]), "9-16 25-26"); // held in drop 1, enters at 27 in drop 2

    // Clips and tails follow the new lanes on the loop grid; section counts count lanes audible somewhere in each section.
    kestro::proposal::Context context;
    context.grid = { 8, true, 48 };
    context.barSeconds = 2.0;
    context.mayMove = true;
    EXPECT_EQ (bench.result.clips, kestro::proposal::buildClips (lanes, context));
    EXPECT_NE (bench.result.clips, plainClips);
    // Vocal B stops after bar 8 (source 8) while its source bar 1 sounds: a tail at bar 9; the kick never stops.
    const auto tailAt = [&bench] (std::uint64_t track, std::int32_t bar)
    {
        for (const auto& tail : bench.result.tails)
            if (tail.track == track && tail.bar == bar)
                return tail.sourceBar;
        return 0;
    };
    EXPECT_EQ (tailAt (2, 9), 1);
    EXPECT_EQ (tailAt (1, 25), 1);
    EXPECT_EQ (tailAt (0, 9), 0);

    const std::vector<kestro::proposal::SectionCount> counts { { "intro", 5 }, { "drop", 3 }, { "breakdown", 5 },
                                                               { "drop", 4 }, { "drop", 4 }, { "drop", 5 } };
    EXPECT_EQ (bench.result.note.sectionCounts, counts);
}

TEST (KesLoopVoicing, BoundCarriersStayTogetherAndOneAccentIsNeverHeld)
{
    // Vocals A and B sound in the same bars (bound, partner slot 0); C sounds throughout. One accent, three voiced drops.
    Bench bench (8);
    bench.add ("vocal", "11110000");
    bench.add ("vocal", "22220000");
    bench.add ("vocal", "11111111");
    bench.add ("perc", "30303030");
    bench.plan ({ { "drop", 1, 8 }, { "drop", 9, 16 }, { "drop", 17, 24 }, { "drop", 25, 32 } }, Focus::Vocal);
    ASSERT_EQ (bench.profile.loop.bound, 2u);

    expectCounts (bench.cast(), 3, 0, 1);
    EXPECT_EQ (silentBars (bench.result.lanes[0]), "17-24"); // plays with its partner B in drop 2
    EXPECT_EQ (silentBars (bench.result.lanes[1]), "17-24");
    EXPECT_EQ (silentBars (bench.result.lanes[2]), "1-16");
    EXPECT_EQ (silentBars (bench.result.lanes[3]), "1-2"); // enters in the first drop at bar 3
}

TEST (KesLoopVoicing, AHarmGroupVoicesASingleDropAndShortDropsArePassedOver)
{
    {
        // One drop only: it is voiced. Harm carriers in a group; a vocal alone forms no group.
        Bench bench (8);
        bench.add ("harm", "11111111");
        bench.add ("harm", "22222222");
        bench.add ("vocal", "11111111");
        bench.plan ({ { "intro", 1, 8 }, { "drop", 9, 16 } }, Focus::Vocal);
        expectCounts (bench.cast(), 1, 0, 0);
        EXPECT_EQ (silentBars (bench.result.lanes[0]), "");
        EXPECT_EQ (silentBars (bench.result.lanes[1]), "9-16");
        EXPECT_EQ (silentBars (bench.result.lanes[2]), "");
    }
    {
        // A 4-bar drop in a loop with an 8-bar phrase is passed over; with nothing counted the proposal stays as it was.
        Bench bench (8);
        bench.add ("harm", "11111111");
        bench.add ("harm", "22222222");
        bench.plan ({ { "drop", 1, 4 }, { "drop", 5, 12 } }, Focus::Harmonic);
        const auto before = bench.result;
        expectCounts (bench.cast(), 0, 0, 0);
        EXPECT_EQ (bench.result, before);
    }
}

TEST (KesLoopVoicing, ProposalsThatCannotBeVoicedStayAsTheyAre)
{
    struct Case
    {
        const char* what;
        std::function<void (Bench&)> spoil;
    };
    const std::vector<Case> cases {
        { "rhythmic focus", [] (Bench& b) { b.profile.focus = Focus::Rhythmic; } },
        { "no focus", [] (Bench& b) { b.profile.focus = Focus::None; } },
        { "not built", [] (Bench& b) { b.result.built = false; } },
        { "fewer lanes than used tracks", [] (Bench& b) { b.result.lanes.pop_back(); } },
        { "a track unmeasured", [] (Bench& b) { b.analysis.measurement.measurements.pop_back(); } },
        { "profile of other tracks", [] (Bench& b) { b.profile.loop.notes.pop_back(); } },
        { "one carrier of each kind", [] (Bench& b) { b.tracks[3].role = "harm"; } },
        { "no drop", [] (Bench& b) { b.result.planSections[1].name = "Drop"; b.result.planSections[3].name = "chorus";
                                     b.result.planSections[4].name = "outro"; b.result.planSections[5].name = "outro"; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto bench = vocalsAndAccents();
        c.spoil (bench);
        const auto before = bench.result;
        expectCounts (bench.cast(), 0, 0, 0);
        EXPECT_EQ (bench.result, before);
    }
}

TEST (KesLoopVoicing, AccentEntryAndEntryBar)
{
    using Entry = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ (KesLoopVoicing::accentEntry (1, 2, 3), Entry (1, 1));
    EXPECT_EQ (KesLoopVoicing::accentEntry (0, 0, 3), Entry (0, 3));
    EXPECT_EQ (KesLoopVoicing::accentEntry (2, 3, 0), Entry (0, 0));
    EXPECT_EQ (KesLoopVoicing::accentEntry (2, 3, 2), Entry (1, 1));

    struct Case
    {
        std::int32_t first, last, period, bar;
    };
    constexpr auto top = std::numeric_limits<std::int32_t>::max();
    for (const auto& c : std::vector<Case> { { 1, 16, 4, 5 }, { 3, 16, 4, 5 }, { 5, 16, 4, 9 }, { 1, 6, 4, 0 }, { 1, 8, 4, 5 },
                                             { 1, 16, 0, 0 }, { 1, 16, -4, 0 }, { 9, 8, 2, 0 }, { 0, 16, 4, 1 }, { top - 10, top, 8, 0 } })
        EXPECT_EQ (KesLoopVoicing::entryBar (c.first, c.last, c.period), c.bar) << c.first << " " << c.last << " " << c.period;
}

TEST (KesLoopVoicing, SameClipsCardMetaAndFocusWords)
{
    Result a;
    a.built = true;
    a.endBar = 16;
    a.clips = { { 0, 1, 16, 1, 1.0f, false, false, false, 0.0f } };
    auto b = a;
    EXPECT_TRUE (KesLoopVoicing::sameClips (a, b));
    EXPECT_EQ (KesLoopVoicing::cardMeta (a, b, 16, "new loop path"), "16 bars \xC2\xB7 like card 1");

    struct Case
    {
        const char* what;
        std::function<void (Result&)> change;
    };
    for (const auto& c : std::vector<Case> { { "not built", [] (Result& r) { r.built = false; } },
                                             { "end bar", [] (Result& r) { r.endBar = 17; } },
                                             { "gain", [] (Result& r) { r.clips[0].gain = 0.5f; } },
                                             { "NaN gain", [] (Result& r) { r.clips[0].gain = std::numeric_limits<float>::quiet_NaN(); } },
                                             { "joins next", [] (Result& r) { r.clips[0].joinsNext = true; } },
                                             { "one clip more", [] (Result& r) { r.clips.push_back (r.clips[0]); } } })
    {
        auto other = a;
        c.change (other);
        EXPECT_FALSE (KesLoopVoicing::sameClips (a, other)) << c.what;
        EXPECT_EQ (KesLoopVoicing::cardMeta (other, a, 12, "text"), "12 bars \xC2\xB7 text") << c.what;
    }
    auto nan = a;
    nan.clips[0].gain = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (KesLoopVoicing::sameClips (nan, nan));
    a.clips.clear();
    b.clips.clear();
    EXPECT_TRUE (KesLoopVoicing::sameClips (a, b));

    EXPECT_EQ (KesLoopVoicing::focusWord (Focus::None), "none");
    EXPECT_EQ (KesLoopVoicing::focusWord (Focus::Vocal), "vocal");
    EXPECT_EQ (KesLoopVoicing::focusWord (Focus::Harmonic), "harmonic");
    EXPECT_EQ (KesLoopVoicing::focusWord (Focus::Rhythmic), "rhythmic");
    EXPECT_EQ (KesLoopVoicing::focusWord (static_cast<Focus> (7)), "none");
}

// ---- Synthetic loops through the whole analysis and build ----

kestro::test::Signal tiledBars (const kestro::test::Signal& bar, int bars)
{
    kestro::test::Signal out;
    for (int b = 0; b < bars; ++b)
        out.insert (out.end(), bar.begin(), bar.end());
    return out;
}

// The steady 8-bar loop (Kick, Hats, Bass) at 126 bpm with extra stems made of one repeated bar each.
struct LoadedLoop
{
    std::vector<kestro::Track> tracks;
    KesAnalysis::Result analysis;
};

LoadedLoop loadLoop (const std::vector<std::pair<std::string, kestro::test::Signal>>& extraBars)
{
    auto song = kestro::test::steadyLoop (8);
    for (const auto& [name, bar] : extraBars)
        song.stems.push_back ({ name, tiledBars (bar, 8) });
    LoadedLoop loop;
    loop.tracks = kestro::test::songTracks (song.stems);
    loop.analysis = KesAnalysis::run (loop.tracks, "Loop", kestro::Vocabulary::electronic, true);
    return loop;
}

const auto kBarSeconds = 240.0 / 126.0;

std::vector<KesLoopVoicing::Card> cardsOf (const LoadedLoop& loop)
{
    return KesLoopVoicing::cards (loop.tracks, loop.analysis, {}, "techno", false, kestro::Vocabulary::electronic,
                                  kestro::proposal::templateWithId ("techno"), {});
}

Result plainBuildOf (const LoadedLoop& loop)
{
    return KesProposal::build (loop.tracks, loop.analysis, {}, "techno", false, kestro::Vocabulary::electronic,
                               kestro::proposal::templateWithId ("techno"), {});
}

bool audibleIn (const kestro::proposal::Lane& lane, std::int32_t first, std::int32_t last)
{
    for (auto b = first; b <= last; ++b)
        if (lane.gains[static_cast<std::size_t> (b - 1)] > 0.0f)
            return true;
    return false;
}

TEST (KesLoopVoicing, CardOfAVocalLoopWithAnAccent)
{
    // Two vocal loops playing every bar, and a shaker in every other bar (mean run 1: an accent, period 2).
    auto shakerBar = kestro::test::hatNoise (126.0, 0.0, kBarSeconds, 4, true, 0.4f, 3);
    const auto twoBars = [&shakerBar]
    {
        auto both = shakerBar;
        both.resize (shakerBar.size() * 2, 0.0f);
        return both;
    }();
    auto song = kestro::test::steadyLoop (8);
    song.stems.push_back ({ "Vocal A", tiledBars (kestro::test::tone (440.0, kBarSeconds, 0.3f), 8) });
    song.stems.push_back ({ "Vocal B", tiledBars (kestro::test::tone (660.0, kBarSeconds, 0.3f), 8) });
    song.stems.push_back ({ "Shaker", tiledBars (twoBars, 4) });
    LoadedLoop loop;
    loop.tracks = kestro::test::songTracks (song.stems);
    loop.analysis = KesAnalysis::run (loop.tracks, "Loop", kestro::Vocabulary::electronic, true);
    ASSERT_TRUE (loop.analysis.loop.recommended);
    ASSERT_EQ (loop.analysis.measurement.bars, 8);

    const auto cards = cardsOf (loop);
    ASSERT_EQ (cards.size(), 1u);
    const auto& card = cards[0];
    const auto plain = plainBuildOf (loop);
    ASSERT_TRUE (plain.built);

    // The drops of the plan: all but the last are voiced, each at least the 8-bar phrase long.
    std::vector<const kestro::proposal::PlanSection*> drops;
    for (const auto& section : plain.planSections)
        if (section.name == "drop")
            drops.push_back (&section);
    ASSERT_GE (drops.size(), 3u);
    const auto voiced = drops.size() - 1;

    // Kick, Hats (perc), Shaker (perc) rhythmic; Bass harmonic; two vocals. The shaker enters late in the first drop.
    EXPECT_EQ (card.text, "new loop path, vocal focus, 3 rhythmic / 1 harmonic / 2 vocal, 8 bar phrase, 0 bound, " + std::to_string (voiced)
                              + " drops cast, 0 accents held, 1 late entries");
    EXPECT_EQ (card.title, "Loop development");
    EXPECT_EQ (card.templateId, "techno");
    EXPECT_EQ (card.bars, plain.endBar);
    EXPECT_EQ (card.result.note.workMode, "Conservative loop voicing (A-derived)");
    EXPECT_EQ (card.result.note.versionText, "loop-voicing-a1");

    // Vocal A (slot 3) plays drops 1, 3, ...; Vocal B (slot 4) drops 2, 4, ...; both play the last drop as built.
    const auto& lanes = card.result.lanes;
    for (std::size_t g = 0; g < drops.size(); ++g)
    {
        SCOPED_TRACE ("drop " + std::to_string (g + 1));
        const auto f = drops[g]->from, l = drops[g]->to;
        const bool last = g + 1 == drops.size();
        EXPECT_EQ (audibleIn (lanes[3], f, l), last || g % 2 == 0 ? audibleIn (plain.lanes[3], f, l) : false);
        EXPECT_EQ (audibleIn (lanes[4], f, l), last || g % 2 == 1 ? audibleIn (plain.lanes[4], f, l) : false);
    }
    // The shaker (slot 5) is silent over the first two bars of the first drop (its 2-bar phrase starts again after them).
    for (std::size_t b = 0; b < lanes[5].gains.size(); ++b)
    {
        const auto bar = static_cast<std::int32_t> (b + 1);
        const bool cut = bar == drops[0]->from || bar == drops[0]->from + 1;
        EXPECT_EQ (lanes[5].gains[b], cut ? 0.0f : plain.lanes[5].gains[b]) << bar;
    }
    for (std::size_t k : { 0u, 1u, 2u })
        EXPECT_EQ (lanes[k], plain.lanes[k]) << k;
    EXPECT_FALSE (KesLoopVoicing::sameClips (card.result, plain));
    EXPECT_EQ (KesLoopVoicing::cardMeta (card.result, plain, card.bars, card.text), std::to_string (card.bars) + " bars \xC2\xB7 " + card.text);
}

TEST (KesLoopVoicing, AHarmonicLoopWithOneCarrierGetsItsPlainProposal)
{
    const auto loop = loadLoop ({ { "Pad", kestro::test::pad (220.0, kBarSeconds, 0.3f) } });
    const auto cards = cardsOf (loop);
    ASSERT_EQ (cards.size(), 1u);
    EXPECT_EQ (cards[0].text,
               "new loop path, harmonic focus, 2 rhythmic / 2 harmonic / 0 vocal, 8 bar phrase, 0 bound, 0 drops cast, 0 accents held, 0 late entries");
    auto plain = plainBuildOf (loop);
    plain.note.workMode = "Conservative loop voicing (A-derived)";
    plain.note.versionText = "loop-voicing-a1";
    EXPECT_EQ (cards[0].result, plain);
    EXPECT_EQ (KesLoopVoicing::cardMeta (cards[0].result, plain, 16, cards[0].text), "16 bars \xC2\xB7 like card 1");

    // A track whose levels stop short of the bar count leaves the phrase unknown.
    auto shortened = loop;
    shortened.analysis.measurement.measurements[3].levelClass.resize (7);
    const auto unknown = cardsOf (shortened);
    ASSERT_EQ (unknown.size(), 1u);
    EXPECT_NE (unknown[0].text.find (", phrase unknown, "), std::string::npos) << unknown[0].text;
}

TEST (KesLoopVoicing, NoCardWithoutAUsableLoopOrCountedTracks)
{
    const auto loop = loadLoop ({});
    ASSERT_EQ (cardsOf (loop).size(), 1u);

    struct Case
    {
        const char* what;
        std::function<void (LoadedLoop&)> spoil;
    };
    const std::vector<Case> cases {
        { "not a loop", [] (LoadedLoop& l) { l.analysis.loop.recommended = false; } },
        { "no tempo hypothesis", [] (LoadedLoop& l) { l.analysis.hypotheses.clear(); } },
        { "measurement invalid", [] (LoadedLoop& l) { l.analysis.measurement.valid = 0; } },
        { "no section", [] (LoadedLoop& l) { l.analysis.sections.sections.clear(); } },
        { "diagnosis invalid", [] (LoadedLoop& l) { l.analysis.diagnosis.valid = false; } },
        { "no tracks", [] (LoadedLoop& l) { l.tracks.clear(); } },
        { "only effects", [] (LoadedLoop& l) { for (auto& t : l.tracks) t.role = "fx"; } },
        { "every track off", [] (LoadedLoop& l) { for (auto& t : l.tracks) t.role = "off"; } },
    };
    for (const auto& c : cases)
    {
        auto spoilt = loop;
        c.spoil (spoilt);
        EXPECT_TRUE (cardsOf (spoilt).empty()) << c.what;
        const auto built = KesLoopVoicing::buildConservative (spoilt.tracks, spoilt.analysis, {}, "techno", false, kestro::Vocabulary::electronic,
                                                              kestro::proposal::templateWithId ("techno"), {});
        EXPECT_EQ (built.profile.focus, Focus::None) << c.what;
        EXPECT_TRUE (built.profile.loop.notes.empty()) << c.what;
        EXPECT_FALSE (built.result.built) << c.what;
    }

    // Drums only: a rhythmic card that is never voiced.
    const auto drumsOnly = [&loop]
    {
        auto l = loop;
        l.tracks[2].role = "off";
        return l;
    }();
    const auto cards = cardsOf (drumsOnly);
    ASSERT_EQ (cards.size(), 1u);
    EXPECT_EQ (cards[0].text.rfind ("new loop path, rhythmic focus, 2 rhythmic / 0 harmonic / 0 vocal, ", 0), 0u) << cards[0].text;
}
} // namespace
