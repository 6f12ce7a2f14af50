/*
 * Checks the generated demo song from its form and stems up to a full analysis of the written
 * files. Most tests read one short song, with four-bar phrases, that is built on first use and
 * shared, while the last builds the song at its default length, writes it to a temporary folder
 * and loads the files back. Levels are measured by turning bar numbers into sample ranges at the
 * demo's tempo, so the form and the audio are held against each other. The analysis must then give
 * back the same tempo, bars and sections that the song was built from.
 */
#include "demo/DemoSong.h"
#include "demo/DemoSongWriter.h"

#include "core/Roles.h"
#include "core/Track.h"
#include "pipeline/KesAnalysisJob.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/FormCheck.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>

namespace
{
using kestro::demo::DemoSong;
using kestro::test::SongSection;

// Four beats of 60 / bpm seconds each; at 124 bpm a bar lasts about 1.935 s.
constexpr double kBarSeconds = 240.0 / kestro::demo::kDemoBpm;
constexpr double kSilent = 1e-3; // a level below this is silence plus the interpolation filter's ringing at a cut

// Root-mean-square level of a stem over the 1-based bars first … last.
double barsRms (const DemoSong& song, const std::vector<float>& samples, int first, int last)
{
    // Bar 1 starts at sample 0, hence first - 1, while the end is the start of the bar after last.
    // Bars 3 to 3 thus span from two bar lengths to three.
    const auto from = static_cast<std::size_t> ((first - 1) * kBarSeconds * song.sampleRate);
    // Stems are whole numbers of samples, so the computed end of the last bar can lie just past
    // the data.
    const auto to = std::min (samples.size(), static_cast<std::size_t> (last * kBarSeconds * song.sampleRate));
    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += static_cast<double> (samples[i]) * samples[i];
    // An empty or missing stem leaves no samples to average; it reads as level 0 instead of
    // dividing by zero or wrapping the unsigned difference.
    return to > from ? std::sqrt (sum / static_cast<double> (to - from)) : 0.0;
}

// Returns a reference into the song, so the song must outlive its use.
const std::vector<float>& stem (const DemoSong& song, const std::string& fileName)
{
    for (const auto& s : song.stems)
        if (s.fileName == fileName)
            return s.samples;
    // Marks the test as failed without leaving it; the caller goes on with an empty stem, which
    // barsRms reads as silence.
    ADD_FAILURE() << "no stem " << fileName;
    // Static, so that the returned reference stays valid after the function ends.
    static const std::vector<float> none;
    return none;
}

// The sum of all stems, as a render of the song would play it.
std::vector<float> mixOf (const DemoSong& song)
{
    // The first stem sets the length: a shorter stem adds nothing past its end, and a longer one
    // is cut.
    std::vector<float> mix (song.stems.front().samples.size(), 0.0f);
    for (const auto& s : song.stems)
        for (std::size_t i = 0; i < mix.size() && i < s.samples.size(); ++i)
            mix[i] += s.samples[i];
    return mix;
}

// Built once, on the first call, and then shared by the tests for the rest of the run, so it is
// handed out as const.
const DemoSong& shortSong()
{
    static const DemoSong song = kestro::demo::demoSong (4);
    return song;
}
} // namespace

TEST (DemoSong, FormTilesTheBarsInTheOrderOfAnElectronicTrack)
{
    struct Case
    {
        int phraseBars;
        int bars;
    };
    // The form is 15 phrases long: 15 × 8 = 120 bars, 15 × 4 = 60. A phrase of 0 bars gives the
    // same length as a phrase of 1.
    for (const auto& c : { Case{ 8, 120 }, Case{ 4, 60 }, Case{ 1, 15 }, Case{ 0, 15 } })
    {
        SCOPED_TRACE ("phrase of " + std::to_string (c.phraseBars) + " bars");
        const auto form = kestro::demo::demoForm (c.phraseBars);
        std::vector<std::string> kinds;
        // The bar the next section must start on. Checking each first bar against it rules out
        // gaps and overlaps, and after the loop next - 1 is the song's last bar.
        int next = 1;
        for (const auto& s : form)
        {
            EXPECT_EQ (s.firstBar, next);
            EXPECT_GE (s.lastBar, s.firstBar);
            next = s.lastBar + 1;
            kinds.push_back (s.kind);
        }
        EXPECT_EQ (next - 1, c.bars);
        EXPECT_EQ (kinds, (std::vector<std::string>{ "intro", "buildup", "drop", "breakdown", "buildup", "drop", "outro" }));
    }
}

