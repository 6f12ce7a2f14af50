// Tempo and bar one on a table of ordinary songs of known truth, each analysed as stems and as
// one mixed file, through the job that both the window and the command line run after decoding.
#include "pipeline/KesAnalysisJob.h"

#include "core/Track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double kRate = 22050.0;
constexpr double kTwoPi = 6.283185307179586;

using Signal = std::vector<float>;

// Hit positions in beats within a four-beat bar, and what the analysis gets right, one letter per
// tempo of the table: '.' nothing, 't' the tempo, 'b' the tempo and bar one. The earlier rules got
// the first two rows right (stems, mix); every case right there must stay right.
struct Pattern
{
    const char* name;
    std::vector<double> kick;
    std::vector<double> snare;
    std::vector<double> hats;
    bool halfBarRepeats; // the drums alone repeat every half bar: bar one is right within half a bar
    std::array<const char*, 2> earlier;
    std::array<const char*, 2> now;
};

std::vector<double> eighths (double second)
{
    std::vector<double> out;
    for (int b = 0; b < 4; ++b)
    {
        out.push_back (b);
        out.push_back (b + second);
    }
    return out;
}

const std::vector<Pattern>& patterns()
{
    static const std::vector<Pattern> all{
        { "four", { 0, 1, 2, 3 }, { 1, 3 }, eighths (0.5), true, { ".....tbtt", ".....b..b" }, { "bbbbbbbbb", "bbbbbbbbb" } },
        { "rock", { 0, 2 }, { 1, 3 }, eighths (0.5), true, { "......bbb", ".....bbbb" }, { "bbbbbbbbb", "bbbbbbbbb" } },
        { "half", { 0 }, { 2 }, eighths (0.5), false, { "......t..", ".....bbbb" }, { "bbbbbbbbb", "bbbbbbbbb" } },
        { "sync", { 0, 1.5, 2.5 }, { 1, 3 }, eighths (0.5), false, { "ttttttttt", ".....tttt" }, { "bbbbbbbbb", "bbbbbbbbb" } },
        { "swung", { 0, 2 }, { 1, 3 }, eighths (2.0 / 3.0), true, { "......bbb", ".....bbbb" }, { "bbbbbbbbb", "bbbbbbbbb" } },
        { "offbeat", { 0, 1, 2, 3 }, { 1, 3 }, { 0.5, 1.5, 2.5, 3.5 }, true, { ".....tbtt", ".....b.bb" }, { "bbbbbbbbb", "bbbbbbbbb" } },
    };
    return all;
}

constexpr std::array<double, 9> kTempos{ 70, 80, 90, 96, 100, 110, 124, 140, 170 };

// The song: a lead-in of silence that is not a whole beat, two bars of pad and hats, twelve bars of
// the whole groove, then a second of silence.
constexpr double kLeadInBeats = 1.4;
constexpr int kIntroBars = 2;
constexpr int kGrooveBars = 12;

struct Song
{
    double bpm = 0.0;
    double barOne = 0.0; // seconds
    const Pattern* pattern = nullptr;
    std::vector<std::pair<std::string, Signal>> stems;
    Signal mix;
};

void addAt (Signal& out, double seconds, const Signal& hit, float gain)
{
    const auto at = static_cast<std::size_t> (std::lround (seconds * kRate));
    for (std::size_t i = 0; i < hit.size() && at + i < out.size(); ++i)
        out[at + i] += gain * hit[i];
}

Signal kickHit()
{
    Signal s (static_cast<std::size_t> (0.18 * kRate));
    double phase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        const double t = static_cast<double> (i) / kRate;
        phase += kTwoPi * (50.0 + 110.0 * std::exp (-t * 30.0)) / kRate;
        s[i] = static_cast<float> (std::exp (-t * 16.0) * std::sin (phase));
    }
    return s;
}

Signal noiseHit (double seconds, double decay, double toneHz, double toneShare, std::uint32_t seed, bool highPass)
{
    Signal s (static_cast<std::size_t> (seconds * kRate));
    std::uint32_t state = seed;
    double last = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double white = static_cast<double> (state) / 4294967296.0 * 2.0 - 1.0;
        const double noise = highPass ? white - last : white;
        last = white;
        const double t = static_cast<double> (i) / kRate;
        const double body = toneShare * std::sin (kTwoPi * toneHz * t);
        s[i] = static_cast<float> (std::exp (-t * decay) * ((1.0 - toneShare) * noise + body));
    }
    return s;
}

