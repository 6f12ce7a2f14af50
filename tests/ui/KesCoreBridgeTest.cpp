/*
 * Checks how KesCoreBridge converts core results into what the interface draws: ruler sections,
 * energy curves, role bits, track rows and findings. Most tests build tiny inputs by hand so that
 * the expected numbers can be worked out, and the last one runs a fixture song through
 * measurement, section analysis and diagnosis before converting the results. Section labels depend
 * on the words set through KesSectionWords::setActive, which outlive a test, so tests that read
 * labels set them first. Track rows are the delicate part, because their inputs are indexed in two
 * different ways: by loaded track and by used track.
 */
#include "ui/foundation/KesCoreBridge.h"

#include "core/Diagnose.h"
#include "core/Fills.h"
#include "storage/KesSectionWords.h"
#include "tests/support/SongFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace
{
using Role = KestrovaLookAndFeel::Role;
namespace sec = kestro::sections;
namespace dg = kestro::diagnose;

// Here to is the last bar that belongs to the section, unlike endBar in the ruler, which lies one
// past it.
sec::Section section (std::string key, int from, int to)
{
    sec::Section s;
    s.name = std::move (key);
    s.from = from;
    s.to = to;
    return s;
}

// The energy curve reads normLevel, so the other fields can keep their defaults.
sec::Feature featureWithEnergy (double energy)
{
    sec::Feature f;
    f.normLevel = energy;
    return f;
}

TEST (KesCoreBridge, RulerSectionsEndOneBarPastTheirLastBar)
{
    KesSectionWords::setActive ({}, kestro::Vocabulary::electronic);
    const std::vector<sec::Section> sections{ section ("Intro", 1, 16), section ("Drop", 17, 32), section ("Outro", 33, 128) };
    // Drop covers bars 17 to 32 and ends at 33, which is also where Outro starts, so neighbouring
    // sections share an edge. The length of the song is the plain last bar, 128, without the extra
    // one.
    const auto ruler = KesCoreBridge::toRulerSections (sections);
    ASSERT_EQ (ruler.size(), 3u);
    EXPECT_EQ (ruler[1].label, "Drop");
    EXPECT_EQ (ruler[1].startBar, 17);
    EXPECT_EQ (ruler[1].endBar, 33);
    EXPECT_EQ (KesCoreBridge::wholeBars (sections), 128);
    EXPECT_EQ (KesCoreBridge::wholeBars ({}), 0);
    EXPECT_TRUE (KesCoreBridge::toRulerSections ({}).empty());
}

TEST (KesCoreBridge, RulerLabelsShowTheActiveWords)
{
    // The replacement is keyed by the lower-case word, yet it applies to the section named "Drop".
    // Words without a replacement, such as "Intro", show as they are.
    KesSectionWords::setActive ({ { "drop", "Peak" } }, kestro::Vocabulary::electronic);
    EXPECT_EQ (KesCoreBridge::toRulerSection (section ("Drop", 1, 8)).label, "Peak");
    EXPECT_EQ (KesCoreBridge::toRulerSection (section ("Intro", 1, 8)).label, "Intro");
    // Puts the default words back, as the active words are shared state and "Peak" would otherwise
    // show up in later tests. The checks above are EXPECTs, so a failure there does not skip this
    // line.
    KesSectionWords::setActive ({}, kestro::Vocabulary::electronic);
}

TEST (KesCoreBridge, EnergyCurveScalesMinMaxAndIsHalfWhenFlat)
{
    // The lowest value becomes 0 and the highest 1: for 2, 4 and 6 the middle is (4 - 2) / (6 - 2)
    // = 0.5. Equal values leave a range of zero, and the curve then sits at 0.5 instead of
    // dividing by it.
    EXPECT_EQ (KesCoreBridge::energyCurve ({ featureWithEnergy (2), featureWithEnergy (4), featureWithEnergy (6) }),
               (std::vector<float>{ 0.0f, 0.5f, 1.0f }));
    EXPECT_EQ (KesCoreBridge::energyCurve ({ featureWithEnergy (0.3), featureWithEnergy (0.3) }), (std::vector<float>{ 0.5f, 0.5f }));
    EXPECT_TRUE (KesCoreBridge::energyCurve ({}).empty());
}

TEST (KesCoreBridge, RoleBarsSetBitsStrictlyAboveTheThreshold)
{
    sec::Feature atThreshold;
    atThreshold.kick = 0.25;
    sec::Feature justAbove;
    justAbove.kick = 0.2501;
    sec::Feature kickAndBass;
    kickAndBass.kick = 0.9;
    kickAndBass.bass = 0.5;
    sec::Feature allRoles;
    allRoles.kick = allRoles.drums = allRoles.perc = allRoles.bass = allRoles.harm = allRoles.vocal = allRoles.fx = 1.0;
    // The kick is bit 0 and the bass bit 3, so both together give 1 + 8 = 9, and the seven roles
    // fill 127. A value equal to the threshold sets nothing; 0.25 is exact in binary, so that
    // comparison has no rounding in it.
    EXPECT_EQ (KesCoreBridge::roleBars ({ atThreshold, justAbove, kickAndBass, allRoles }, 0.25),
               (std::vector<std::uint8_t>{ 0, 1, 9, 127 }));
}

TEST (KesCoreBridge, RoleWordsMapBothWaysAndUnknownWordsAreFx)
{
    const std::vector<std::pair<std::string, Role>> words{
        { "kick", Role::Kick },
        { "drums", Role::Drums },
        { "perc", Role::Perc },
        { "bass", Role::Bass },
        { "harm", Role::Harmony },
        { "vocal", Role::Vocal },
        { "fx", Role::FX },
    };
    for (const auto& [word, role] : words)
    {
        EXPECT_EQ (KesCoreBridge::toRole (word), role) << word;
        EXPECT_EQ (KesCoreBridge::fromRole (role), word);
    }
    // The match is exact and case-sensitive, and "harmony" fails because the word for that role is
    // "harm". Turning such a word into a role and back therefore yields "fx", not the original
    // word.
    for (const std::string other : { "off", "Kick", "", "harmony" })
        EXPECT_EQ (KesCoreBridge::toRole (other), Role::FX) << other;
}

kestro::Track track (std::string name, std::string role, bool returnPath = false)
{
    kestro::Track t;
    t.name = std::move (name);
    t.role = std::move (role);
    t.returnPath = returnPath;
    return t;
}

kestro::measure::TrackMeasurement measured (int pointsPerBar, double peak, std::vector<float> envelope)
{
    kestro::measure::TrackMeasurement m;
    m.pointsPerBar = pointsPerBar;
    m.peakPoint = peak;
    m.envelope = std::move (envelope);
    return m;
}

TEST (KesCoreBridge, TrackRowsSkipOffTracksAndTakeWavesElseTheMeasuredEnvelope)
{
    const std::vector<kestro::Track> tracks{ track ("Kick", "kick"), track ("Silent", "off"), track ("Bass", "bass"),
                                             track ("Verb Return", "fx", true) };
    // Levels are indexed by used track, so the second value is for Bass, not for the off track.
    // They are clamped to 0..1: 1.5 shows as 1 and -0.2 as 0.
    sec::Feature bar1;
    bar1.levels = { 0.5, 1.5, -0.2 };
    sec::Feature bar2;
    bar2.levels = { 0.25 }; // fewer levels than used tracks

    kestro::measure::Result measurement;
    // Measurements are indexed by loaded track, so the off track keeps its place here. The last
    // one has no points per bar and therefore cannot supply an envelope, although its list holds a
    // value.
    measurement.measurements = { measured (2, 0.8, { 0.1f, 0.8f }), measured (2, 0.5, { 0.5f, 0.5f }),
                                 measured (4, 0.6, { 0.6f, 0.1f, 0.2f, 0.3f }), measured (0, 0.9, { 0.9f }) };
    // Kick's wave has no columns, so its measured envelope shows; Bass's wave is present.
    const std::vector<KesCoreBridge::DisplayWave> waves{ { { 1.0f }, 0, 1.0f }, { { 0.7f, 0.2f }, 2, 0.7f } };
    // Paths also go by loaded index, whereas the waves above go by used track: the second wave
    // belongs to Bass, the third loaded track.
    const juce::StringArray paths{ "/s/Kick.wav", "/s/Silent.wav", "/s/Bass.wav" };

    const auto rows = KesCoreBridge::toAreaTracks (tracks, { bar1, bar2 }, &measurement, &waves, &paths);
    ASSERT_EQ (rows.size(), 3u);

    EXPECT_EQ (rows[0].name, "Kick");
    EXPECT_EQ (rows[0].role, Role::Kick);
    EXPECT_EQ (rows[0].sourceFile, "/s/Kick.wav");
    EXPECT_EQ (rows[0].envelope, (std::vector<float>{ 0.1f, 0.8f }));
    EXPECT_EQ (rows[0].envelopeColumns, 2);
    EXPECT_FLOAT_EQ (rows[0].envelopePeak, 0.8f);
    EXPECT_EQ (rows[0].barLevels, (std::vector<float>{ 0.5f, 0.25f }));
    EXPECT_TRUE (rows[0].note.isEmpty());

    EXPECT_EQ (rows[1].name, "Bass");
    EXPECT_EQ (rows[1].sourceFile, "/s/Bass.wav"); // the path of its loaded index, not its row
    EXPECT_EQ (rows[1].envelope, (std::vector<float>{ 0.7f, 0.2f }));
    EXPECT_EQ (rows[1].envelopeColumns, 2);
    EXPECT_EQ (rows[1].barLevels, (std::vector<float>{ 1.0f, 0.0f }));

    EXPECT_EQ (rows[2].role, Role::FX);
    EXPECT_TRUE (rows[2].sourceFile.isEmpty()); // index 3 has no path
    EXPECT_EQ (rows[2].note, "Return path. What plays here is counted as the tail of the other tracks, not as playing of its own.");
    EXPECT_TRUE (rows[2].envelope.empty()); // no wave and a measurement without points
    EXPECT_EQ (rows[2].envelopeColumns, 0);
    EXPECT_EQ (rows[2].barLevels, (std::vector<float>{ 0.0f, 0.0f }));

    // The three pointers are optional, and null simply leaves the matching fields empty. The
    // vector type is written out because toAreaTracks has an overload that takes a proposal, and a
    // bare {} could start either argument.
    const auto bare = KesCoreBridge::toAreaTracks (tracks, std::vector<sec::Feature> {}, nullptr, nullptr, nullptr);
    ASSERT_EQ (bare.size(), 3u);
    EXPECT_TRUE (bare[0].envelope.empty());
    EXPECT_TRUE (bare[0].sourceFile.isEmpty());
    EXPECT_TRUE (bare[0].barLevels.empty());
}

TEST (KesCoreBridge, ProposalRowsPlayEachBarFromItsSourceAtTheLaneGainAndFadeTheirTails)
{
    const std::vector<kestro::Track> tracks { track ("Kick", "kick"), track ("Silent", "off"), track ("Bass", "bass"),
                                              track ("Verb Return", "fx", true) };
    kestro::measure::Result measurement;
    measurement.measurements = { measured (2, 0.8, { 0.1f, 0.8f, 0.4f, 0.2f }), measured (2, 0.5, { 0.5f, 0.5f }),
                                 measured (2, 0.6, { 0.6f, 0.1f }), measured (2, 0.9, { 0.9f, 0.3f }) };
    const juce::StringArray paths { "/s/Kick.wav", "/s/Silent.wav", "/s/Bass.wav" };

    kestro::proposal::Result proposal;
    proposal.built = true;
    proposal.endBar = 4;
    // Kick: bar 1 from source bar 2 at half gain, bar 2 silent, bar 3 its own bar (no source bar) beyond the
    // measured two bars, bar 4 from source bar 1 with a gain above 1 (clamped in the levels only).
    proposal.lanes = { { { 0.5f, 0.0f, 1.0f, 1.5f }, { 2, 0, 0, 1 } }, { { 1.0f, 0.0f, 0.0f, 0.0f }, { 1, 0, 0, 0 } } };
    // The tail's track is a lane index, so 1 means Bass although the loaded track at 1 is the off
    // one. It fills bar 2, where the Bass lane has gain 0, with the sound of source bar 1.
    kestro::proposal::Tail tail;
    tail.track = 1;
    tail.bar = 2;
    tail.sourceBar = 1;
    tail.gain = 1.0f;
    proposal.tails = { tail };

    // Bass has a display wave, which wins over its measurement.
    const std::vector<KesCoreBridge::DisplayWave> waves { {}, { { 0.7f, 0.3f }, 2, 0.7f } };
    const auto rows = KesCoreBridge::toAreaTracks (tracks, proposal, &measurement, &waves, &paths);
    // Three tracks are in use but there are only two lanes, so the return track gets no row yet.
    ASSERT_EQ (rows.size(), 2u) << "one row per lane, never more than the used tracks";

    EXPECT_EQ (rows[0].name, "Kick");
    EXPECT_EQ (rows[0].sourceFile, "/s/Kick.wav");
    EXPECT_EQ (rows[0].barLevels, (std::vector<float> { 0.5f, 0.0f, 1.0f, 1.0f }));
    // With two points per bar, source bar 2 holds 0.4 and 0.2, halved to 0.2 and 0.1 for bar 1.
    // Bar 3 has gain 1 but no measured points, so it stays at 0. Bar 4 scales 0.1 and 0.8 by the
    // full 1.5; the envelope is not clamped, although the bar level is.
    EXPECT_EQ (rows[0].envelope, (std::vector<float> { 0.2f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f * 1.5f, 0.8f * 1.5f }));
    EXPECT_EQ (rows[0].envelopeColumns, 2);
    // The peak stays that of the source, 0.8, even though the scaled envelope reaches 1.2.
    EXPECT_FLOAT_EQ (rows[0].envelopePeak, 0.8f);

    EXPECT_EQ (rows[1].name, "Bass");
    EXPECT_EQ (rows[1].sourceFile, "/s/Bass.wav");
    ASSERT_EQ (rows[1].envelope.size(), 8u);
    EXPECT_FLOAT_EQ (rows[1].envelope[0], 0.7f);
    // The tail gain is taken at the centre of a column: with two columns per bar these lie at 0.25
    // and 0.75 of the bar.
    EXPECT_FLOAT_EQ (rows[1].envelope[2], 0.7f * kestro::proposal::tailGain (1.0f, 0.25));
    EXPECT_FLOAT_EQ (rows[1].envelope[3], 0.3f * kestro::proposal::tailGain (1.0f, 0.75));
    // The tail lasts only for its own bar, so the first point of bar 3 is silent again.
    EXPECT_EQ (rows[1].envelope[4], 0.0f);
    EXPECT_FLOAT_EQ (rows[1].envelopePeak, 0.7f);

    // A third lane brings in the return track. Its note differs from the one shown for a measured
    // song, since the proposal keeps the return as a tail.
    proposal.lanes.push_back ({ { 1.0f, 1.0f, 1.0f, 1.0f }, { 1, 2, 1, 2 } });
    const auto withReturn = KesCoreBridge::toAreaTracks (tracks, proposal, nullptr, nullptr, nullptr);
    ASSERT_EQ (withReturn.size(), 3u);
    EXPECT_EQ (withReturn[2].note, "Return path. The proposal keeps it as the tail of the other tracks.");
    EXPECT_TRUE (withReturn[2].envelope.empty()) << "no wave and no measurement";
    EXPECT_TRUE (withReturn[2].sourceFile.isEmpty());
}

// The observation carries five decimals to show the rounding of the text, and the suggestion is
// filled in to show that it never reaches a finding.
dg::Item item (std::string level, bool hasBar, int bar, std::string title = "Some finding")
{
    dg::Item i;
    i.level = std::move (level);
    i.hasBar = hasBar;
    i.bar = bar;
    i.title = std::move (title);
    i.observation = "Observed 0.12345.";
    i.evidence = "Evidence.";
    i.reading = "Reading.";
    i.suggestion = "Never shown.";
    return i;
}

TEST (KesCoreBridge, FindingsSpanTheSongOrTheirClampedBar)
{
    dg::Analysis analysis;
    analysis.valid = true;
    analysis.items = { item ("good", false, 0), item ("bad", true, 200), item ("warn", true, 0), item ("other", true, 5) };

    const auto findings = KesCoreBridge::toFindings (analysis, 96);
    ASSERT_EQ (findings.size(), 4u);
    // The columns are first bar, end bar (one past the last) and level, where bad is 0, warn 1 and
    // good 2; an unknown level word counts as 1. In a song of 96 bars, a finding without a bar
    // spans 1 to 97, bar 200 is pulled back to 96 and bar 0 up to 1.
    const std::vector<std::array<int, 3>> expected{ { 1, 97, 2 }, { 96, 97, 0 }, { 1, 2, 1 }, { 5, 6, 1 } };
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (findings[i].firstBar, expected[i][0]) << i;
        EXPECT_EQ (findings[i].endBar, expected[i][1]) << i;
        EXPECT_EQ (findings[i].level, expected[i][2]) << i;
    }
    EXPECT_EQ (findings[0].title, "Some finding");
    EXPECT_EQ (findings[0].headline, "Some finding");
    EXPECT_EQ (findings[0].text, "Observed 0.12. Evidence. Reading.");
    EXPECT_TRUE (findings[0].actionLabel.isEmpty());

    // Without bars there is nothing to place a finding on, so the list is empty even for a valid
    // analysis.
    EXPECT_TRUE (KesCoreBridge::toFindings (analysis, 0).empty());
    analysis.valid = false;
    EXPECT_TRUE (KesCoreBridge::toFindings (analysis, 96).empty());
}

