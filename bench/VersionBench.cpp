// Times the version shelf's core work on synthetic songs: every version candidate built, keyed and
// described, and the gestures of every distinct one (one snippet search shared by all), on the calling thread only. Run it pinned to
// one core (taskset -c 0) on a Release build; it prints one line per candidate and the totals.
// Usage: version_bench [--quiet]   (--quiet leaves out the per-candidate lines)

#include "core/BuildProposal.h"
#include "core/GestureBuild.h"
#include "core/Versions.h"
#include "pipeline/KesGestures.h"
#include "tests/support/SongInput.h"
#include "tests/support/SongStems.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kStems = 12;
constexpr double kBpm = 128.0; // 1.875 s a bar
// Bar counts follow from the tempo: 128 bars of 1.875 s make 240 s, and 320 bars make 600 s. A
// change of kBpm changes both lengths, while the titles given in main stay as they are.
constexpr int kFourMinuteBars = 128;
constexpr int kTenMinuteBars = 320;
constexpr std::size_t kShownVersions = 6;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

// Times are in milliseconds. builds counts each candidate, repeats included; kept counts those
// whose key was new, and the gesture time and the three gesture counts come from these alone.
struct Totals
{
    double candidates = 0.0; // builds, keys and descriptions
    double gestures = 0.0;
    std::size_t builds = 0;
    std::size_t kept = 0;
    std::size_t sweeps = 0;
    std::size_t pieces = 0;
    std::size_t swells = 0;
};

