#include "core/Diagnose.h"

#include "core/Measure.h"
#include "core/SectionAnalysis.h"
#include "core/Track.h"
#include "tests/support/SongStems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
namespace dg = kestro::diagnose;
using kestro::Vocabulary;

// The rules in list order, each known by the titles it writes.
int ruleOf (const std::string& title)
{
    static const std::map<std::string, int> rules {
        { "Empty tracks not used", 0 },
        { "One transition is rare", 1 },
        { "The transitions are common", 1 },
        { "Every measured transition is prepared", 2 },
        { "One transition has no measured preparation", 2 },
        { "The first drop arrives late", 3 },
        { "The first drop arrives early", 3 },
        { "The first drop arrives in the usual range", 3 },
        { "Two sections cannot be compared", 4 },
        { "Two sections have similar track activity", 4 },
        { "Two sections differ in track activity", 4 },
        { "Two adjacent sections have little contrast", 5 },
        { "The adjacent sections have contrast", 5 },
        { "Possible track export error", 6 },
        { "Kick pause cannot be checked", 7 },
        { "Long kick pause measured", 7 },
        { "No long kick pause measured", 7 },
        { "The ending thins out", 8 },
        { "The ending barely thins out", 8 },
        { "Tracks run for a long time without a pause", 9 },
        { "Tracks are barely used", 10 },
        { "Reaches the digital maximum, possible level warning", 11 },
        { "Digital peak below zero decibels", 11 },
        { "Track is long", 12 },
    };
    const auto found = rules.find (title);
    return found != rules.end() ? found->second : -1;
}

const dg::Item* only (const dg::Analysis& a, int rule)
{
    const dg::Item* found = nullptr;
    for (const auto& item : a.items)
    {
        if (ruleOf (item.title) != rule)
            continue;
        EXPECT_EQ (found, nullptr) << "rule " << rule << " wrote twice";
        found = &item;
    }
    return found;
}

struct Measured
{
    std::vector<kestro::Track> tracks;
    kestro::measure::Result measurement;
    kestro::sections::Analysis sections;
};

// The synthetic song of 120 bars at 128 bpm: intro 1-16 (Hats), buildup 17-24 (Hats, Pad,
// Riser), drop 25-56 (Kick, Hats, Bass, Lead), breakdown 57-72 (Lead, Pad), drop 73-104, outro
// 105-120 (Kick, Hats, Pad), measured at its own grid and cut into sections.
const Measured& song()
{
    static const Measured measured = []
    {
        const auto stems = kestro::test::electronicSong();
        Measured m;
        for (std::size_t i = 0; i < stems.stems.size(); ++i)
        {
            double peak = 0.0;
            for (const float s : stems.stems[i].samples)
                peak = std::max (peak, static_cast<double> (std::abs (s)));
            m.tracks.push_back (kestro::buildTrack (stems.stems[i].name + ".wav", i + 1, stems.stems[i].samples, peak));
        }
        m.measurement = kestro::measure::measureTracks (m.tracks, stems.bpm, 0.0);
        m.sections = kestro::sections::analyze (m.tracks, m.measurement, Vocabulary::electronic);
        return m;
    }();
    return measured;
}

