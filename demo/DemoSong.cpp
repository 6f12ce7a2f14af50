/*
 * Synthesizes a complete demo song as ten separate stems. demoForm lays sections end to end, and
 * demoSong derives the song's length from them and runs one maker per stem. Most makers render
 * their pattern over the whole song and let shaped silence the sections where the stem rests; the
 * riser, the impact and the snare roll are instead placed directly at their sections. Every stem
 * is then brought to the same length, scaled and doubled in sample rate. Bars are 1-based
 * throughout, and times are in seconds until test::samplesFor turns them into sample positions.
 */
#include "demo/DemoSong.h"

#include "tests/support/Signals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <numbers>

namespace kestro::demo
{
namespace
{
using test::Noise;
using test::Signal;
using test::SongSection;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = test::kRate; // the synthesis rate; the stems are then upsampled twice
// Length of one beat in seconds.
constexpr double kBeat = 60.0 / kDemoBpm;
constexpr int kBeatsPerBar = 4;
constexpr int kStepsPerBeat = 4; // sixteenth notes
constexpr float kStemGain = 0.4f; // every stem's share of the mix, so that the stems played together stay below full scale

// One chord a bar in A minor, Am F C G: the bass root and the three pad notes in Hz.
struct Chord
{
    double bass = 0.0;
    double notes[3] = {};
};
constexpr Chord kProgression[] = {
    { 55.0, { 220.0, 261.63, 329.63 } },
    { 43.65, { 174.61, 220.0, 261.63 } },
    { 65.41, { 196.0, 261.63, 329.63 } },
    { 49.0, { 196.0, 246.94, 293.66 } },
};
// Also the row count of kRiff, so the riff and the chords repeat together.
constexpr int kChords = static_cast<int> (std::size (kProgression));

// The lead's four-bar riff in eighth notes, one row per chord; 0 is a rest.
constexpr double kRiff[kChords][8] = {
    { 659.25, 0.0, 523.25, 659.25, 0.0, 880.0, 0.0, 783.99 },
    { 698.46, 0.0, 523.25, 698.46, 0.0, 880.0, 0.0, 698.46 },
    { 659.25, 0.0, 523.25, 659.25, 0.0, 783.99, 0.0, 659.25 },
    { 587.33, 0.0, 493.88, 587.33, 0.0, 783.99, 587.33, 0.0 },
};

// Sixteenth steps of a bar where the vocal chop sings.
constexpr int kChopSteps[] = { 0, 3, 6, 10, 12 };

// The chords repeat every four bars: bar 6 gives index 5 % 4 = 1, the F chord. The bar must be at
// least 1, or the index turns negative.
const Chord& chordOf (int bar)
{
    return kProgression[(bar - 1) % kChords];
}

// The end of a bar is taken as the start of the next one, so neighbouring bars meet without a gap.
double barStart (int bar)
{
    return test::barStartSeconds (kDemoBpm, 0.0, bar);
}

// Which sections a stem plays in: the section's kind and which section of that kind it is (0 for the first drop).
using Plays = std::function<bool (const std::string& kind, int occurrence)>;

Plays playsIn (std::initializer_list<const char*> kinds)
{
    // The names are copied into the closure, because the initializer list's array is gone by the
    // time the predicate is called.
    return [list = std::vector<std::string> (kinds.begin(), kinds.end())] (const std::string& kind, int)
    { return std::find (list.begin(), list.end(), kind) != list.end(); };
}

// A player's touch: each bar of a four-bar phrase a little softer or harder than the one before.
constexpr float kBarAccent[] = { 1.0f, 0.9f, 0.95f, 0.85f };

// The signal kept in the sections the stem plays in, bar by bar at the accent of its place in the phrase, and silenced elsewhere.
Signal shaped (Signal signal, const std::vector<SongSection>& form, const Plays& plays)
{
    for (std::size_t s = 0; s < form.size(); ++s)
    {
        const auto& section = form[s];
        // Counts the earlier sections of the same kind, so the second drop of the form gets
        // occurrence 1.
        int occurrence = 0;
        for (std::size_t e = 0; e < s; ++e)
            occurrence += form[e].kind == section.kind ? 1 : 0;
        const bool on = plays (section.kind, occurrence);
        for (int bar = section.firstBar; bar <= section.lastBar; ++bar)
        {
            // The accent follows the bar's number in the song, not in its section: bars 1 to 4 get
            // 1.0, 0.9, 0.95 and 0.85, and bar 5 starts again at 1.0.
            const float gain = on ? kBarAccent[(bar - 1) % static_cast<int> (std::size (kBarAccent))] : 0.0f;
            // Both ends are clamped, so a signal shorter than the form is fine. Samples after the
            // last section keep their level here; demoSong cuts them off when it resizes the stem.
            const auto from = std::min (test::samplesFor (barStart (bar)), signal.size());
            const auto to = std::min (test::samplesFor (barStart (bar + 1)), signal.size());
            for (auto i = from; i < to; ++i)
                signal[i] *= gain;
        }
    }
    return signal;
}

// A sawtooth-like note: harmonics 1 … count at 1/k, with a fast attack and an exponential decay.
void addNote (Signal& out, double at, double frequency, double seconds, float gain, int harmonics, double decayPerSecond)
{
    const auto start = test::samplesFor (at);
    const auto length = test::samplesFor (seconds);
    const auto attack = test::samplesFor (0.004);
    // A note that reaches past the end of the signal is cut there instead of lengthening it.
    // addClap and addVowel do the same.
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i)
    {
        const double t = static_cast<double> (i) / kRate;
        double v = 0.0;
        // Harmonics stop below half the sample rate, since higher ones would fold back as wrong
        // pitches.
        for (int k = 1; k <= harmonics && k * frequency < kRate / 2.0; ++k)
            v += std::sin (kTwoPi * k * frequency * t) / k;
        // The gain climbs over the first 4 ms and falls over the last 4 ms, on top of the decay,
        // which alone would leave a step at the note's end.
        const double rise = i < attack ? static_cast<double> (i) / static_cast<double> (attack) : 1.0;
        const double fall = std::min (1.0, static_cast<double> (length - i) / static_cast<double> (attack)); // no click at the end
        out[start + i] += gain * static_cast<float> (v * rise * fall * std::exp (-t * decayPerSecond));
    }
}

// A hand clap: a noise burst over a short tonal body.
void addClap (Signal& out, double at, float gain, Noise& noise)
{
    const auto start = test::samplesFor (at);
    const auto length = test::samplesFor (0.18);
    double previous = 0.0;
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i)
    {
        const double t = static_cast<double> (i) / kRate;
        // The generator belongs to the caller and moves on with each sample, so successive claps
        // do not repeat the same noise.
        const double white = noise.next();
        // Subtracting half of the previous sample weakens slow movement and strengthens fast
        // movement: a steady 1 becomes 0.5, while samples alternating between 1 and -1 reach 1.5.
        const double bright = white - 0.5 * previous; // tilts the noise upwards
        previous = white;
        // The tone fades faster than the noise (45 against 28 per second), so it colours only the
        // start of the clap.
        const double body = std::sin (kTwoPi * 185.0 * t) * std::exp (-t * 45.0);
        out[start + i] += gain * static_cast<float> (0.5 * bright * std::exp (-t * 28.0) + 0.35 * body);
    }
}