TEST (DemoSong, FullSongLastsAboutThreeMinutesAtAnUnroundTempo)
{
    const auto form = kestro::demo::demoForm();
    // 120 bars of about 1.935 s come to roughly 232 s, inside the bounds below.
    const double seconds = form.back().lastBar * kBarSeconds;
    EXPECT_GE (seconds, 150.0);
    EXPECT_LE (seconds, 240.0);
    EXPECT_NE (kestro::demo::kDemoBpm, 120.0);
    EXPECT_NE (kestro::demo::kDemoBpm, 128.0);
}

TEST (DemoSong, StemsAreNamedAsProducersNameThemAndCoverEveryRole)
{
    const auto& song = shortSong();
    ASSERT_GE (song.stems.size(), 8u);
    // The length rounded down to an even number of samples. For 60 bars at 44100 Hz, 5121290.3
    // becomes 5121290.
    const auto length = static_cast<std::size_t> (2 * std::floor (song.bars * kBarSeconds * song.sampleRate / 2.0));
    // A set, since several stems may share a role. The comparison at the end fails on a missing
    // role and on an unexpected one alike.
    std::set<std::string> roles;
    for (const auto& s : song.stems)
    {
        SCOPED_TRACE (s.fileName);
        EXPECT_TRUE (s.fileName.ends_with (".wav"));
        EXPECT_NEAR (static_cast<double> (s.samples.size()), static_cast<double> (length), 2.0);
        const auto role = kestro::roleDetails (s.fileName);
        EXPECT_TRUE (role.matched);
        roles.insert (role.role);
        float peak = 0.0f;
        for (const float v : s.samples)
            peak = std::max (peak, std::abs (v));
        // The lower bound catches a stem that is as good as silent, the upper one a stem that
        // would clip when written as 16-bit samples.
        EXPECT_GT (peak, 0.05f);
        EXPECT_LT (peak, 1.0f);
    }
    EXPECT_EQ (roles, (std::set<std::string>{ "kick", "drums", "perc", "bass", "harm", "vocal", "fx" }));
}

TEST (DemoSong, SectionsDifferWhereTheFormSaysTheyDo)
{
    const auto& song = shortSong();
    // Sections keep their song order within each kind, so index 0 is the first of its kind.
    std::map<std::string, std::vector<SongSection>> byKind;
    for (const auto& s : song.form)
        byKind[s.kind].push_back (s);
    const auto level = [&] (const char* fileName, const SongSection& s)
    { return barsRms (song, stem (song, fileName), s.firstBar, s.lastBar); };

    // Drums and bass leave in the breakdown and come back in each drop.
    for (const char* name : { "Kick.wav", "Snare Clap.wav", "HiHats.wav", "Perc Loop.wav", "Bass.wav" })
    {
        SCOPED_TRACE (name);
        EXPECT_LT (level (name, byKind["breakdown"][0]), kSilent);
        // Sounding asks for five times the silence level, so a part that barely rises above the
        // ringing does not pass as playing.
        for (const auto& drop : byKind["drop"])
            EXPECT_GT (level (name, drop), 5 * kSilent);
    }
    // The kick rests in the build-ups, where the riser plays, and the riser plays nowhere else.
    for (const auto& s : song.form)
    {
        SCOPED_TRACE (s.kind + " from bar " + std::to_string (s.firstBar));
        const bool buildup = s.kind == "buildup";
        // Comparing two truth values tests both directions: the kick must be silent in these parts
        // and must not be silent in the others.
        EXPECT_EQ (level ("Kick.wav", s) < kSilent, buildup || s.kind == "breakdown");
        EXPECT_EQ (level ("FX Riser.wav", s) > 5 * kSilent, buildup);
    }
    // The riser swells: its last bar is louder than its first.
    for (const auto& b : byKind["buildup"])
        EXPECT_GT (barsRms (song, stem (song, "FX Riser.wav"), b.lastBar, b.lastBar), 2.0 * barsRms (song, stem (song, "FX Riser.wav"), b.firstBar, b.firstBar));

    // The stems played together stay below full scale, and the mix is loudest in the drops.
    const auto mix = mixOf (song);
    // Each stem alone stays below 1, but their peaks can add up, so the sum needs its own check.
    float peak = 0.0f;
    for (const float v : mix)
        peak = std::max (peak, std::abs (v));
    EXPECT_LT (peak, 1.0f);
    const auto mixLevel = [&] (const SongSection& s)
    { return barsRms (song, mix, s.firstBar, s.lastBar); };
    // Every drop is held against every section of the other kinds; the factor 1.3 asks for a lead
    // of about 2.3 dB.
    for (const auto& drop : byKind["drop"])
        for (const char* other : { "intro", "buildup", "breakdown", "outro" })
            for (const auto& s : byKind[other])
                EXPECT_GT (mixLevel (drop), 1.3 * mixLevel (s)) << other << " from bar " << s.firstBar;
}