TEST (KesCoreBridge, FindingTextsComeFromPhrasesAndSomeOfferTheNewestVersion)
{
    dg::Item i = item ("warn", false, 0, "The ending barely thins out");
    dg::Phrase title;
    title.text = "Ending at {0}";
    dg::Phrase number;
    number.text = "3.14159";
    number.kind = dg::Phrase::kLiteral;
    title.args = { number };
    // Phrases take precedence over the plain strings of the same part. Observation and evidence
    // have no phrases here, so their plain texts are used.
    i.titlePhrases = { title };
    dg::Phrase reading;
    reading.text = "-0.004 left";
    reading.kind = dg::Phrase::kLiteral;
    i.readingPhrases = { reading, reading };

    dg::Analysis analysis;
    analysis.valid = true;
    analysis.items = { i };
    const auto findings = KesCoreBridge::toFindings (analysis, 8);
    ASSERT_EQ (findings.size(), 1u);
    EXPECT_EQ (findings[0].title, "Ending at 3.14159"); // only the text is cut
    // Phrases of one part are joined without a space, while the parts are separated by one. The
    // value -0.004 rounds to zero and loses its minus sign, giving 0.00 and not -0.00.
    EXPECT_EQ (findings[0].text, "Observed 0.12. Evidence. 0.00 left0.00 left");
    EXPECT_EQ (findings[0].actionLabel, "Show newest version"); // chosen by the plain title, not the phrases
}