// Runs one song through the candidate loop, then times the selection and the library's own
// candidate call on their own, and last repeats the gestures without the shared search as a check.
// Synthesis and analysis are done before the first timed step and have their own figure.
Totals timeSong (const char* title, int bars, bool quiet)
{
    const auto made = Clock::now();
    const auto song = kestro::test::analysedSong (kestro::test::electronicSong (bars, kStems).stems, kBpm);
    std::printf ("%s: %d bars at %.0f bpm (%.1f minutes), %zu used tracks; synthesised and analysed in %.0f ms\n", title,
                 song->analysis.measurement.bars, kBpm, song->analysis.measurement.bars * song->analysis.measurement.barSeconds / 60.0,
                 song->input.tracks.size(), millisecondsSince (made));

    kestro::proposal::Settings settings;
    settings.variableLengths = true;
    settings.rebuildFully = true;
    kestro::gestures::Settings gestureSettings;
    gestureSettings.roll = true;
    gestureSettings.sweep = true;
    gestureSettings.reverseSwell = true;

    kestro::gestures::Input gestureInput;
    gestureInput.tracks = KesGestures::tracksFor (song->tracks, song->analysis);
    gestureInput.sampleRate = 22050.0;
    gestureInput.barSeconds = song->analysis.measurement.barSeconds;
    gestureInput.offsetSeconds = song->analysis.measurement.offsetSeconds;

    Totals totals;
    // Spans the whole loop, so the total printed from it also holds the loop's own bookkeeping
    // and, without --quiet, the printing of the rows. It can therefore exceed the sum of the two
    // times in totals.
    const auto start = Clock::now();
    std::unordered_set<std::string> keys;
    std::vector<kestro::proposal::Version> candidates;
    std::vector<kestro::proposal::Settings> keptSettings;
    std::vector<kestro::gestures::Gestures> keptGestures;
    // The snippet search reads whole tracks and not the lanes: one search serves every candidate.
    std::optional<kestro::gestures::SnippetSearch> search;
    double searchMs = 0.0;
    if (! quiet)
        std::printf ("  %4s %6s %10s %4s %9s %11s\n", "seed", "target", "depth", "kept", "build ms", "gestures ms");
    for (const auto& one : kestro::proposal::candidateSettings (song->input, settings))
    {
        const auto built = Clock::now();
        const auto proposal = kestro::proposal::buildProposal (song->input, one);
        // insert reports true just for the first candidate with a given key. A later one with the
        // same key still counts as a build with its time, but is neither described nor given
        // gestures.
        const bool kept = keys.insert (kestro::proposal::versionKey (song->input.tracks, proposal.clips)).second;
        if (kept)
            candidates.push_back (kestro::proposal::describeVersion (song->input, one, proposal));
        const double buildMs = millisecondsSince (built);
        totals.candidates += buildMs;
        ++totals.builds;

        double gestureMs = 0.0;
        if (kept)
        {
            ++totals.kept;
            const auto decorated = Clock::now();
            // These point into this iteration's proposal, which is gone when the iteration ends.
            // They have to be set again before each further use of gestureInput.
            gestureInput.sections = &proposal.planSections;
            gestureInput.lanes = &proposal.lanes;
            // The key set starts empty, so the first candidate is always kept and the search runs
            // there. Its time falls inside that candidate's gestures figure, which makes the first
            // row dearer than the rest.
            if (! search)
            {
                search = kestro::gestures::searchSnippet (gestureInput, gestureSettings.rollCutFrom);
                searchMs = millisecondsSince (decorated);
            }
            auto gestures = kestro::gestures::buildGestures (gestureInput, gestureSettings, *search);
            gestureMs = millisecondsSince (decorated);
            totals.gestures += gestureMs;
            // The counts are read before the gestures are moved into keptGestures below.
            totals.sweeps += gestures.sweeps.size();
            totals.pieces += gestures.pieces.size();
            totals.swells += gestures.swells.size();
            // Settings and gestures are pushed together, so index i means the same candidate in
            // both when the check rebuilds it.
            keptSettings.push_back (one);
            keptGestures.push_back (std::move (gestures));
        }
        if (! quiet)
            std::printf ("  %4lld %6d %10s %4s %9.2f %11.2f\n", static_cast<long long> (one.seed), one.targetBars,
                         kestro::proposal::breakdownDepthWord (one.breakdownDepth), kept ? "yes" : "no", buildMs, gestureMs);
    }
    // Taken before selection, the library call and the check, so none of them enters the total.
    const double all = millisecondsSince (start);

    const auto selectStart = Clock::now();
    const auto picked = kestro::proposal::selectVersions (candidates, kShownVersions);
    const double selectMs = millisecondsSince (selectStart);

    // The library's own candidate call, for comparison with the loop above (it builds no gestures).
    const auto libraryStart = Clock::now();
    const auto library = kestro::proposal::buildVersionCandidates (song->input, settings);
    const double libraryMs = millisecondsSince (libraryStart);

    // Untimed: the shared search must give exactly the gestures of a search per candidate.
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < keptSettings.size(); ++i)
    {
        // The loop's proposals no longer exist, so each is built again from its kept settings to
        // give gestureInput live sections and lanes.
        const auto proposal = kestro::proposal::buildProposal (song->input, keptSettings[i]);
        gestureInput.sections = &proposal.planSections;
        gestureInput.lanes = &proposal.lanes;
        if (kestro::gestures::buildGestures (gestureInput, gestureSettings) != keptGestures[i])
            ++mismatches;
    }

    std::printf ("  %zu builds, %zu distinct candidates, %zu selected; %zu sweeps, %zu roll pieces, %zu swells\n", totals.builds,
                 totals.kept, picked.size(), totals.sweeps, totals.pieces, totals.swells);
    // The max with 1 keeps the averages from dividing by zero when nothing was built. The average
    // per kept candidate includes its share of the single search: 60 ms of search over 20
    // candidates adds 3 ms to each.
    std::printf ("  candidates %.1f ms (%.2f ms a build), gestures %.1f ms (%.2f ms a candidate, of it the one snippet search %.1f ms), selection %.3f ms\n",
                 totals.candidates, totals.candidates / static_cast<double> (std::max<std::size_t> (totals.builds, 1)), totals.gestures,
                 totals.gestures / static_cast<double> (std::max<std::size_t> (totals.kept, 1)), searchMs, selectMs);
    std::printf ("  gestures with the shared search %s those searched per candidate\n", mismatches == 0 ? "equal" : "DIFFER FROM");
    std::printf ("  TOTAL candidates and gestures: %.1f ms   (buildVersionCandidates alone: %.1f ms, %s)\n\n", all, libraryMs,
                 library == candidates ? "same candidates" : "DIFFERENT CANDIDATES");
    return totals;
}
} // namespace

int main (int argc, char** argv)
{
    // Just the first argument is looked at, and the argc test comes first so that argv[1] is not
    // read when there is none.
    const bool quiet = argc > 1 && std::strcmp (argv[1], "--quiet") == 0;
    timeSong ("4-minute song", kFourMinuteBars, quiet);
    timeSong ("10-minute song", kTenMinuteBars, quiet);
    // The status is 0 even when a comparison differs; the outcome shows in the printed lines
    // alone.
    return 0;
}