Signal note (double hz, double seconds, double attack, double decay)
{
    Signal s (static_cast<std::size_t> (seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        const double t = static_cast<double> (i) / kRate;
        const double rise = std::min (1.0, t / attack);
        const double fall = std::min (1.0, (seconds - t) / 0.01);
        s[i] = static_cast<float> (rise * fall * std::exp (-t * decay) * std::sin (kTwoPi * hz * t));
    }
    return s;
}

Song makeSong (const Pattern& p, double bpm)
{
    Song song;
    song.bpm = bpm;
    song.pattern = &p;
    const double beat = 60.0 / bpm, bar = 4.0 * beat;
    song.barOne = kLeadInBeats * beat;
    const double seconds = song.barOne + (kIntroBars + kGrooveBars) * bar + 1.0;
    const auto length = static_cast<std::size_t> (seconds * kRate);
    Signal kick (length), snare (length), hats (length), bass (length), pad (length);
    static const Signal kickSound = kickHit();
    static const Signal snareSound = noiseHit (0.15, 25.0, 190.0, 0.35, 7u, false);
    static const Signal hatSound = noiseHit (0.04, 90.0, 0.0, 0.0, 3u, true);
    // A four-bar progression of bass roots and pad chords, one per bar.
    constexpr std::array<double, 4> roots{ 55.0, 43.65, 65.41, 49.0 };
    for (int b = 0; b < kIntroBars + kGrooveBars; ++b)
    {
        const double start = song.barOne + b * bar;
        const bool groove = b >= kIntroBars;
        const double root = roots[static_cast<std::size_t> (b % 4)];
        for (double h : p.hats)
            addAt (hats, start + h * beat, hatSound, 0.25f);
        for (double ratio : { 4.0, 5.0, 6.0 })
            addAt (pad, start, note (root * ratio, bar, 0.03, 0.4), 0.07f);
        if (! groove)
            continue;
        for (double k : p.kick)
            addAt (kick, start + k * beat, kickSound, 0.9f);
        for (double s : p.snare)
            addAt (snare, start + s * beat, snareSound, 0.5f);
        addAt (bass, start, note (root, 1.8 * beat, 0.005, 1.5), 0.4f);
        addAt (bass, start + 2.0 * beat, note (root * 1.5, 1.8 * beat, 0.005, 1.5), 0.3f);
    }
    song.stems = { { "Kick.wav", kick }, { "Snare.wav", snare }, { "Hats.wav", hats }, { "Bass.wav", bass }, { "Pad.wav", pad } };
    song.mix.assign (length, 0.0f);
    for (const auto& [name, s] : song.stems)
        for (std::size_t i = 0; i < length; ++i)
            song.mix[i] += s[i];
    return song;
}

float peakOf (const Signal& s)
{
    float peak = 0.0f;
    for (float v : s)
        peak = std::max (peak, std::abs (v));
    return peak;
}

KesAudioLoader::Source sourceFor (const std::string& name, const Signal& s)
{
    return { juce::String ("/songs/") + name, kRate, 1, static_cast<double> (s.size()) / kRate };
}

// The road a load takes after decoding: each file one track, or one mix analysed through its band tracks.
KesAnalysis::Result analyse (const Song& song, KesAudioLoader::Mode mode, const std::string& name)
{
    KesAudioLoader::Result loaded;
    if (mode == KesAudioLoader::Mode::fullMix)
    {
        loaded.tracks.push_back (kestro::buildTrack (name + ".wav", 1, song.mix, peakOf (song.mix)));
        loaded.sources.push_back (sourceFor (name + ".wav", song.mix));
    }
    else
    {
        for (const auto& [file, s] : song.stems)
        {
            loaded.tracks.push_back (kestro::buildTrack (file, loaded.tracks.size() + 1, s, peakOf (s)));
            loaded.sources.push_back (sourceFor (file, s));
        }
    }
    EXPECT_TRUE (KesAudioLoader::ergaenzeAnalyseSpuren (loaded, mode));
    return KesAnalysisJob::analysiere (std::move (loaded), name, mode, kestro::Vocabulary::electronic, {}, {}, 0.0).analysis;
}

struct Verdict
{
    bool tempo = false;
    bool barOne = false;
    double bpm = 0.0;
    double offset = 0.0;
};

Verdict judge (const Song& song, const KesAnalysis::Result& r)
{
    Verdict v;
    v.bpm = r.bpm;
    v.offset = r.offset;
    v.tempo = std::abs (r.bpm - song.bpm) <= 0.02 * song.bpm;
    const double bar = 240.0 / song.bpm;
    const double span = song.pattern->halfBarRepeats ? bar / 2.0 : bar;
    const double d = std::fmod (std::abs (r.offset - song.barOne), span);
    v.barOne = v.tempo && std::min (d, span - d) <= 0.070;
    return v;
}

// Runs body (0) .. body (count - 1) on a few threads; the analysis spreads its own work on the machine's pool.
template <typename Body>
void inParallel (std::size_t count, Body body)
{
    std::atomic<std::size_t> next{ 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&]
                              {
            for (std::size_t i = next++; i < count; i = next++)
                body (i); });
    for (auto& t : threads)
        t.join();
}

struct Case
{
    std::size_t pattern = 0;
    double bpm = 0.0;
};

std::vector<Case> allCases()
{
    std::vector<Case> out;
    for (std::size_t p = 0; p < patterns().size(); ++p)
        for (double bpm : kTempos)
            out.push_back ({ p, bpm });
    return out;
}
} // namespace

