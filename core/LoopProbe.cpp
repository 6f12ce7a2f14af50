/*
 * Tests whether material behaves like a loop by fixing a tempo first and then checking the groove
 * against it. loopRecommendation turns the longest track's duration into a trial tempo, levelProbe
 * cuts the used tracks into bars at that tempo and classes each bar by loudness, and
 * grooveRunsThrough reduces the classes to a pass or fail for each groove track. The order
 * matters, because the classes only hold for the tempo whose bars they were measured on. Nothing
 * is kept between calls.
 */
#include "core/LoopProbe.h"

#include "core/Measure.h"
#include "core/NameTempo.h"
#include "core/Numbers.h"
#include "core/Units.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kestro::sections
{
namespace
{
// A bar quieter than this RMS is silent.
constexpr double kSilentBarRms = 3e-4;

// A loop is a few bars that repeat: a recording longer than this at its loop tempo is a song,
// however steadily its groove runs (every length has some whole number of four-bar blocks).
constexpr std::int64_t kLongestLoopBars = 32;

bool isGrooveRole (const std::string& role)
{
    return role == "kick" || role == "perc" || role == "bass" || role == "drums";
}

// Whether the sounding and silent bars repeat with some period p (2p <= bars, bars divisible by
// p) of which at least one bar sounds; periods are tried from 1 upward.
bool gapsRepeat (const std::vector<std::uint8_t>& classes)
{
    const std::size_t s = classes.size();
    // The period stops at half the length so that the pattern is heard at least twice; with p
    // equal to s any pattern would pass. Eight bars sounding 1 1 1 0 1 1 1 0 fail at p = 1 and 2
    // and pass at p = 4. Fewer than two bars never repeat.
    for (std::size_t p = 1; 2 * p <= s; ++p)
    {
        if (s % p != 0)
            continue;
        const bool anySounds = std::any_of (classes.begin(), classes.begin() + static_cast<std::ptrdiff_t> (p),
                                            [] (std::uint8_t c) { return c != 0; });
        if (! anySounds)
            continue;
        bool repeats = true;
        // Only sounding against silent is compared, so a bar of class 3 matches one of class 1.
        for (std::size_t j = p; j < s && repeats; ++j)
            repeats = (classes[j] != 0) == (classes[j % p] != 0);
        if (repeats)
            return true;
    }
    return false;
}
} // namespace

double loopSeconds (const std::vector<Track>& tracks)
{
    std::size_t longest = 0;
    for (const auto& t : tracks)
        longest = std::max (longest, t.samples.size());
    return longest > 0 ? static_cast<double> (longest) / kSampleRate : 0.0;
}

std::vector<LevelProbe> levelProbe (const std::vector<Track>& tracks, double bpm, double offsetSeconds)
{
    std::vector<LevelProbe> out;
    for (const auto* track : usedTracks (tracks))
    {
        const auto& x = track->samples;
        const auto bounds = measure::barBoundaries (static_cast<std::int64_t> (x.size()), bpm, offsetSeconds);
        std::vector<float> barRms;
        // Bar j lies between boundaries j and j + 1. Adding on the left keeps an empty boundary
        // list from wrapping the unsigned size.
        for (std::size_t j = 0; j + 1 < bounds.size(); ++j)
        {
            const auto a = bounds[j], b = bounds[j + 1];
            if (b <= a)
            {
                // A value is still pushed, so that index j stays the bar number, and the division
                // by b - a is avoided.
                barRms.push_back (0.0f);
                continue;
            }
            // Samples outside the signal (a grid that starts before it) count as silence.
            double sum = 0.0;
            const auto from = std::max<std::int64_t> (a, 0);
            const auto to = std::min<std::int64_t> (b, static_cast<std::int64_t> (x.size()));
            for (auto i = from; i < to; ++i)
            {
                const double v = x[static_cast<std::size_t> (i)];
                sum += v * v;
            }
            // The divisor is the full bar length, also when part of the bar lies outside the
            // signal: a bar half covered at RMS 0.2 comes out near 0.14.
            barRms.push_back (static_cast<float> (std::sqrt (sum / static_cast<double> (b - a))));
        }

        const auto range = measure::robustRange (barRms);
        const double max = barRms.empty() ? 0.0 : jsMaxOf (barRms);
        LevelProbe probe;
        probe.role = track->role;
        probe.levelClasses.assign (barRms.size(), 0);
        if (! barRms.empty() && ! (max <= 0.0))
        {
            // robustRange returns high above low, so t is positive and can divide.
            const double t = range.high - range.low;
            for (std::size_t j = 0; j < barRms.size(); ++j)
            {
                const double rms = barRms[j];
                // Written as a negation so that a NaN level also leaves the bar at class 0.
                if (! (rms >= kSilentBarRms))
                    continue;
                // With low 0.1 and high 0.3, an RMS of 0.22 gives level 0.6 and class 2. Sounding
                // bars below low are clamped to 0 and still get class 1.
                const double level = jsMax (0.0, jsMin (1.0, (rms - range.low) / t));
                probe.levelClasses[j] = level > 2.0 / 3.0 ? 3 : level > 1.0 / 3.0 ? 2 : 1;
            }
        }
        out.push_back (std::move (probe));
    }
    return out;
}

GrooveCheck grooveRunsThrough (const std::vector<LevelProbe>& probes, GapRule rule)
{
    std::vector<const LevelProbe*> groove;
    for (const auto& p : probes)
        if (isGrooveRole (p.role))
            groove.push_back (&p);
    GrooveCheck out;
    if (groove.empty())
        return out;

    std::size_t longest = 0;
    for (const auto* p : groove)
        longest = std::max (longest, p->levelClasses.size());

    for (const auto* p : groove)
    {
        const auto& c = p->levelClasses;
        bool passes = true;
        if (longest > 0)
        {
            // A groove track with fewer bars than the longest one fails under either rule, since
            // it drops out before the end.
            if (c.size() < longest)
                passes = false;
            else if (std::any_of (c.begin(), c.begin() + static_cast<std::ptrdiff_t> (longest), [] (std::uint8_t v) { return v == 0; }))
                passes = rule == GapRule::RepeatingGaps && gapsRepeat (c);
        }
        if (passes)
            ++out.passing;
    }
    out.grooveTracks = groove.size();
    out.runsThrough = out.grooveTracks > 0 && out.passing == out.grooveTracks;
    return out;
}

LoopRecommendation loopRecommendation (const std::vector<Track>& tracks, bool hasHypotheses, double referenceBpm,
                                       bool stems, GapRule rule)
{
    LoopRecommendation out;
    if (! hasHypotheses)
        return out;
    const auto l = tempo::loopTempo (loopSeconds (tracks), referenceBpm);
    if (! l.ok)
        return out;
    // The tempo and groove fields are filled even when the answer is no, so a caller can see why:
    // 36 bars with a steady groove report runsThrough but are not recommended.
    out.tempoFound = true;
    out.bpm = l.bpm;
    out.bars = l.bars;
    out.referenceBpm = l.referenceBpm;
    out.percent = l.percent;

    const auto check = grooveRunsThrough (levelProbe (tracks, l.bpm, 0.0), rule);
    out.grooveTracks = check.grooveTracks;
    out.grooveTracksPassing = check.passing;
    out.grooveRunsThrough = check.runsThrough;
    out.recommended = stems && check.runsThrough && l.bars <= kLongestLoopBars;
    return out;
}
} // namespace kestro::sections