// A sung "ah": harmonics of the pitch weighted by two formants, with a little vibrato.
void addVowel (Signal& out, double at, double pitch, double seconds, float gain)
{
    constexpr double kFormant1 = 750.0, kWidth1 = 160.0, kFormant2 = 1200.0, kWidth2 = 220.0;
    const auto start = test::samplesFor (at);
    const auto length = test::samplesFor (seconds);
    const auto edge = test::samplesFor (0.01);
    double phase = 0.0;
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i)
    {
        const double t = static_cast<double> (i) / kRate;
        const double f = pitch * (1.0 + 0.006 * std::sin (kTwoPi * 5.5 * t));
        // The phase is summed sample by sample because the vibrato keeps changing the frequency;
        // computing it as frequency times t would make the pitch swing wider as the note goes on.
        phase += kTwoPi * f / kRate;
        double v = 0.0;
        for (int k = 1; k <= 12; ++k)
        {
            // The weights use the steady pitch, so the vowel's colour holds still while the
            // vibrato moves the tone by 0.6 percent.
            const double h = k * pitch;
            // Harmonics near a formant come through and the others almost vanish. For a pitch of
            // 220 Hz the third harmonic, 660 Hz, weighs about 0.73, while the fundamental weighs
            // nearly nothing.
            const double weight = std::exp (-std::pow ((h - kFormant1) / kWidth1, 2.0)) + 0.6 * std::exp (-std::pow ((h - kFormant2) / kWidth2, 2.0));
            v += weight * std::sin (k * phase);
        }
        const double rise = std::min (1.0, static_cast<double> (i) / static_cast<double> (edge));
        const double fall = std::min (1.0, static_cast<double> (length - i) / static_cast<double> (edge));
        out[start + i] += gain * static_cast<float> (v * rise * fall);
    }
}