TEST (TempoTable, OrdinarySongsAsStemsAndAsOneMix)
{
    const auto cases = allCases();
    std::vector<Verdict> stems (cases.size()), mix (cases.size());
    inParallel (cases.size(), [&] (std::size_t i)
                {
        const auto song = makeSong (patterns()[cases[i].pattern], cases[i].bpm);
        stems[i] = judge (song, analyse (song, KesAudioLoader::Mode::stems, "Song"));
        mix[i] = judge (song, analyse (song, KesAudioLoader::Mode::fullMix, "Song")); });

    const auto letter = [] (const Verdict& v)
    { return v.barOne ? 'b' : (v.tempo ? 't' : '.'); };
    // A right answer is at least as right as the letter asks: 'b' needs both, 't' the tempo.
    const auto meets = [] (const Verdict& v, char wanted)
    { return wanted == '.' || (v.tempo && (wanted == 't' || v.barOne)); };
    const std::array<const char*, 2> roads{ "stems", "mix" };
    int counts[2][2] = {};
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const auto& pattern = patterns()[cases[i].pattern];
        const std::size_t column = i % kTempos.size();
        std::printf ("%-8s %4.0f bpm   stems %7.2f bpm %6.3f s %c   mix %7.2f bpm %6.3f s %c\n", pattern.name, cases[i].bpm, stems[i].bpm,
                     stems[i].offset, letter (stems[i]), mix[i].bpm, mix[i].offset, letter (mix[i]));
        for (std::size_t road = 0; road < 2; ++road)
        {
            const auto& v = road == 0 ? stems[i] : mix[i];
            SCOPED_TRACE (std::string (pattern.name) + " " + std::to_string (static_cast<int> (cases[i].bpm)) + " bpm on " + roads[road]
                          + ": " + std::to_string (v.bpm) + " bpm, bar one at " + std::to_string (v.offset) + " s");
            const char earlier = pattern.earlier[road][column];
            const char now = pattern.now[road][column];
            EXPECT_TRUE (meets (v, now));
            // What was right stays right (checked on the table itself, so that it holds whatever runs).
            EXPECT_TRUE (earlier == '.' || now == 'b' || now == earlier);
            counts[road][0] += v.tempo ? 1 : 0;
            counts[road][1] += v.barOne ? 1 : 0;
        }
    }
    std::printf ("stems: tempo %d, bar one %d of %zu; mix: tempo %d, bar one %d of %zu\n", counts[0][0], counts[0][1], cases.size(),
                 counts[1][0], counts[1][1], cases.size());
}

TEST (TempoTable, EveryPatternBetweenTheTableTemposIsRightOnBothRoads)
{
    // Between and beyond the table's faster tempos, where the songs were read right before, they still are.
    std::vector<Case> cases;
    for (std::size_t p = 0; p < patterns().size(); ++p)
        for (double bpm : { 105.0, 150.0, 175.0 })
            cases.push_back ({ p, bpm });
    std::vector<Verdict> stems (cases.size()), mix (cases.size());
    inParallel (cases.size(), [&] (std::size_t i)
                {
        const auto song = makeSong (patterns()[cases[i].pattern], cases[i].bpm);
        stems[i] = judge (song, analyse (song, KesAudioLoader::Mode::stems, "Song"));
        mix[i] = judge (song, analyse (song, KesAudioLoader::Mode::fullMix, "Song")); });
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (std::string (patterns()[cases[i].pattern].name) + " " + std::to_string (static_cast<int> (cases[i].bpm)) + " bpm");
        EXPECT_TRUE (stems[i].barOne) << stems[i].bpm << " bpm, bar one at " << stems[i].offset << " s";
        EXPECT_TRUE (mix[i].barOne) << mix[i].bpm << " bpm, bar one at " << mix[i].offset << " s";
    }
}

TEST (TempoTable, ATempoInTheNameUndoesAnOctaveError)
{
    // Kick pairs on 1 and 3 with eighth hats and nothing between the eighths read as twice their
    // tempo on both roads (the kick on the "and" makes the eighths an even pulse): the name's tempo
    // and the detected bar one win.
    const Pattern kickPairs{ "kick pairs", { 0, 0.5, 2, 2.5 }, { 1, 3 }, eighths (0.5), true, { "", "" }, { "", "" } };
    for (const auto mode : { KesAudioLoader::Mode::stems, KesAudioLoader::Mode::fullMix })
    {
        const auto song = makeSong (kickPairs, 90.0);
        SCOPED_TRACE (mode == KesAudioLoader::Mode::stems ? "stems" : "mix");
        const auto plain = judge (song, analyse (song, mode, "Song"));
        EXPECT_NEAR (plain.bpm, 180.0, 1.0);
        const auto named = analyse (song, mode, "beat 90bpm");
        const auto v = judge (song, named);
        EXPECT_TRUE (named.snap.fromName);
        EXPECT_EQ (v.bpm, 90.0);
        EXPECT_TRUE (v.barOne) << v.offset;
    }
}