TEST (KesCoreBridge, MeasuredSongBecomesRowsCurvesAndFindings)
{
    KesSectionWords::setActive ({}, kestro::Vocabulary::pop);
    const auto song = kestro::test::popSong();
    const auto tracks = kestro::test::songTracks (song.stems);
    const auto measurement = kestro::measure::measureTracks (tracks, song.bpm, 0.0);
    const auto analysis = sec::analyze (tracks, measurement, kestro::Vocabulary::pop);
    const auto diagnosis = dg::analyze (tracks, measurement, analysis, false, kestro::Vocabulary::pop, true, true);

    const int bars = KesCoreBridge::wholeBars (analysis.sections);
    EXPECT_EQ (bars, song.bars);
    const auto ruler = KesCoreBridge::toRulerSections (analysis.sections);
    ASSERT_FALSE (ruler.empty());
    EXPECT_EQ (ruler.front().startBar, 1);
    EXPECT_EQ (ruler.back().endBar, song.bars + 1);
    // Sections must cover the song without gaps or overlaps: each one starts exactly where the one
    // before it ends.
    for (std::size_t i = 1; i < ruler.size(); ++i)
        EXPECT_EQ (ruler[i].startBar, ruler[i - 1].endBar);

    const auto energy = KesCoreBridge::energyCurve (analysis.features);
    ASSERT_EQ (energy.size(), analysis.features.size());
    // Exact comparison works here because the scaling maps the minimum to 0 and the maximum to x /
    // x, which is exactly 1. It also requires the fixture song to vary in energy, as a flat one
    // would give 0.5.
    EXPECT_EQ (*std::min_element (energy.begin(), energy.end()), 0.0f);
    EXPECT_EQ (*std::max_element (energy.begin(), energy.end()), 1.0f);

    const auto rows = KesCoreBridge::toAreaTracks (tracks, analysis.features, &measurement, nullptr, nullptr);
    ASSERT_EQ (rows.size(), kestro::usedTracks (tracks).size());
    for (std::size_t a = 0; a < rows.size(); ++a)
    {
        EXPECT_EQ (rows[a].barLevels.size(), analysis.features.size());
        // No display waves are passed in, so these columns and peaks can only come from the
        // measurement.
        EXPECT_GT (rows[a].envelopeColumns, 0);
        EXPECT_GT (rows[a].envelopePeak, 0.0f);
    }

    ASSERT_TRUE (diagnosis.valid);
    const auto findings = KesCoreBridge::toFindings (diagnosis, bars);
    ASSERT_EQ (findings.size(), diagnosis.items.size());
    for (std::size_t i = 0; i < findings.size(); ++i)
    {
        // A title may be put together from phrases, but it must read the same as the plain title
        // of its item, and the findings must keep the order of the items.
        EXPECT_EQ (findings[i].title.toStdString(), diagnosis.items[i].title) << i;
        EXPECT_GE (findings[i].firstBar, 1);
        EXPECT_LE (findings[i].endBar, bars + 1);
        EXPECT_FALSE (findings[i].text.isEmpty());
    }
    KesSectionWords::setActive ({}, kestro::Vocabulary::electronic);
}
} // namespace
