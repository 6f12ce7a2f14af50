/*
 * Checks that an analysis spread over a work pool gives bit for bit the result of a single thread.
 * Each KesAnalysis::Result is flattened by fieldsOf into text lines in a fixed order, and
 * expectSameFields compares two such lists line by line. The first test does this for stems, with
 * detected tempo and with a given grid; the second splits a mix into bands both ways and then
 * analyses the bands. A field is compared only if the flattening functions write it, so a new
 * field of the result has to be added there too.
 */
#include "pipeline/KesAnalysis.h"

#include "core/Bands.h"
#include "pipeline/KesWorkPool.h"
#include "tests/support/SongStems.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{
// Every field of an analysis as one line of text each, numbers by their bits, so that two
// analyses compare field by field and a difference names its field.
class Fields
{
public:
    // The bits are compared because to_string on a double rounds to six decimals and would hide
    // small differences. 1.0 becomes 4607182418800017408; 0.0 and -0.0 differ, and a NaN equals
    // one with the same bits, which == would deny.
    void add (const std::string& name, double value) { lines.push_back (name + " " + std::to_string (std::bit_cast<std::uint64_t> (value))); }
    // A float keeps its own 32 bits, so 1.0f is written as 1065353216 and not as the bits of a
    // double.
    void add (const std::string& name, float value) { lines.push_back (name + " " + std::to_string (std::bit_cast<std::uint32_t> (value))); }
    void add (const std::string& name, std::int64_t value) { lines.push_back (name + " " + std::to_string (value)); }
    // Needed because an int converts equally well to the double, float, 64-bit and bool overloads;
    // without an exact match the call would be ambiguous.
    void add (const std::string& name, int value) { add (name, static_cast<std::int64_t> (value)); }
    void add (const std::string& name, std::uint64_t value) { lines.push_back (name + " " + std::to_string (value)); }
    void add (const std::string& name, bool value) { lines.push_back (name + (value ? " true" : " false")); }
    // The value must be a std::string. A plain char pointer would prefer the conversion to bool
    // and be written as true. The quotes make an empty text or a trailing blank visible.
    void add (const std::string& name, const std::string& value) { lines.push_back (name + " '" + value + "'"); }

