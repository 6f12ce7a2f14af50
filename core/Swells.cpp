/*
 * Finds, for each drop section, the first audible sound in the drop's bar on a source track and
 * places a swell that ends on it. appendReverseSwells walks the sections and calls findForRole,
 * which maps the target bar through a track's lane to a source bar, turns that into a sample
 * position and scans from there in short blocks. Sample counts stay inside the search; results are
 * in bars, and the fraction of sourceAt carries the sound's offset within its bar over to the
 * swell's end.
 */
#include "core/Swells.h"

#include "core/GestureReading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kestro::gestures
{
namespace
{
using detail::laneBar;

/** Block length of the onset search in seconds, and the RMS above which a block counts as sound. */
constexpr double kBlockSeconds = 0.005;
constexpr double kSoundAbove = 0.001;

/** A swell clip is at most one beat long. */
constexpr double kBeatBars = 0.25;

/** Whole length of a reverse swell in bars. */
constexpr double kSwellBars = 1.0;

// Guards the conversions from bars to samples; with a negative offset the first source bar could
// begin before the first sample.
bool timingUsable (const Input& input)
{
    return detail::positiveFinite (input.sampleRate) && detail::positiveFinite (input.barSeconds) && std::isfinite (input.offsetSeconds)
           && input.offsetSeconds >= 0.0;
}

/** x rounded half away from zero as a sample count; 0 when not finite, negative or absurdly large. */
std::size_t roundedCount (double x)
{
    constexpr double kLimit = 1e18;
    const double r = std::round (x);
    if (! std::isfinite (r) || r <= 0.0 || r >= kLimit)
        return 0;
    return static_cast<std::size_t> (r);
}

std::string_view roleOf (CutFrom from)
{
    switch (from)
    {
        case CutFrom::Vocal:
            return "vocal";
        case CutFrom::Harmony:
            return "harm";
        case CutFrom::Drums:
            return "drums";
        case CutFrom::VoiceOrHarmony:
            break;
    }
    return {};
}

std::string sourceWord (CutFrom from)
{
    switch (from)
    {
        case CutFrom::Vocal:
            return "vocal";
        case CutFrom::Harmony:
            return "harmony";
        case CutFrom::Drums:
            return "drums";
        case CutFrom::VoiceOrHarmony:
            break;
    }
    return "voice or harmony";
}
} // namespace

// Tries the tracks in order and returns at the first sound. A silent track, or one with a
// non-finite sample before its first sound, passes the search on to the next. Since invalid may
// stay set from an earlier track on a successful result, test found first.
SwellSource findForRole (const Input& input, int bar, CutFrom from, std::string_view role)
{
    SwellSource result;
    if (! timingUsable (input) || input.lanes == nullptr || bar < 1 || input.tracks.empty())
        return result;
    const auto barLength = roundedCount (input.sampleRate * input.barSeconds);
    // At least 1, because the scan advances by this count and would not end with 0. At 48000 Hz
    // and 2-second bars a block has 240 samples, a bar 96000 and a beat 24000.
    const auto block = std::max<std::size_t> (1, roundedCount (kBlockSeconds * input.sampleRate));
    const auto beat = roundedCount (input.sampleRate * input.barSeconds * kBeatBars);
    if (barLength == 0 || beat == 0)
        return result;

    const auto wanted = role.empty() ? roleOf (from) : role;
    if (wanted.empty())
        return result;

    for (std::size_t k = 0; k < input.tracks.size() && k < input.lanes->size(); ++k)
    {
        const auto& track = input.tracks[k];
        const auto& lane = (*input.lanes)[k];
        const auto here = laneBar (lane, bar);
        if (track.role != wanted || ! here.valid || ! (here.gain > 0.0) || here.source < 1)
            continue;

        // Source bars count from 1: bar 3 with 2-second bars and an offset of 0.1 s starts at 4.1
        // s, which is sample 196800 at 48000 Hz.
        const double start = std::round (((here.source - 1) * input.barSeconds + input.offsetSeconds) * input.sampleRate);
        // Must come before the cast to an unsigned index, and leaves at least one sample to scan.
        if (! detail::hasData (track.samples) || ! std::isfinite (start) || start < 0.0 || start >= static_cast<double> (track.samples->size()))
        {
            result.invalid = true;
            continue;
        }
        const auto& samples = *track.samples;
        const auto first = static_cast<std::size_t> (start);
        const auto scanned = std::min (barLength, samples.size() - first);

        bool broken = false;
        for (std::size_t i = 0; i < scanned && ! broken; i += block)
        {
            const auto count = std::min (block, scanned - i);
            // Tested before the RMS, because a NaN level would fail the threshold comparison and
            // pass for silence.
            if (! std::all_of (samples.begin() + static_cast<std::ptrdiff_t> (first + i), samples.begin() + static_cast<std::ptrdiff_t> (first + i + count),
                               [] (float v) { return std::isfinite (v); }))
            {
                result.invalid = true;
                broken = true;
                break;
            }
            // The onset is the start of the first loud block, so it is exact only to about 5 ms.
            if (! (detail::rms (samples.data() + first + i, count) > kSoundAbove))
                continue;

            auto clip = std::min (beat, scanned - i);
            const auto next = laneBar (lane, bar + 1);
            const auto afterBar = first + barLength;
            // The clip may run past the bar only where the lane goes on with the following source
            // bar, so the added samples are the ones heard next. With the onset at 84000 of 96000
            // samples, 12000 remain and up to 12000 more complete the beat.
            if (clip < beat && afterBar <= samples.size() && next.valid && next.gain > 0.0 && next.source == here.source + 1 && afterBar < samples.size())
                clip += std::min ({ samples.size() - afterBar, barLength, beat - clip });
            const double length = static_cast<double> (clip) / static_cast<double> (barLength);
            if (length > 0.0)
            {
                result.found = true;
                result.track = k;
                // The whole part is the source bar and the fraction the place in it: sample 84000
                // of 96000 in bar 3 gives 3.875.
                result.sourceAt = here.source + static_cast<double> (i) / static_cast<double> (barLength);
                result.clipLength = length;
                return result;
            }
            break;
        }
    }
    return result;
}

void appendReverseSwells (const Input& input, CutFrom from, std::vector<Swell>& swells, std::vector<std::string>& notes)
{
    if (input.sections == nullptr || input.lanes == nullptr || input.sections->empty())
        return;
    if (! timingUsable (input))
    {
        notes.push_back ("reverse swell: invalid source timing");
        return;
    }

    for (const auto& section : *input.sections)
    {
        if (! proposal::isDropSection (section.name))
            continue;
        const int c = section.from;
        auto source = findForRole (input, c, from);
        // Percussion tracks stand in when no drums track has a sound in this bar.
        if (from == CutFrom::Drums && ! source.found)
            source = findForRole (input, c, from, "perc");

        const auto tag = "bar " + std::to_string (c) + ": ";
        if (! source.found)
        {
            notes.push_back (tag + "no swell, " + (source.invalid ? "invalid " : "no suitable ") + sourceWord (from) + " source");
            continue;
        }
        Swell swell;
        swell.track = source.track;
        swell.dropBar = c;
        swell.sourceAt = source.sourceAt;
        swell.clipLength = source.clipLength;
        // Moves the offset from the source bar to the target bar: sourceAt 3.875 and a drop at bar
        // 17 give 17.875, where the sound itself is heard.
        swell.endAt = c + (source.sourceAt - std::floor (source.sourceAt));
        swell.length = kSwellBars;
        // Bar 1 is the start of the song. For a drop there, only a sound in the very first block
        // is dropped; a later one ends above 1 and is kept.
        if (swell.endAt <= 1.0)
        {
            notes.push_back (tag + "no swell, no time before bar 1");
            continue;
        }
        swells.push_back (swell);
    }
}
} // namespace kestro::gestures