// Four on the floor, the downbeat played harder: it is what tells the bar's first beat from the others.
Signal kick (const std::vector<SongSection>& form, double seconds)
{
    auto hits = test::kickPattern (kDemoBpm, 0.0, seconds, { 0 }, 0.9f);
    // The downbeats and the other three beats come from separate patterns because each pattern
    // takes one level.
    test::mixInto (hits, test::kickPattern (kDemoBpm, 0.0, seconds, { 1, 2, 3 }, 0.6f));
    return shaped (std::move (hits), form, playsIn ({ "intro", "drop", "outro" }));
}

Signal snareClap (const std::vector<SongSection>& form, double seconds, int bars)
{
    Noise noise (11);
    Signal backbeat (test::samplesFor (seconds), 0.0f);
    // Beats count from 0 here, so 1 and 3 are the second and fourth beat of the bar.
    for (int bar = 1; bar <= bars; ++bar)
        for (const int beat : { 1, 3 })
            addClap (backbeat, barStart (bar) + beat * kBeat, 0.7f, noise);
    // Shaping has to come before the roll is added: it silences everything outside the drops, and
    // the build-ups with it. The roll therefore also goes without the bar accents.
    auto out = shaped (std::move (backbeat), form, playsIn ({ "drop" }));

    // The roll of a build-up: quarter notes, then eighths over its third quarter, sixteenths over its last, ever louder.
    for (const auto& section : form)
    {
        if (section.kind != "buildup")
            continue;
        const double from = barStart (section.firstBar);
        const double length = barStart (section.lastBar + 1) - from;
        // The small margin absorbs rounding in the summed steps, so that no extra clap falls on
        // the first beat after the build-up.
        for (double t = 0.0; t < length - 1e-9;)
        {
            const double progress = t / length;
            // The level rises from 0.4 to just under 0.9.
            addClap (out, from + t, static_cast<float> (0.4 + 0.5 * progress), noise);
            // The progress at the current clap picks the distance to the next. In a build-up of 8
            // bars, or 32 beats, quarter notes run up to beat 16, eighths up to beat 24 and
            // sixteenths from there on.
            t += progress < 0.5 ? kBeat : progress < 0.75 ? kBeat / 2.0
                                                          : kBeat / kStepsPerBeat;
        }
    }
    return out;
}

Signal hiHats (const std::vector<SongSection>& form, double seconds)
{
    auto hats = test::hatNoise (kDemoBpm, 0.0, seconds, 2, true, 0.3f, 3);
    test::mixInto (hats, test::hatNoise (kDemoBpm, 0.0, seconds, kStepsPerBeat, false, 0.1f, 5));
    hats.resize (test::samplesFor (seconds));
    return shaped (std::move (hats), form, playsIn ({ "intro", "buildup", "drop", "outro" }));
}