TEST (DemoSong, IsTheSameSongEveryTime)
{
    // A fresh song, not shortSong(), which would only be compared with itself.
    const auto again = kestro::demo::demoSong (4);
    // Fatal on purpose: the loop indexes both lists by the same number.
    ASSERT_EQ (again.stems.size(), shortSong().stems.size());
    for (std::size_t i = 0; i < again.stems.size(); ++i)
    {
        EXPECT_EQ (again.stems[i].fileName, shortSong().stems[i].fileName);
        // Exact equality, sample for sample. The plain == inside EXPECT_TRUE lets a failure name
        // the stem without printing its samples.
        EXPECT_TRUE (again.stems[i].samples == shortSong().stems[i].samples) << again.stems[i].fileName;
    }
}

TEST (DemoSong, UpsamplingKeepsTheSamplesAndInterpolatesATone)
{
    constexpr double kHz = 1000.0, kLow = 22050.0;
    // A tenth of a second at the low rate, which holds 100 full periods of the tone.
    std::vector<float> tone (2205);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float> (0.5 * std::sin (2.0 * std::numbers::pi * kHz * static_cast<double> (i) / kLow));
    const auto up = kestro::demo::upsampleTwice (tone);
    ASSERT_EQ (up.size(), 2 * tone.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < tone.size(); ++i)
    {
        // Even outputs are the inputs themselves, with no rounding allowed; odd ones are the new
        // values in between.
        EXPECT_EQ (up[2 * i], tone[i]);
        if (i >= 32 && i + 32 < tone.size()) // away from the edges, where the filter sees silence
        {
            // Output 2i + 1 lies halfway between inputs i and i + 1, so the true tone is taken at
            // i + 0.5.
            const double exact = 0.5 * std::sin (2.0 * std::numbers::pi * kHz * (static_cast<double> (i) + 0.5) / kLow);
            worst = std::max (worst, std::abs (up[2 * i + 1] - exact));
        }
    }
    EXPECT_LT (worst, 1e-3);
    EXPECT_TRUE (kestro::demo::upsampleTwice ({}).empty());
}

