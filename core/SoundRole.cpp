/*
 * Guesses a track's role from its audio in one forward pass. Audible bars are picked from the
 * measured bar RMS and turned into window starts, and those windows are reduced to running sums
 * over the loud ones. The sums become rates, means and shares, and an ordered list of rules turns
 * these into a role with a reason. Any stage that comes up empty ends the work with the empty
 * record, so the divisions further down can rely on at least one loud window and a usable total
 * power.
 */
#include "core/SoundRole.h"

#include "core/Fft.h"
#include "core/Measure.h"
#include "core/Numbers.h"
#include "core/Track.h"
#include "core/Units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kestro::measure
{
namespace
{
// At most this many audible bars are heard, spread evenly over the track.
constexpr std::size_t kMaxPickedBars = 8;
// From each picked bar's start: 64 windows of 2048 samples, one every 1024.
constexpr std::size_t kWindows = 64;
constexpr std::size_t kWindow = 2048;
constexpr std::size_t kHop = 1024;
constexpr std::size_t kWindowsPerPiece = 16; // spectra worked out as one piece of work
// A power of two, so this product equals a division by 2048 exactly. It must change together with
// kWindow.
constexpr double kInverseWindow = 0.00048828125; // 1 / 2048
// A loud window is an onset when it jumps by this factor and this much RMS over the one before.
constexpr double kOnsetRatio = 1.8;
// The step matters only after a window below 0.001125 RMS; above that, the ratio test alone
// already demands a rise of more than 0.0009.
constexpr double kOnsetStep = 0.0009;
// Upper edges (Hz, excluded) of the sub, low-mid, mid and upper-mid bands; the rest is high.
constexpr double kSubHz = 120.0;
constexpr double kLowMidHz = 500.0;
constexpr double kMidHz = 2000.0;
constexpr double kUpperMidHz = 6000.0;
// This edge cuts across the sub and low-mid bands, so the bass share overlaps them and is not a
// sixth part of the whole.
constexpr double kBassHz = 250.0;

// Running totals over the loud windows; soundRole divides them by loud or by total. Windows below
// the audible level add nothing.
struct Sums
{
    std::size_t loud = 0;
    std::size_t onsets = 0;
    double rms = 0.0;
    // Sum of squared window RMS, kept beside rms so that the variance needs no second pass.
    double squares = 0.0;
    double crest = 0.0;
    double sub = 0.0;
    double lowMid = 0.0;
    double mid = 0.0;
    double upperMid = 0.0;
    double high = 0.0;
    double bass = 0.0;
    // Sum of the five bands without bass, whose bins are already counted in them.
    double total = 0.0;
    // Sum of frequency times power; it becomes Hz only after division by total.
    double centroid = 0.0;
};

// A sample widened to double; non-finite samples count as silence.
double finiteSample (float x)
{
    const auto v = static_cast<double> (x);
    return std::isfinite (v) ? v : 0.0;
}

// Up to eight audible bars, evenly spread over the audible ones.
std::vector<std::size_t> pickedBars (const std::vector<float>& barRms)
{
    std::vector<std::size_t> audible;
    for (std::size_t i = 0; i < barRms.size(); ++i)
        if (static_cast<double> (barRms[i]) >= kAudibleRms)
            audible.push_back (i);
    const std::size_t c = audible.size();
    const std::size_t m = std::min (c, kMaxPickedBars);
    std::vector<std::size_t> picked;
    picked.reserve (m);
    for (std::size_t j = 0; j < m; ++j)
    {
        // The middle of the j-th of m equal slices of the audible list. With c = 20 and m = 8 the
        // positions 1.25, 3.75, 6.25 and so on pick entries 1, 3, 6, up to 18. With c of 8 or less
        // the position is j + 0.5, so all audible bars are taken once.
        const double position = (static_cast<double> (j) + 0.5) * static_cast<double> (c) / static_cast<double> (m);
        picked.push_back (audible[static_cast<std::size_t> (std::floor (position))]);
    }
    return picked;
}

// Start samples of the windows that lie wholly inside the track, picked bar after picked bar.
std::vector<std::int64_t> windowStarts (const std::vector<std::size_t>& bars, std::size_t length, double secondsPerBar, double offset)
{
    std::vector<std::int64_t> starts;
    for (const std::size_t b : bars)
    {
        const double first = jsRound ((static_cast<double> (b) * secondsPerBar + offset) * kSampleRate);
        // A non-finite position must not reach the integer cast below.
        if (! std::isfinite (first))
            continue;
        for (std::size_t w = 0; w < kWindows; ++w)
        {
            const double s = first + static_cast<double> (kHop * w);
            // Tested window by window, so a bar that begins before sample 0 or runs past the end
            // still gives the windows that fit. listen reads 2048 samples from each start without
            // a further check and depends on this.
            if (s >= 0.0 && s + static_cast<double> (kWindow) <= static_cast<double> (length))
                starts.push_back (static_cast<std::int64_t> (s));
        }
    }
    return starts;
}

// The power of bins 1 .. kWindow / 2 - 1 of one Hann-windowed window (bin k at power[k - 1]).
void windowPower (const float* window, std::vector<double>& re, std::vector<double>& im, double* power)
{
    for (std::size_t k = 0; k < kWindow; ++k)
    {
        // Both buffers are overwritten in full, so the caller can reuse them from window to
        // window.
        re[k] = hann (k, kWindow) * finiteSample (window[k]);
        im[k] = 0.0;
    }
    fft (re, im);
    // Bin 0 (the constant offset) and the bin at half the sample rate are left out, which leaves
    // 1023 values.
    for (std::size_t k = 1; k < kWindow / 2; ++k)
        power[k - 1] = re[k] * re[k] + im[k] * im[k];
}

// Adds one window's bins to the band sums, the total and the centroid sum.
void addSpectrum (Sums& sums, const double* power)
{
    for (std::size_t k = 1; k < kWindow / 2; ++k)
    {
        // Centre frequency of the bin. At 22050 Hz, for example, bins are about 10.77 Hz apart, so
        // bin 11 (118.4 Hz) goes to sub and bin 12 (129.2 Hz) to low-mid.
        const double f = static_cast<double> (k) * kSampleRate / static_cast<double> (kWindow);
        const double p = power[k - 1];
        if (f < kSubHz)
            sums.sub += p;
        else if (f < kLowMidHz)
            sums.lowMid += p;
        else if (f < kMidHz)
            sums.mid += p;
        else if (f < kUpperMidHz)
            sums.upperMid += p;
        else
            sums.high += p;
        sums.total += p;
        sums.centroid += f * p;
        // Separate from the chain above, because these bins also belong to sub or low-mid.
        if (f < kBassHz)
            sums.bass += p;
    }
}

// The loud windows' spectra are worked out side by side, then every sum is added up window
// after window in order, as one pass over the windows would.
Sums listen (const std::vector<float>& samples, const std::vector<std::int64_t>& starts, const ForEach& forEach)
{
    Sums sums;
    std::vector<std::size_t> loudWindows;
    double prev = 0.0;
    for (std::size_t i = 0; i < starts.size(); ++i)
    {
        // A jump in the starts means another bar or a gap, and levels on its two sides must not be
        // compared as neighbours.
        if (i == 0 || starts[i] != starts[i - 1] + static_cast<std::int64_t> (kHop))
            prev = 0.0;
        const float* window = samples.data() + starts[i];
        double sum = 0.0;
        double peak = 0.0;
        for (std::size_t k = 0; k < kWindow; ++k)
        {
            const double x = finiteSample (window[k]);
            sum += x * x;
            peak = std::max (peak, std::abs (x));
        }
        const double rms = std::sqrt (sum * kInverseWindow);
        if (rms < kAudibleRms)
        {
            // With prev at 0 the next loud window cannot be an onset, so a rise straight out of
            // silence is not counted.
            prev = 0.0;
            continue;
        }
        ++sums.loud;
        // After 0.1, a window at 0.2 is an onset (above 0.18), while one at 0.17 is not.
        if (prev > 0.0 && rms > kOnsetRatio * prev && rms - prev > kOnsetStep)
            ++sums.onsets;
        sums.rms += rms;
        sums.squares += rms * rms;
        sums.crest += peak / jsMax (rms, 1e-12);
        // Stores the index into starts, not the sample position.
        loudWindows.push_back (i);
        prev = rms;
    }

    constexpr std::size_t kBins = kWindow / 2 - 1;
    std::vector<double> powers (loudWindows.size() * kBins);
    // Rounded up: 33 loud windows make pieces of 16, 16 and 1. Each piece writes only its own rows
    // of powers and has its own scratch buffers, so pieces can run at the same time without a
    // lock.
    forEachIndex (forEach, (loudWindows.size() + kWindowsPerPiece - 1) / kWindowsPerPiece, [&] (std::size_t piece)
                  {
                      std::vector<double> re (kWindow);
                      std::vector<double> im (kWindow);
                      for (std::size_t w = piece * kWindowsPerPiece; w < std::min (loudWindows.size(), (piece + 1) * kWindowsPerPiece); ++w)
                          windowPower (samples.data() + starts[loudWindows[w]], re, im, powers.data() + w * kBins); });
    // Floating-point sums depend on their order; adding here rather than inside the pieces keeps
    // the result independent of how they were scheduled.
    for (std::size_t w = 0; w < loudWindows.size(); ++w)
        addSpectrum (sums, powers.data() + w * kBins);
    return sums;
}

struct RoleText
{
    const char* role;
    const char* reason;
};

constexpr RoleText kKick{ "kick", "low, short and clearly struck, more likely Kick" };
constexpr RoleText kBass{ "bass", "low and sustained, more likely Bass" };
constexpr RoleText kPerc{ "perc", "bright and often struck, more likely Percussion" };
constexpr RoleText kVocal{ "vocal", "highly varying and with pauses, more likely Vocal" };
constexpr RoleText kHarm{ "harm", "sustained and spread out, more likely Harmony" };

// The first rule that holds; comparisons with NaN never hold.
const RoleText& chooseRole (const SoundRole& r)
{
    // Must come before the bass rule, which can hold as well: a sub share of 0.6 with 1.2 onsets
    // per second and a crest of 2.5 meets both and is a kick.
    if (r.subShare > 0.5 && r.onsetRate >= 1.0 && r.onsetRate <= 4.5 && r.crest > 2.2)
        return kKick;
    if (r.bassShare > 0.5 && r.onsetRate < 1.5)
        return kBass;
    if (r.highShare > 0.4 && r.onsetRate > 2.0)
        return kPerc;
    if (r.activity < 0.85 && r.variation > 0.45 && r.centroid >= 200.0 && r.centroid <= 4000.0)
        return kVocal;
    // The fallback, so harm says little more than that no other rule held.
    return kHarm;
}
} // namespace

SoundRole soundRole (const Track& track, const TrackMeasurement& measurement, double secondsPerBar, double offset, std::size_t songBars,
                     const ForEach& forEach)
{
    if (track.samples.empty() || track.silent)
        return {};
    const auto bars = pickedBars (measurement.barRms);
    if (bars.empty())
        return {};
    const auto starts = windowStarts (bars, track.samples.size(), secondsPerBar, offset);
    if (starts.empty())
        return {};
    const Sums sums = listen (track.samples, starts, forEach);
    // Guards the divisions by n and by total below; loud windows may still have no power in the
    // bins counted.
    if (sums.loud == 0 || ! jsTruthy (sums.total))
        return {};

    SoundRole r;
    const auto n = static_cast<double> (sums.loud);
    // Windows overlap by half, so each loud one stands for one hop of new audio, not for its full
    // 2048 samples.
    const double duration = jsMax (static_cast<double> (kHop) * n / kSampleRate, 1e-9);
    r.onsetRate = static_cast<double> (sums.onsets) / duration;
    r.crest = sums.crest / n;
    const double mean = sums.rms / n;
    // Mean square minus squared mean; rounding can push it just below 0, hence the floor before
    // the root. Window levels 0.1 and 0.3 give mean 0.2, deviation 0.1 and variation 0.5.
    r.variation = std::sqrt (jsMax (0.0, sums.squares / n - mean * mean)) / jsMax (mean, 1e-12);
    // Comes from the measurement of the whole track, unlike the other figures, which describe just
    // the windows heard.
    r.activity = songBars == 0 ? 0.0 : static_cast<double> (measurement.activeBars) / static_cast<double> (songBars);
    r.centroid = sums.centroid / sums.total;
    r.subShare = sums.sub / sums.total;
    r.lowMidShare = sums.lowMid / sums.total;
    r.midShare = sums.mid / sums.total;
    r.upperMidShare = sums.upperMid / sums.total;
    r.highShare = sums.high / sums.total;
    r.bassShare = sums.bass / sums.total;

    // The rules read the fields of r, so these must be filled first.
    const RoleText& chosen = chooseRole (r);
    r.found = true;
    r.role = chosen.role;
    r.reliable = r.role == "kick" || r.role == "bass" || r.role == "perc";
    r.reason = chosen.reason;
    return r;
}

bool soundRoleContradicts (const SoundRole& sound, const Track& track)
{
    // Vocal and harm are never reliable and so never contradict; a role matched by name wins over
    // the sound.
    return sound.found && sound.reliable && track.role != "off" && sound.role != track.role && ! track.matchedByName;
}
} // namespace kestro::measure