Signal percLoop (const std::vector<SongSection>& form, double seconds, int bars)
{
    auto perc = test::hatNoise (kDemoBpm, 0.0, seconds, kStepsPerBeat, false, 0.12f, 7);
    perc.resize (test::samplesFor (seconds));
    const double step = kBeat / kStepsPerBeat;
    // The hits sit on sixteenth steps counted from 0, with step 10 tuned lower than the rest. One
    // harmonic makes each a plain sine, and the decay of 40 per second brings it to about 3
    // percent within its 0.09 seconds.
    for (int bar = 1; bar <= bars; ++bar)
        for (const int s : { 3, 6, 10, 14 })
            addNote (perc, barStart (bar) + s * step, s == 10 ? 240.0 : 320.0, 0.09, 0.3f, 1, 40.0);
    return shaped (std::move (perc), form, playsIn ({ "buildup", "drop" }));
}

Signal bass (const std::vector<SongSection>& form, double seconds, int bars)
{
    // Off-beat eighths on the chord's root, the house bass line.
    Signal line (test::samplesFor (seconds), 0.0f);
    // Each note starts half a beat after the beat and lasts 0.45 of one, so it ends at 0.95, just
    // before the next kick.
    for (int bar = 1; bar <= bars; ++bar)
        for (int beat = 0; beat < kBeatsPerBar; ++beat)
            addNote (line, barStart (bar) + (beat + 0.5) * kBeat, chordOf (bar).bass, 0.45 * kBeat, 0.5f, 4, 3.0);
    return shaped (std::move (line), form, playsIn ({ "drop" }));
}

Signal chordsPad (const std::vector<SongSection>& form, double seconds, int bars)
{
    Signal pads (test::samplesFor (seconds), 0.0f);
    // Each of the three notes is held for the whole bar, so the chord changes exactly at the bar
    // line.
    for (int bar = 1; bar <= bars; ++bar)
        for (const double note : chordOf (bar).notes)
            test::mixInto (pads, test::pad (note, barStart (bar + 1) - barStart (bar), 0.09f), test::samplesFor (barStart (bar)));
    pads.resize (test::samplesFor (seconds));
    return shaped (std::move (pads), form, playsIn ({ "intro", "buildup", "drop", "breakdown", "outro" }));
}

Signal leadSynth (const std::vector<SongSection>& form, double seconds, int bars)
{
    Signal lead (test::samplesFor (seconds), 0.0f);
    // Rests are skipped, and a note fills 0.45 of a beat out of the eighth's 0.5, which leaves a
    // short gap between repeated notes. In bar 1, index 5 plays 880 Hz two and a half beats in.
    for (int bar = 1; bar <= bars; ++bar)
        for (int eighth = 0; eighth < 8; ++eighth)
            if (const double f = kRiff[(bar - 1) % kChords][eighth]; f > 0.0)
                addNote (lead, barStart (bar) + eighth * kBeat / 2.0, f, 0.45 * kBeat, 0.2f, 6, 4.0);
    return shaped (std::move (lead), form, playsIn ({ "drop" }));
}

Signal vocalChop (const std::vector<SongSection>& form, double seconds, int bars)
{
    Signal chops (test::samplesFor (seconds), 0.0f);
    const double step = kBeat / kStepsPerBeat;
    // The syllables walk through the chord: steps 0, 3, 6, 10 and 12 take notes 0, 1, 2, 0 and 1.
    // Each lasts 1.5 steps and the closest two are 2 steps apart, so they never overlap.
    for (int bar = 1; bar <= bars; ++bar)
        for (std::size_t k = 0; k < std::size (kChopSteps); ++k)
            addVowel (chops, barStart (bar) + kChopSteps[k] * step, chordOf (bar).notes[k % 3], 1.5 * step, 0.3f);
    // The first drop stays without the vocal; it enters in the breakdown and returns in later
    // drops.
    return shaped (std::move (chops), form, [] (const std::string& kind, int occurrence)
                   { return kind == "breakdown" || (kind == "drop" && occurrence > 0); });
}

