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
    return barStartSeconds (song.bpm, 0.0, song.bars + 1);
}

// The signal cut to the spans, each span scaled by its gain; silence elsewhere, song length exactly.
Signal shaped (const SyntheticSong& song, const Signal& whole, const std::vector<Span>& spans)
{
    const auto length = samplesFor (songSeconds (song));
    Signal out (length, 0.0f);
    for (const auto& span : spans)
        mixInto (out, keepBars (whole, song.bpm, 0.0, span.first, span.last), 0, span.gain);
    out.resize (length, 0.0f);
    return out;
}

float peakOf (const Signal& s)
{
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
    const auto note = tone (frequency, beat * 0.9, gain);
    for (int k = 0; k * beat < seconds; ++k)
        mixInto (out, note, samplesFor (k * beat));
    out.resize (samplesFor (seconds));
    return out;
}
} // namespace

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

    const std::vector<Span> choruses { { 9, 16 }, { 25, 32 }, { 41, 48 } };
    std::vector<Span> both { { 1, 8, 0.5f }, { 17, 24, 0.5f } };
    both.insert (both.end(), choruses.begin(), choruses.end());
    const auto withBridge = [&both] (float gain)
    {
        auto spans = both;
        spans.push_back ({ 33, 40, gain });
        return spans;
    };

    song.stems = {
        { "Drums", shaped (song, drums, both) },
        { "Bass", shaped (song, bassLine (song.bpm, seconds, 82.4, 0.5f), both) },
        { "Keys", shaped (song, pad (261.6, seconds, 0.3f), withBridge (1.0f)) },
        { "Lead Vocal", shaped (song, tone (523.3, seconds, 0.35f), withBridge (0.6f)) },
        { "Guitar", shaped (song, pad (392.0, seconds, 0.35f), choruses) },
        { "Backing Vocals", shaped (song, pad (784.0, seconds, 0.25f), choruses) },
    };
    return song;
}

SyntheticSong steadyLoop (int bars)
{
    SyntheticSong song;
    song.bpm = 124.0;
    song.bars = std::max (bars, 0);
    song.form = { { "loop", 1, song.bars } };
    const double seconds = songSeconds (song);
    const std::vector<Span> all { { 1, song.bars } };
    song.stems = {
        { "Kick", shaped (song, kickPattern (song.bpm, 0.0, seconds), all) },
        { "Hats", shaped (song, hatNoise (song.bpm, 0.0, seconds, 2, true, 0.3f, 5), all) },
        { "Bass", shaped (song, bassLine (song.bpm, seconds, 55.0, 0.5f), all) },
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