TEST (DemoSong, WriterReportsAFolderItCannotCreate)
{
    kestro::test::TempFolder temp;
    const auto blocker = temp.file ("file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // A plain file stands where the parent folder would have to be, so the folder cannot be
    // created.
    const auto error = kestro::demo::writeDemoSong (shortSong(), blocker.getChildFile ("song"));
    EXPECT_TRUE (error.startsWith ("cannot create the folder ")) << error;
}

// The whole road a drop of the folder takes: the files written, decoded, resampled and analysed.
TEST (DemoSong, AnalysisFindsTheTempoTheBarsAndTheSections)
{
    kestro::test::TempFolder temp;
    // The default, full-length song; the shared short one is not used here.
    const auto song = kestro::demo::demoSong();
    const auto folder = temp.file ("Demo Song");
    ASSERT_EQ (kestro::demo::writeDemoSong (song, folder), juce::String());

    juce::StringArray files;
    for (const auto& s : song.stems)
    {
        const auto file = folder.getChildFile (s.fileName);
        const auto decoded = kestro::test::readAudioFile (file);
        ASSERT_TRUE (decoded.ok) << s.fileName;
        EXPECT_EQ (decoded.sampleRate, 44100.0);
        EXPECT_EQ (decoded.bitsPerSample, 16);
        EXPECT_EQ (decoded.channels.size(), 1u);
        files.add (file.getFullPathName());
    }

    const auto result = KesAnalysisJob::load (files, "Demo Song", {}, {}, kestro::Vocabulary::electronic, KesAudioLoader::Mode::stems, 0.0);
    ASSERT_TRUE (result.loaded.error.isEmpty()) << result.loaded.error;
    // At 124 bpm an error of 0.05 would shift the end of the 232 s song by about 0.09 s, a small
    // part of a bar.
    EXPECT_NEAR (result.analysis.bpm, song.bpm, 0.05);
    EXPECT_NEAR (result.analysis.offset, 0.0, 0.02);
    EXPECT_EQ (result.analysis.measurement.bars, song.bars);
    EXPECT_EQ (result.analysis.measurement.valid, 1);
    EXPECT_TRUE (result.analysis.diagnosis.valid);

    const auto& sections = result.analysis.sections.sections;
    // Must come before sections.back() below, which needs at least one section.
    ASSERT_FALSE (sections.empty());
    std::string found;
    for (const auto& s : sections)
        found += s.name + " " + std::to_string (s.from) + "-" + std::to_string (s.to) + "; ";
    SCOPED_TRACE ("found " + found);
    EXPECT_EQ (kestro::test::formMismatches (sections, song.form), std::vector<std::string>());
    EXPECT_EQ (sections.back().to, song.bars);
    // Every part of the form is found where it starts and named for what it is, the build-up after the breakdown too.
    std::vector<std::string> names;
    std::vector<int> starts;
    for (const auto& s : sections)
    {
        names.push_back (s.name);
        starts.push_back (s.from);
    }
    EXPECT_EQ (names, (std::vector<std::string>{ "Intro", "Buildup", "Drop", "Breakdown", "Buildup", "Drop", "Outro" }));
    std::vector<int> formStarts;
    for (const auto& part : song.form)
        formStarts.push_back (part.firstBar);
    EXPECT_EQ (starts, formStarts);

    // A stem that plays through a part reads as playing in every bar of it, its softer bars too; the effects
    // (a riser swelling from silence, an impact at the drop) come and go within a part.
    const auto& features = result.analysis.sections.features;
    // Levels are stored by position among the used tracks, so levels[s] belongs to tracks[used[s]]
    // and not to tracks[s].
    const auto used = kestro::usedTrackIndices (result.loaded.tracks);
    ASSERT_EQ (features.front().levels.size(), used.size());
    for (std::size_t s = 0; s < used.size(); ++s)
    {
        const auto& track = result.loaded.tracks[used[s]];
        if (track.role == "fx")
            continue;
        for (const auto& part : song.form)
        {
            int active = 0;
            for (int bar = part.firstBar; bar <= part.lastBar; ++bar)
                active += features[static_cast<std::size_t> (bar - 1)].levels[s] > 0.08 ? 1 : 0;
            // All or nothing: a part over bars 1 to 8 passes with 0 or 8 active bars, and 7 means
            // that a softer bar was missed.
            EXPECT_TRUE (active == 0 || active == part.lastBar - part.firstBar + 1) << track.name << " in the " << part.kind << " from bar " << part.firstBar << ": " << active;
        }
    }
}