// Noise that brightens and a tone that climbs, both swelling over each build-up, cut at the drop.
Signal fxRiser (const std::vector<SongSection>& form, double seconds)
{
    Signal out (test::samplesFor (seconds), 0.0f);
    Noise noise (23);
    for (const auto& section : form)
    {
        if (section.kind != "buildup")
            continue;
        const double from = barStart (section.firstBar);
        const double length = barStart (section.lastBar + 1) - from;
        auto riser = test::sweep (300.0, 4000.0, length, 0.25f);
        // The filter restarts from zero for each build-up, so nothing carries over from the one
        // before.
        double low = 0.0;
        for (std::size_t i = 0; i < riser.size(); ++i)
        {
            const double progress = static_cast<double> (i) / static_cast<double> (riser.size());
            const double white = noise.next();
            // The share of new noise let through grows from 0.05 to almost 0.95, which turns a
            // dull rumble into nearly white noise.
            low += (white - low) * (0.05 + 0.9 * progress); // a one-pole low-pass that opens up
            // Squaring keeps the riser quiet for long: halfway through, it has a quarter of its
            // final level.
            const double swell = progress * progress;
            riser[i] = static_cast<float> (swell * (riser[i] + 0.35 * low));
        }
        test::mixInto (out, riser, test::samplesFor (from));
    }
    out.resize (test::samplesFor (seconds));
    return out;
}

// A low boom with a noise crash where each drop begins.
Signal fxImpact (const std::vector<SongSection>& form, double seconds)
{
    Signal out (test::samplesFor (seconds), 0.0f);
    Noise noise (31);
    // The hit rings for up to 2.5 seconds from the first bar of the drop and is cut if the song
    // ends sooner.
    const auto length = test::samplesFor (2.5);
    for (const auto& section : form)
    {
        if (section.kind != "drop")
            continue;
        const auto start = test::samplesFor (barStart (section.firstBar));
        double phase = 0.0;
        for (std::size_t i = 0; i < length && start + i < out.size(); ++i)
        {
            const double t = static_cast<double> (i) / kRate;
            // The pitch drops from 70 Hz towards 35 Hz. As in addVowel, the phase is summed
            // because the frequency changes over time.
            phase += kTwoPi * (35.0 + 35.0 * std::exp (-t * 4.0)) / kRate;
            const double boom = std::sin (phase) * std::exp (-t * 2.5);
            const double crash = noise.next() * std::exp (-t * 1.8);
            out[start + i] += static_cast<float> (0.6 * boom + 0.2 * crash);
        }
    }
    return out;
}
} // namespace

std::vector<SongSection> demoForm (int phraseBars)
{
    // Zero or a negative phrase length counts as 1, so every section has at least one bar.
    const int p = std::max (phraseBars, 1);
    // The numbers are phrases, 15 in total, so phrases of 8 bars make a song of 120 bars.
    const std::pair<const char*, int> parts[] = { { "intro", 2 }, { "buildup", 1 }, { "drop", 3 }, { "breakdown", 2 }, { "buildup", 1 }, { "drop", 4 }, { "outro", 2 } };
    std::vector<SongSection> form;
    int next = 1;
    for (const auto& [kind, phrases] : parts)
    {
        // Both bars are inclusive and the next section starts right after. With 8-bar phrases the
        // intro covers bars 1 to 16, the build-up 17 to 24 and the first drop 25 to 48.
        form.push_back ({ kind, next, next + phrases * p - 1 });
        next += phrases * p;
    }
    return form;
}