TEST (DiagnoseSong, TheSyntheticSongGetsTheFindingsItsArrangementCallsFor)
{
    const auto& m = song();
    ASSERT_EQ (m.measurement.valid, 1);
    ASSERT_EQ (m.measurement.bars, 120);
    ASSERT_FALSE (m.sections.sections.empty());
    const auto a = dg::analyze (m.tracks, m.measurement, m.sections, false, Vocabulary::electronic, true, true);
    ASSERT_TRUE (a.valid);

    // Every finding belongs to a rule, and the rules come in their fixed order.
    std::vector<int> order;
    for (const auto& item : a.items)
        order.push_back (ruleOf (item.title));
    EXPECT_TRUE (std::is_sorted (order.begin(), order.end())) << testing::PrintToString (order);
    EXPECT_EQ (std::count (order.begin(), order.end(), -1), 0);

    // Every stem sounds, all end at bar 120, Riser plays 8 of 120 bars (above 6 %) and the song
    // lasts 225 seconds: no empty tracks, export, barely-used or length finding.
    for (const int absent : { 0, 6, 10, 12 })
        EXPECT_EQ (only (a, absent), nullptr) << "rule " << absent;

    // The form has section changes, seams before them and neighbouring pairs, and the drop
    // comes back: one finding each, and one repeat finding for the drops.
    for (const int present : { 1, 2, 5 })
        EXPECT_NE (only (a, present), nullptr) << "rule " << present;
    const auto dropRepeat = std::count_if (a.items.begin(), a.items.end(), [] (const dg::Item& item)
                                           { return ruleOf (item.title) == 4 && item.observationPhrases.at (0).args.at (0).text == "Drop"; });
    EXPECT_EQ (dropRepeat, 1);

    // The first drop starts at bar 25 where kick, bass and lead enter: 24 / 120 = 20 % lies
    // between the corpus quartiles 17.8 % and 30.4 %.
    const auto firstDrop = std::find_if (m.sections.sections.begin(), m.sections.sections.end(), [] (const auto& s) { return s.name == "Drop"; });
    ASSERT_NE (firstDrop, m.sections.sections.end());
    ASSERT_EQ (firstDrop->from, 25);
    const auto* drop = only (a, 3);
    ASSERT_NE (drop, nullptr);
    EXPECT_EQ (drop->level, "good");
    EXPECT_EQ (drop->title, "The first drop arrives in the usual range");
    EXPECT_EQ (drop->observation, "The first drop starts at bar 25, that is 20 percent into the track.");

    // The kick plays in the drops and the outro only. The second part starts at bar 43 and the
    // breakdown of bars 57 to 72 is its longest kick silence.
    const auto* kick = only (a, 7);
    ASSERT_NE (kick, nullptr);
    EXPECT_EQ (kick->level, "good");
    EXPECT_EQ (kick->bar, 57);
    EXPECT_EQ (kick->evidence, "The longest kick pause from the second part of the track is 16 bars long.");
    EXPECT_EQ (kick->suggestion, "Keep the pause from bar 57 to bar 72.");

    // The early ending window (bars 105 to 112) lies in the outro with Kick, Hats and Pad: 3
    // tracks, against a typical 4 (the 64 drop bars of 4 tracks are more than half the song);
    // 3 >= 0.7 × 4, so the ending barely thins out.
    const auto* ending = only (a, 8);
    ASSERT_NE (ending, nullptr);
    EXPECT_EQ (ending->level, "bad");
    EXPECT_EQ (ending->bar, 105);
    EXPECT_EQ (ending->evidencePhrases.at (0).args.at (2).text, "3.0");
    EXPECT_EQ (ending->evidencePhrases.at (0).args.at (3).text, "4");

    // Lead plays through drop, breakdown and drop, bars 25 to 104: 80 bars without a pause.
    const auto* runs = only (a, 9);
    ASSERT_NE (runs, nullptr);
    EXPECT_EQ (runs->observation, "Running without a pause: Lead.");
    EXPECT_EQ (runs->evidence, "Lead: 80 bars.");

    // Kick, Hats, Bass and Lead together go over full scale in the summed signal.
    const auto* level = only (a, 11);
    ASSERT_NE (level, nullptr);
    EXPECT_GT (a.overview.peak, 1.0);
    EXPECT_FALSE (a.overview.hasMaster);
    EXPECT_EQ (level->level, "bad");
    EXPECT_EQ (level->observation, "The tracks added by calculation reach the digital maximum.");

    // As a loop, only the level finding is left.
    const auto loop = dg::analyze (m.tracks, m.measurement, m.sections, true, Vocabulary::electronic, true, true);
    ASSERT_EQ (loop.items.size(), 1u);
    EXPECT_EQ (loop.items[0].area, "pegel");
}
} // namespace