    // Writes the length first and then the elements, so ints { 3, 5 } named x give "x.size 2",
    // "x[0] 3" and "x[1] 5". With vectors of different length the size line is then the first to
    // differ, not some element further on.
    template <typename T>
    void addAll (const std::string& name, const std::vector<T>& values)
    {
        // The cast picks the signed overload on every platform; size_t need not be the same type
        // as std::uint64_t, and the call could then be ambiguous.
        add (name + ".size", static_cast<std::int64_t> (values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            add (name + "[" + std::to_string (i) + "]", values[i]);
    }

    std::vector<std::string> lines;
};

// at is the prefix of the owner, such as "track0.soundRole.", which keeps the names apart when
// several tracks have a sound role.
void addSoundRole (Fields& f, const std::string& at, const kestro::measure::SoundRole& r)
{
    f.add (at + "found", r.found);
    f.add (at + "role", r.role);
    f.add (at + "reliable", r.reliable);
    f.add (at + "centroid", r.centroid);
    f.add (at + "subShare", r.subShare);
    f.add (at + "lowMidShare", r.lowMidShare);
    f.add (at + "midShare", r.midShare);
    f.add (at + "upperMidShare", r.upperMidShare);
    f.add (at + "highShare", r.highShare);
    f.add (at + "bassShare", r.bassShare);
    f.add (at + "onsetRate", r.onsetRate);
    f.add (at + "crest", r.crest);
    f.add (at + "activity", r.activity);
    f.add (at + "variation", r.variation);
    f.add (at + "reason", r.reason);
}

void addMeasurement (Fields& f, const kestro::measure::Result& m)
{
    f.add ("bars", m.bars);
    f.add ("barSeconds", m.barSeconds);
    f.add ("offsetSeconds", m.offsetSeconds);
    f.add ("valid", m.valid);
    // The number of tracks has no line of its own. An extra or missing track shows up because the
    // lines after it no longer carry the same names, or because the totals differ.
    for (std::size_t t = 0; t < m.measurements.size(); ++t)
    {
        const auto& x = m.measurements[t];
        const auto at = "track" + std::to_string (t) + ".";
        f.add (at + "bars", x.bars);
        f.add (at + "pointsPerBar", x.pointsPerBar);
        f.add (at + "peakPoint", x.peakPoint);
        f.add (at + "maxBarRms", x.maxBarRms);
        f.add (at + "onsetReference", x.onsetReference);
        f.add (at + "levelHigh", x.levelHigh);
        f.addAll (at + "barRms", x.barRms);
        f.addAll (at + "envelope", x.envelope);
        f.addAll (at + "lowShare", x.lowShare);
        f.addAll (at + "centroid", x.centroid);
        f.addAll (at + "onsetSum", x.onsetSum);
        f.addAll (at + "onsetRelative", x.onsetRelative);
        // Spelled out by hand in the form addAll uses, with each class widened to int so that it
        // is written as a number.
        f.add (at + "levelClass.size", static_cast<std::int64_t> (x.levelClass.size()));
        for (std::size_t i = 0; i < x.levelClass.size(); ++i)
            f.add (at + "levelClass[" + std::to_string (i) + "]", static_cast<int> (x.levelClass[i]));
        f.addAll (at + "level", x.level);
        f.addAll (at + "sustainedLevel", x.sustainedLevel);
        f.addAll (at + "fallingLevel", x.fallingLevel);
        f.add (at + "activeBars", x.activeBars);
        f.add (at + "longestRun", x.longestRun);
        f.add (at + "barsPerEntry", x.barsPerEntry);
        f.add (at + "meanCentroid", x.meanCentroid);
        f.add (at + "onsetDensity", x.onsetDensity);
        // Whether the pointer is set gets its own line before it is followed. A sound role found
        // in only one of the two analyses is thus a difference by itself, and a null pointer is
        // never dereferenced.
        f.add (at + "soundRole", x.soundRole != nullptr);
        if (x.soundRole != nullptr)
            addSoundRole (f, at + "soundRole.", *x.soundRole);
        f.add (at + "soundRoleFlag", x.soundRoleFlag);
    }
}

// Writes the stages of the section search from the features and novelty curves through candidates
// and boundaries to the named sections, so the first difference points at an early stage rather
// than at its consequences.
void addSections (Fields& f, const kestro::sections::Analysis& s)
{
    for (std::size_t i = 0; i < s.features.size(); ++i)
    {
        const auto& x = s.features[i];
        const auto at = "feature" + std::to_string (i) + ".";
        f.add (at + "bar", x.bar);
        f.addAll (at + "levels", x.levels);
        f.add (at + "active", x.active);
        // Only the first entry names std::pair; its type, a char pointer and a double, is what the
        // other braces are converted to. A value of another type belongs in a separate add.
        for (const auto& [name, value] : { std::pair{ "level", x.level }, { "lowShare", x.lowShare }, { "brightness", x.brightness }, { "flux", x.flux }, { "kickFlux", x.kickFlux }, { "kick", x.kick }, { "drums", x.drums }, { "perc", x.perc }, { "bass", x.bass }, { "harm", x.harm }, { "vocal", x.vocal }, { "fx", x.fx }, { "kickLevel", x.kickLevel }, { "bassLevel", x.bassLevel }, { "normLevel", x.normLevel }, { "normLowShare", x.normLowShare }, { "normBrightness", x.normBrightness }, { "normFlux", x.normFlux }, { "normKickFlux", x.normKickFlux } })
            f.add (at + name, value);
        f.addAll (at + "vector", x.vector);
    }
    f.addAll ("novelty2", s.novelty2);
    f.addAll ("novelty4", s.novelty4);
    f.addAll ("novelty8", s.novelty8);
    for (std::size_t i = 0; i < s.candidates.size(); ++i)
    {
        const auto at = "candidate" + std::to_string (i) + ".";
        f.add (at + "bar", s.candidates[i].bar);
        f.add (at + "peakBar", s.candidates[i].peakBar);
        f.add (at + "novelty2", s.candidates[i].novelty2);
    }
    f.addAll ("dpBoundaries", s.dpBoundaries);
    f.addAll ("dpAllBoundaries", s.dpAllBoundaries);
    for (std::size_t i = 0; i < s.boundaries.size(); ++i)
    {
        f.add ("boundary" + std::to_string (i) + ".bar", s.boundaries[i].bar);
        f.add ("boundary" + std::to_string (i) + ".score", s.boundaries[i].score);
    }
    for (std::size_t i = 0; i < s.named.size(); ++i)
    {
        f.add ("named" + std::to_string (i) + ".name", s.named[i].name);
        f.add ("named" + std::to_string (i) + ".confidence", s.named[i].confidence);
        f.add ("named" + std::to_string (i) + ".score", s.named[i].score);
    }
    for (std::size_t i = 0; i < s.sections.size(); ++i)
    {
        const auto at = "section" + std::to_string (i) + ".";
        f.add (at + "name", s.sections[i].name);
        f.add (at + "from", s.sections[i].from);
        f.add (at + "to", s.sections[i].to);
        f.add (at + "energy", s.sections[i].energy);
    }
}

// The order of the lines is part of the comparison: the same position must mean the same field in
// both lists. Hypotheses and onset come first, then loop, snap, tempo, measurement, sections and
// diagnosis.
std::vector<std::string> fieldsOf (const KesAnalysis::Result& r)
{
    Fields f;
    for (std::size_t i = 0; i < r.hypotheses.size(); ++i)
    {
        const auto& h = r.hypotheses[i];
        const auto at = "hypothesis" + std::to_string (i) + ".";
        for (const auto& [name, value] : { std::pair{ "bpm", h.bpm }, { "beat_offset", h.beat_offset }, { "offset", h.offset }, { "value", h.value }, { "confidence", h.confidence }, { "tempo_raw", h.tempo_raw }, { "phase_raw", h.phase_raw }, { "simultaneous_raw", h.simultaneous_raw }, { "grid_quality", h.grid_quality }, { "tempo_refined", h.tempo_refined }, { "tempo_rounded", h.tempo_rounded }, { "fit_refined", h.fit_refined }, { "fit_integer", h.fit_integer }, { "tempo_score", h.tempo_score }, { "phase_score", h.phase_score }, { "simultaneous_score", h.simultaneous_score } })
            f.add (at + name, value);
        f.add (at + "bar_phase", h.bar_phase);
        f.add (at + "chosen", h.chosen);
        f.add (at + "is_base", h.is_base);
        f.add (at + "integer_tried", h.integer_tried);
        f.add (at + "integer_taken", h.integer_taken);
        // Evidence is nested in its hypothesis, with names such as "hypothesis0.evidence1.weight".
        for (std::size_t e = 0; e < h.evidence.size(); ++e)
        {
            const auto& x = h.evidence[e];
            const auto ev = at + "evidence" + std::to_string (e) + ".";
            f.add (ev + "id", x.id);
            f.add (ev + "name", x.name);
            f.add (ev + "role", x.role);
            f.add (ev + "roleWeight", x.roleWeight);
            f.add (ev + "reliability", x.reliability);
            f.add (ev + "weight", x.weight);
        }
    }
    f.addAll ("onset", r.onset);
    f.add ("loop.recommended", r.loop.recommended);
    f.add ("loop.tempoFound", r.loop.tempoFound);
    f.add ("loop.bpm", r.loop.bpm);
    f.add ("loop.bars", r.loop.bars);
    f.add ("loop.referenceBpm", r.loop.referenceBpm);
    f.add ("loop.percent", r.loop.percent);
    f.add ("loop.grooveTracks", r.loop.grooveTracks);
    f.add ("loop.grooveTracksPassing", r.loop.grooveTracksPassing);
    f.add ("loop.grooveRunsThrough", r.loop.grooveRunsThrough);
    f.add ("snap.active", r.snap.active);
    f.add ("snap.fromName", r.snap.fromName);
    f.add ("snap.bpm", r.snap.bpm);
    f.add ("snap.bars", r.snap.bars);
    f.add ("snap.detectedBpm", r.snap.detectedBpm);
    f.add ("snap.percent", r.snap.percent);
    f.add ("snap.offset", r.snap.offset);
    f.add ("snap.defaultOffset", r.snap.defaultOffset);
    f.add ("snap.detectedOffset", r.snap.detectedOffset);
    f.add ("snap.source", r.snap.source);
    f.add ("snap.kind", r.snap.kind);
    f.add ("bpm", r.bpm);
    f.add ("offset", r.offset);
    addMeasurement (f, r.measurement);
    addSections (f, r.sections);
    f.add ("diagnosis.valid", r.diagnosis.valid);
    for (std::size_t i = 0; i < r.diagnosis.items.size(); ++i)
    {
        const auto& x = r.diagnosis.items[i];
        const auto at = "item" + std::to_string (i) + ".";
        f.add (at + "area", x.area);
        f.add (at + "level", x.level);
        f.add (at + "hasBar", x.hasBar);
        f.add (at + "bar", x.bar);
        f.add (at + "title", x.title);
        f.add (at + "observation", x.observation);
        f.add (at + "evidence", x.evidence);
        f.add (at + "reading", x.reading);
        f.add (at + "suggestion", x.suggestion);
    }
    return f.lines;
}

// Takes the single-threaded result first. Its assertions are fatal only within this function, so
// after a failure the calling test goes on with its next comparison.
void expectSameFields (const KesAnalysis::Result& one, const KesAnalysis::Result& many)
{
    const auto a = fieldsOf (one);
    const auto b = fieldsOf (many);
    // Two analyses that found nothing would be equal as well, and the test would pass without
    // having compared any real work.
    ASSERT_GT (a.size(), 100u); // the analysis found something to compare
    // Stops at the first difference, since one inserted line shifts all that follow and would make
    // each of them fail. The minimum keeps the index inside the shorter list.
    for (std::size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        ASSERT_EQ (a[i], b[i]) << "field " << i;
    // Checked last on purpose: a difference within the common part is reported with its field name
    // first, where two bare counts would say little. This line catches a list that merely
    // continues after the other ends.
    ASSERT_EQ (a.size(), b.size());
}

std::vector<kestro::Track> tracksOf (const kestro::test::ElectronicSong& song)
{
    std::vector<kestro::Track> tracks;
    for (const auto& stem : song.stems)
    {
        // The peak is the largest absolute sample: { -0.5, 0.25 } gives 0.5, and a stem without
        // samples gives 0.
        double peak = 0.0;
        for (const float x : stem.samples)
            peak = std::max (peak, static_cast<double> (std::abs (x)));
        // The size is read before the new track is added, so the numbers run 1, 2, 3 in the order
        // of the stems.
        tracks.push_back (kestro::buildTrack (stem.name + ".wav", tracks.size() + 1, stem.samples, peak));
    }
    return tracks;
}
} // namespace

// The per-track work of an analysis runs on many threads at once; what it finds is the same, to
// the last bit of every field, as on one thread.
TEST (KesAnalysis, ManyThreadsFindExactlyWhatOneThreadFinds)
{
    // Created before the runs and alive until the test ends, because the functions obtained from
    // forEach() hand their work to it.
    KesWorkPool pool (7);
    // A default-constructed ForEach serves as the reference that runs the work on the calling
    // thread.
    const kestro::ForEach oneThread;
    struct Case
    {
        const char* what;
        int bars;
        int stems;
        bool allowLoop;
    };
    const Case cases[] = {
        { "a song of twelve stems", 56, 12, true },
        { "a loop of sixteen bars", 16, 6, true }, // the loop probe's per-track work decides
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The same const tracks go into all four runs of a case, which leaves the ForEach as the
        // only argument that differs within a pair.
        const auto tracks = tracksOf (kestro::test::electronicSongWithDownbeats (c.bars, c.stems));
        const auto one = KesAnalysis::run (tracks, "Song", kestro::Vocabulary::electronic, c.allowLoop, nullptr, oneThread);
        const auto many = KesAnalysis::run (tracks, "Song", kestro::Vocabulary::electronic, c.allowLoop, nullptr, pool.forEach());
        expectSameFields (one, many);

        // The second entry point, where tempo and offset are given instead of detected. The grid
        // need not fit the song, as both runs get the same one.
        const auto gridOne = KesAnalysis::runWithGrid (tracks, "Song", 128.0, 0.25, kestro::Vocabulary::electronic, c.allowLoop, nullptr, oneThread);
        const auto gridMany = KesAnalysis::runWithGrid (tracks, "Song", 128.0, 0.25, kestro::Vocabulary::electronic, c.allowLoop, nullptr, pool.forEach());
        expectSameFields (gridOne, gridMany);
    }
}

// A finished mix is split into its bands side by side; the band tracks and their analysis are
// the same as on one thread.
TEST (KesAnalysis, ManyThreadsSplitAndAnalyseAMixExactlyAsOneThread)
{
    KesWorkPool pool (5);
    const auto song = kestro::test::electronicSongWithDownbeats (40, 8);
    // The mix is as long as the first stem: longer stems are cut off there, and shorter ones add
    // nothing beyond their end. Samples of 0.5 and -0.25 in two stems add up to about 0.1 - 0.05 =
    // 0.05.
    std::vector<float> mix (song.stems.front().samples.size(), 0.0f);
    for (const auto& stem : song.stems)
        for (std::size_t k = 0; k < std::min (mix.size(), stem.samples.size()); ++k)
            mix[k] += stem.samples[k] * 0.2f;

    // Without a ForEach argument the split runs on one thread and serves as the reference.
    const auto bandsOne = kestro::bands::bandTracks (mix);
    const auto bandsMany = kestro::bands::bandTracks (mix, pool.forEach());
    // Fatal, because the loop indexes both lists by the length of the first.
    ASSERT_EQ (bandsOne.size(), bandsMany.size());
    for (std::size_t b = 0; b < bandsOne.size(); ++b)
    {
        SCOPED_TRACE (bandsOne[b].name);
        EXPECT_EQ (bandsOne[b].name, bandsMany[b].name);
        // Name and peak are only expected, so the samples are still compared if one of them
        // differs. The samples themselves are asserted, since one early deviation could otherwise
        // print a failure for each that follows.
        EXPECT_EQ (std::bit_cast<std::uint64_t> (bandsOne[b].peak), std::bit_cast<std::uint64_t> (bandsMany[b].peak));
        ASSERT_EQ (bandsOne[b].samples.size(), bandsMany[b].samples.size());
        for (std::size_t k = 0; k < bandsOne[b].samples.size(); ++k)
            ASSERT_EQ (std::bit_cast<std::uint32_t> (bandsOne[b].samples[k]), std::bit_cast<std::uint32_t> (bandsMany[b].samples[k])) << "sample " << k;
    }
    // Each analysis gets the bands split in its own way. The samples have already been found
    // identical at this point, so a difference here points to the analysis. Loops are not allowed,
    // in keeping with a full mix.
    expectSameFields (KesAnalysis::run (bandsOne, "Mix", kestro::Vocabulary::electronic, false, nullptr, kestro::ForEach{}),
                      KesAnalysis::run (bandsMany, "Mix", kestro::Vocabulary::electronic, false, nullptr, pool.forEach()));
}