DemoSong demoSong (int phraseBars)
{
    DemoSong song;
    song.form = demoForm (phraseBars);
    // demoForm never returns an empty list, so back() is valid, and its last bar is the length of
    // the song.
    song.bars = song.form.back().lastBar;
    const int bars = song.bars;
    // The start of the bar after the last one is the end of the song.
    const double seconds = barStart (bars + 1);
    const auto& form = song.form;

    // The makers capture local variables by reference, so they must not be kept beyond this call.
    // The order of the array is the order of the stems in the result.
    const std::pair<const char*, std::function<Signal()>> makers[] = {
        { "Kick.wav", [&]
          { return kick (form, seconds); } },
        { "Snare Clap.wav", [&]
          { return snareClap (form, seconds, bars); } },
        { "HiHats.wav", [&]
          { return hiHats (form, seconds); } },
        { "Perc Loop.wav", [&]
          { return percLoop (form, seconds, bars); } },
        { "Bass.wav", [&]
          { return bass (form, seconds, bars); } },
        { "Chords Pad.wav", [&]
          { return chordsPad (form, seconds, bars); } },
        { "Lead Synth.wav", [&]
          { return leadSynth (form, seconds, bars); } },
        { "Vocal Chop.wav", [&]
          { return vocalChop (form, seconds, bars); } },
        { "FX Riser.wav", [&]
          { return fxRiser (form, seconds); } },
        { "FX Impact.wav", [&]
          { return fxImpact (form, seconds); } },
    };
    for (const auto& [name, make] : makers)
    {
        auto samples = make();
        // Makers may return a different length, so each stem is cut or padded with silence here;
        // all stems then line up sample for sample.
        samples.resize (test::samplesFor (seconds), 0.0f);
        for (auto& v : samples)
            v *= kStemGain;
        // The stem is stored at twice test::kRate, with twice as many samples as were synthesized.
        song.stems.push_back ({ name, upsampleTwice (samples) });
    }
    return song;
}

// Doubles the rate by keeping each input sample and computing one new sample between it and the
// next from 16 neighbours on either side. An empty signal gives an empty result.
std::vector<float> upsampleTwice (const std::vector<float>& signal)
{
    // Half-band taps at the half-sample distances 0.5, 1.5, …, Blackman-windowed, summing to 1 over both sides.
    constexpr int kTaps = 16;
    double taps[kTaps];
    double sum = 0.0;
    for (int k = 0; k < kTaps; ++k)
    {
        const double d = k + 0.5;
        // Only the right half of the window is needed, since the taps are symmetric: x runs from
        // 16.5 / 32 to 31.5 / 32.
        const double x = (d + kTaps) / (2.0 * kTaps); // window position 0 … 1
        const double window = 0.42 - 0.5 * std::cos (kTwoPi * x) + 0.08 * std::cos (2.0 * kTwoPi * x);
        taps[k] = std::sin (std::numbers::pi * d) / (std::numbers::pi * d) * window;
        // Each tap counts twice because it is applied on both sides. Dividing by this sum later
        // keeps a constant signal at its level.
        sum += 2.0 * taps[k];
    }
    const auto n = static_cast<std::ptrdiff_t> (signal.size());
    // Positions outside the signal read as silence, so the new samples near both ends lean towards
    // 0.
    const auto at = [&] (std::ptrdiff_t i)
    { return i >= 0 && i < n ? static_cast<double> (signal[static_cast<std::size_t> (i)]) : 0.0; };
    std::vector<float> out (signal.size() * 2);
    for (std::ptrdiff_t i = 0; i < n; ++i)
    {
        double between = 0.0;
        // The pairs spread outwards from the gap: k = 0 takes samples i and i + 1, and k = 1 takes
        // i - 1 and i + 2.
        for (int k = 0; k < kTaps; ++k)
            between += taps[k] * (at (i - k) + at (i + 1 + k));
        // Even positions are exact copies, so the original samples pass through unfiltered and
        // without delay.
        out[static_cast<std::size_t> (2 * i)] = signal[static_cast<std::size_t> (i)];
        out[static_cast<std::size_t> (2 * i + 1)] = static_cast<float> (between / sum);
    }
    return out;
}
} // namespace kestro::demo
