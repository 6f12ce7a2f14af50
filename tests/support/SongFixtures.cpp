/*
 * Builds test songs by rendering stems first and setting their levels afterwards, on a grid whose
 * bar 1 starts at 0 seconds. Stems are cut and scaled over lists of bar ranges, scaled in place
 * section by section, or tiled from a single bar. Sample positions come from samplesFor applied to
 * bar times, so section edges and stem lengths agree. A last step turns finished stems into tracks
 * and hands over the peak measured from each.
 */
#include "tests/support/SongFixtures.h"

#include <algorithm>
#include <cmath>

namespace kestro::test
{
namespace
{
// Where a stem plays: bars first … last (1-based, inclusive) at a gain.
struct Span
{
    int first = 0;
    int last = 0;
    float gain = 1.0f;
};

double songSeconds (const SyntheticSong& song)
{
    // The start of the bar after the last one is the end of the song: 48 bars at 100 bpm last 48 *
    // 2.4 = 115.2 s.
    return barStartSeconds (song.bpm, 0.0, song.bars + 1);
}

// The signal cut to the spans, each span scaled by its gain; silence elsewhere, song length exactly.
Signal shaped (const SyntheticSong& song, const Signal& whole, const std::vector<Span>& spans)
{
    const auto length = samplesFor (songSeconds (song));
    Signal out (length, 0.0f);
    // Spans are mixed on top of each other, so their order is free, but a bar listed in two spans
    // would sound twice.
    for (const auto& span : spans)
        mixInto (out, keepBars (whole, song.bpm, 0.0, span.first, span.last), 0, span.gain);
    out.resize (length, 0.0f);
    return out;
}

float peakOf (const Signal& s)
{
    // Starting from 0 gives an empty stem the same peak as a silent one.
    float peak = 0.0f;
    for (const float v : s)
        peak = std::max (peak, std::abs (v));
    return peak;
}

// A bass line: one note a beat at frequency.
Signal bassLine (double bpm, double seconds, double frequency, float gain)
{
    Signal out (samplesFor (seconds), 0.0f);
    const double beat = 60.0 / bpm;
    // The note fills nine tenths of the beat, which leaves a short gap before the next: 0.54 s of
    // 0.6 s at 100 bpm.
    const auto note = tone (frequency, beat * 0.9, gain);
    // Multiplying the index instead of adding up beats keeps rounding errors from piling up. A
    // one-bar call yields four notes, k = 0 to 3, as the fourth multiple is no longer below the
    // length.
    for (int k = 0; k * beat < seconds; ++k)
        mixInto (out, note, samplesFor (k * beat));
    // A note that starts just before the end may ring past it, so the signal is cut to the
    // requested length.
    out.resize (samplesFor (seconds));
    return out;
}
// Gain of one bar of the electronic form.
float sectionGain (const SongSection& section, int bar, bool firstDrop)
{
    constexpr float kIntro = 0.5f, kBuildFrom = 0.4f, kBuildTo = 0.8f, kFirstDrop = 0.85f, kBreakdown = 0.7f, kOutro = 0.55f;
    if (section.kind == "intro")
        return kIntro;
    if (section.kind == "buildup")
    {
        // The ramp reaches 0.8 in the section's last bar: for bars 17 to 24 the span is 7, and bar
        // 20 gets 0.4 + 0.4 * 3 / 7 = 0.57. The lower limit of 1 avoids a division by zero in a
        // one-bar buildup, which stays at 0.4.
        const int span = std::max (1, section.lastBar - section.firstBar);
        return kBuildFrom + (kBuildTo - kBuildFrom) * static_cast<float> (bar - section.firstBar) / static_cast<float> (span);
    }
    if (section.kind == "drop")
        return firstDrop ? kFirstDrop : 1.0f;
    if (section.kind == "breakdown")
        return kBreakdown;
    // Any kind not matched above ends up here, the outro among them.
    return kOutro;
}
} // namespace

SyntheticSong dynamicElectronicSong (int bars, int stemCount)
{
    auto plain = electronicSong (bars, stemCount);
    // The offset is not carried over: electronicSong starts bar one at 0 seconds, which the bar
    // times below assume.
    SyntheticSong song { plain.bpm, plain.bars, plain.form, std::move (plain.stems) };
    bool seenDrop = false;
    for (const auto& section : song.form)
    {
        // Must be worked out before seenDrop changes, and once per section, so that every bar of
        // the first drop counts as the first drop.
        const bool firstDrop = section.kind == "drop" && ! seenDrop;
        seenDrop = seenDrop || section.kind == "drop";
        for (int bar = section.firstBar; bar <= section.lastBar; ++bar)
        {
            const float gain = sectionGain (section, bar, firstDrop);
            // One bar's end is computed exactly like the next bar's start, so no sample is scaled
            // twice or skipped. At 128 bpm a bar is 41343.75 samples, so a fixed whole length per
            // bar would drift.
            const auto from = samplesFor (barStartSeconds (song.bpm, 0.0, bar));
            const auto to = samplesFor (barStartSeconds (song.bpm, 0.0, bar + 1));
            for (auto& stem : song.stems)
                for (auto i = from; i < to && i < stem.samples.size(); ++i)
                    stem.samples[i] *= gain;
        }
    }
    return song;
}

SyntheticSong popSong()
{
    SyntheticSong song;
    song.bpm = 100.0;
    song.bars = 48;
    song.form = { { "verse", 1, 8 }, { "chorus", 9, 16 }, { "verse", 17, 24 }, { "chorus", 25, 32 }, { "bridge", 33, 40 }, { "chorus", 41, 48 } };
    const double seconds = songSeconds (song);

    Signal drums = kickPattern (song.bpm, 0.0, seconds, { 0, 2 }, 0.8f);
    mixInto (drums, hatNoise (song.bpm, 0.0, seconds, 2, false, 0.25f, 3));
    drums.resize (samplesFor (seconds));

    // Verses at 0.7, choruses at full level with guitar and backing vocals, the bridge quietest.
    constexpr float kVerse = 0.7f;
    const std::vector<Span> choruses { { 9, 16 }, { 25, 32 }, { 41, 48 } };
    std::vector<Span> both { { 1, 8, kVerse }, { 17, 24, kVerse } };
    both.insert (both.end(), choruses.begin(), choruses.end());
    // Each call extends its own copy of the list, so one stem's bridge gain does not reach the
    // next stem.
    const auto withBridge = [&both] (float gain)
    {
        auto spans = both;
        spans.push_back ({ 33, 40, gain });
        return spans;
    };

    // The order matters: songTracks numbers tracks by position, and the tests pick stems by index.
    song.stems = {
        { "Drums", shaped (song, drums, withBridge (0.3f)) },
        { "Bass", shaped (song, bassLine (song.bpm, seconds, 82.4, 0.5f), withBridge (0.3f)) },
        { "Keys", shaped (song, pad (261.6, seconds, 0.3f), withBridge (0.5f)) },
        { "Lead Vocal", shaped (song, tone (523.3, seconds, 0.35f), withBridge (0.4f)) },
        { "Guitar", shaped (song, pad (392.0, seconds, 0.35f), choruses) },
        { "Backing Vocals", shaped (song, pad (784.0, seconds, 0.25f), choruses) },
    };
    return song;
}

SyntheticSong steadyLoop (int bars)
{
    // 126 bpm makes a bar exactly 42000 samples, so every bar of the loop is the same samples.
    SyntheticSong song;
    song.bpm = 126.0;
    // A negative count becomes 0, which gives empty stems and a section running from bar 1 to bar
    // 0.
    song.bars = std::max (bars, 0);
    song.form = { { "loop", 1, song.bars } };
    const double barSeconds = 240.0 / song.bpm;
    // Copying one rendered bar makes the repeats equal sample for sample, whatever a generator
    // would do across bar lines.
    const auto tiled = [&song] (const Signal& bar)
    {
        Signal out;
        out.reserve (bar.size() * static_cast<std::size_t> (song.bars));
        for (int b = 0; b < song.bars; ++b)
            out.insert (out.end(), bar.begin(), bar.end());
        return out;
    };
    song.stems = {
        { "Kick", tiled (kickPattern (song.bpm, 0.0, barSeconds)) },
        { "Hats", tiled (hatNoise (song.bpm, 0.0, barSeconds, 2, true, 0.3f, 5)) },
        { "Bass", tiled (bassLine (song.bpm, barSeconds, 55.0, 0.5f)) },
    };
    return song;
}

std::vector<Track> songTracks (const std::vector<SongStem>& stems)
{
    std::vector<Track> tracks;
    tracks.reserve (stems.size());
    for (std::size_t i = 0; i < stems.size(); ++i)
        tracks.push_back (buildTrack (stems[i].name + ".wav", i + 1, stems[i].samples, peakOf (stems[i].samples)));
    return tracks;
}
} // namespace kestro::test
