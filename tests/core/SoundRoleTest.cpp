#include "core/SoundRole.h"

#include "core/Measure.h"
#include "core/Track.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{
namespace ks = kestro::test;
using kestro::measure::SoundRole;

constexpr double kBpm = 120.0;
constexpr double kSeconds = 32.0; // 16 bars

double peakOf (const ks::Signal& s)
{
    double peak = 0.0;
    for (const float v : s)
        peak = std::max (peak, std::abs (static_cast<double> (v)));
    return peak;
}

kestro::Track makeTrack (const std::string& file, ks::Signal samples)
{
    const double peak = peakOf (samples);
    return kestro::buildTrack (file, 1, std::move (samples), peak);
}

// The measured sound role of one stem at 120 BPM, bar 0 at the start.
SoundRole heardRole (const ks::Signal& samples)
{
    std::vector<kestro::Track> tracks;
    tracks.push_back (makeTrack ("Stem.wav", samples));
    const auto result = kestro::measure::measureTracks (tracks, kBpm, 0.0);
    EXPECT_EQ (result.valid, 1);
    return result.valid == 1 ? *result.measurements[0].soundRole : SoundRole{};
}

// Low-level white noise, as the room or bleed under a close-miked drum.
void addNoiseFloor (ks::Signal& s, float gain, std::uint32_t seed)
{
    ks::Noise noise (seed);
    for (auto& v : s)
        v += gain * static_cast<float> (noise.next());
}

// A sung-like line at 440 Hz: syllables of 250 ms every 400 ms at a twentieth of their level in
// between, sounding in bars 1-2, 5-6, 9-10 and 13-14 only.
ks::Signal vocalLine()
{
    ks::Signal s (ks::samplesFor (kSeconds), 0.0f);
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        const double t = static_cast<double> (i) / ks::kRate;
        const int bar = static_cast<int> (t / 2.0);
        if ((bar / 2) % 2 == 1)
            continue;
        const double syllable = std::fmod (t, 0.4) < 0.25 ? 1.0 : 0.05;
        s[i] = static_cast<float> (0.3 * syllable * std::sin (2.0 * std::numbers::pi * 440.0 * t));
    }
    return s;
}

TEST (SoundRole, StemsGetTheRoleOfTheFirstRuleTheirSoundMeets)
{
    auto kickInRoom = ks::kickPattern (kBpm, 0.0, kSeconds);
    addNoiseFloor (kickInRoom, 0.003f, 5);

    struct Case
    {
        const char* what;
        ks::Signal samples;
        const char* role;
        const char* reason;
    };
    const Case cases[] = {
        // kick rule: mostly below 120 Hz, one or two onsets a second, a peaky crest.
        { "kick on every beat over a faint room", kickInRoom, "kick", "low, short and clearly struck, more likely Kick" },
        // bass rule: with dead silence between the hits the windows before a hit are quiet, which
        // hides most onsets (rate under 1), so a bare kick fails the kick rule and is heard as bass.
        { "bare kick with silence between hits", ks::kickPattern (kBpm, 0.0, kSeconds), "bass", "low and sustained, more likely Bass" },
        // bass rule: a steady 55 Hz tone has no level jumps at all (onset rate 0).
        { "steady bass tone", ks::tone (55.0, kSeconds), "bass", "low and sustained, more likely Bass" },
        // perc rule: sixteenth-note hi-hat noise, most power above 6 kHz, many onsets.
        { "hi-hat sixteenths", ks::hatNoise (kBpm, 0.0, kSeconds, 4), "perc", "bright and often struck, more likely Percussion" },
        // vocal rule: sounding in half the bars, strongly varying level, centroid near 440 Hz.
        { "vocal line with pauses", vocalLine(), "vocal", "highly varying and with pauses, more likely Vocal" },
        // harm: a pad that sounds in every bar (activity 1) meets none of the rules above.
        { "pad through the whole song", ks::pad (660.0, kSeconds), "harm", "sustained and spread out, more likely Harmony" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto sound = heardRole (c.samples);
        EXPECT_TRUE (sound.found);
        EXPECT_EQ (sound.role, c.role);
        EXPECT_EQ (sound.reason, c.reason);
        const std::string role = c.role;
        EXPECT_EQ (sound.reliable, role == "kick" || role == "bass" || role == "perc");
        const double shares = sound.subShare + sound.lowMidShare + sound.midShare + sound.upperMidShare + sound.highShare;
        EXPECT_NEAR (shares, 1.0, 1e-9);
    }
}

TEST (SoundRole, DescriptorsOfKnownSounds)
{
    const auto bass = heardRole (ks::tone (55.0, kSeconds));
    EXPECT_EQ (bass.onsetRate, 0.0);
    EXPECT_NEAR (bass.centroid, 55.0, 1.0);
    EXPECT_NEAR (bass.subShare, 1.0, 1e-3);
    EXPECT_NEAR (bass.bassShare, 1.0, 1e-3);
    EXPECT_NEAR (bass.crest, std::sqrt (2.0), 0.01);
    EXPECT_LT (bass.variation, 0.05);
    EXPECT_EQ (bass.activity, 1.0);

    const auto vocal = heardRole (vocalLine());
    EXPECT_EQ (vocal.activity, 0.5); // 8 of 16 bars sound
    EXPECT_NEAR (vocal.centroid, 440.0, 5.0);
    EXPECT_NEAR (vocal.midShare + vocal.lowMidShare, 1.0, 0.01);
}

// A measurement whose bars all sound (RMS 0.5), for calling soundRole directly.
kestro::measure::TrackMeasurement sounding (std::size_t bars)
{
    kestro::measure::TrackMeasurement m;
    m.barRms.assign (bars, 0.5f);
    m.activeBars = static_cast<int> (bars);
    return m;
}

TEST (SoundRole, UpToEightAudibleBarsAreHeardSpreadEvenly)
{
    // Bars of 4 s (60 BPM) hold all 64 windows of a picked bar. Of 20 audible bars, positions 1, 3,
    // 6, 8, 11, 13, 16 and 18 are heard: only those carry a bass tone, the rest a 5 kHz tone. Quiet
    // bars (RMS below 3e-4 in the measurement) in between are skipped whatever they hold.
    constexpr double barSeconds = 4.0;
    const auto barLength = ks::samplesFor (barSeconds);
    const std::size_t heard[] = { 1, 3, 6, 8, 11, 13, 16, 18 };

    kestro::measure::TrackMeasurement m;
    ks::Signal samples;
    std::size_t audible = 0;
    for (std::size_t bar = 0; bar < 30; ++bar)
    {
        const bool quiet = bar % 3 == 2;
        m.barRms.push_back (quiet ? 1e-4f : 0.5f);
        bool low = false;
        if (! quiet)
        {
            low = std::find (std::begin (heard), std::end (heard), audible) != std::end (heard);
            ++audible;
        }
        ks::mixInto (samples, ks::tone (low ? 55.0 : 5000.0, barSeconds), bar * barLength);
    }
    ASSERT_EQ (audible, 20u);
    m.activeBars = 20;
    const auto track = makeTrack ("Layer.wav", samples);
    const auto picked = kestro::measure::soundRole (track, m, barSeconds, 0.0, 30);
    EXPECT_GT (picked.bassShare, 0.999);

    // With five audible bars all are heard: one bass bar among four bright ones.
    ks::Signal five;
    for (std::size_t bar = 0; bar < 5; ++bar)
        ks::mixInto (five, ks::tone (bar == 2 ? 55.0 : 5000.0, barSeconds), bar * barLength);
    const auto all = kestro::measure::soundRole (makeTrack ("Layer.wav", five), sounding (5), barSeconds, 0.0, 5);
    EXPECT_NEAR (all.bassShare, 0.2, 0.01);
}

TEST (SoundRole, OnlyWindowsInsideTheTrackAreHeard)
{
    struct Case
    {
        const char* what;
        std::size_t length;
        double offset;
        bool found;
    };
    const Case cases[] = {
        { "bar start 2047 samples before the end", 2047, 0.0, false },
        { "exactly one window", 2048, 0.0, true },
        { "bar starting before the track: its early windows are dropped", 4096, -2048.0 / ks::kRate, true },
        { "bar starting too far before the track", 4096, -70000.0 / ks::kRate, false },
        { "bar starting after the track", 4096, 1.0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto track = makeTrack ("Layer.wav", ks::tone (440.0, static_cast<double> (c.length) / ks::kRate + 1e-9));
        ASSERT_EQ (track.samples.size(), c.length);
        const auto sound = kestro::measure::soundRole (track, sounding (1), 4.0, c.offset, 1);
        EXPECT_EQ (sound.found, c.found);
    }
}

// 65 536 + 1024 samples: 64 windows of one bar. A 200 Hz bed at 0.01 with bursts to 0.5 (4096
// samples each) starting at windows 10, 30 and 50; gapBefore zeroes that many samples before each.
ks::Signal bursts (std::size_t gapBefore)
{
    ks::Signal s = ks::levelRamp (200.0, 66560.0 / ks::kRate + 1e-9, 0.01f, 0.01f);
    for (const std::size_t w : { 10u, 30u, 50u })
    {
        const std::size_t at = w * 1024;
        for (std::size_t i = at - gapBefore; i < at; ++i)
            s[i] = 0.0f;
        for (std::size_t i = at; i < at + 4096; ++i)
            s[i] = static_cast<float> (0.5 * std::sin (2.0 * std::numbers::pi * 200.0 * static_cast<double> (i) / ks::kRate));
    }
    return s;
}

TEST (SoundRole, OnsetsNeedALoudWindowJustBefore)
{
    // Three jumps among 64 loud windows: 3 onsets in 64 × 1024 / 22050 = 2.972 s.
    const auto struck = kestro::measure::soundRole (makeTrack ("Layer.wav", bursts (0)), sounding (1), 4.0, 0.0, 1);
    ASSERT_TRUE (struck.found);
    EXPECT_DOUBLE_EQ (struck.onsetRate, 3.0 / (64.0 * 1024.0 / 22050.0));
    EXPECT_NEAR (struck.onsetRate, 1.01, 0.005);

    // A silent window right before each burst resets the comparison: no onsets at all.
    const auto reset = kestro::measure::soundRole (makeTrack ("Layer.wav", bursts (2048)), sounding (1), 4.0, 0.0, 1);
    ASSERT_TRUE (reset.found);
    EXPECT_EQ (reset.onsetRate, 0.0);

    // The first window of the next picked bar does not follow on from the last one of the bar
    // before (4 s bars, windows cover 3.02 s), so a loud start after a quiet bar is no onset.
    ks::Signal twoBars = ks::levelRamp (200.0, 4.0, 0.01f, 0.01f);
    ks::mixInto (twoBars, ks::levelRamp (200.0, 4.0, 0.5f, 0.5f), ks::samplesFor (4.0));
    const auto apart = kestro::measure::soundRole (makeTrack ("Layer.wav", twoBars), sounding (2), 4.0, 0.0, 2);
    ASSERT_TRUE (apart.found);
    EXPECT_EQ (apart.onsetRate, 0.0);
}

TEST (SoundRole, NothingAudibleGivesTheEmptyRecord)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        ks::Signal samples;
        double peak;
        std::vector<float> barRms;
    };
    const Case cases[] = {
        { "no samples", {}, 0.5, { 0.5f } },
        { "silent flag", ks::tone (440.0, 4.0), 0.0, { 0.5f } },
        { "no audible bar", ks::tone (440.0, 4.0), 0.5, { 2.9e-4f, 0.0f } },
        { "no bars", ks::tone (440.0, 4.0), 0.5, {} },
        { "all-zero samples", ks::silence (4.0), 0.5, { 0.5f } },
        { "only non-finite samples", ks::Signal (88200, std::numeric_limits<float>::quiet_NaN()), nan, { 0.5f } },
        { "only infinite samples", ks::Signal (88200, std::numeric_limits<float>::infinity()), 0.5, { 0.5f } },
        { "windows quieter than 3e-4", ks::tone (440.0, 4.0, 4e-4f), 0.5, { 0.5f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto track = kestro::buildTrack ("Layer.wav", 1, c.samples, c.peak);
        kestro::measure::TrackMeasurement m;
        m.barRms = c.barRms;
        const auto sound = kestro::measure::soundRole (track, m, 4.0, 0.0, 1);
        EXPECT_FALSE (sound.found);
        EXPECT_TRUE (sound.role.empty());
        EXPECT_TRUE (sound.reason.empty());
        EXPECT_FALSE (sound.reliable);
        for (const double v : { sound.centroid, sound.subShare, sound.lowMidShare, sound.midShare, sound.upperMidShare, sound.highShare,
                                sound.bassShare, sound.onsetRate, sound.crest, sound.activity, sound.variation })
            EXPECT_EQ (v, 0.0);
        EXPECT_FALSE (kestro::measure::soundRoleContradicts (sound, track));
    }
    // A grid that puts nothing anywhere near the audio.
    kestro::measure::TrackMeasurement m = sounding (1);
    const auto track = makeTrack ("Layer.wav", ks::tone (440.0, 4.0));
    EXPECT_FALSE (kestro::measure::soundRole (track, m, nan, 0.0, 1).found);
    EXPECT_FALSE (kestro::measure::soundRole (track, m, 4.0, std::numeric_limits<double>::infinity(), 1).found);
    EXPECT_EQ (kestro::measure::soundRole (track, m, 4.0, 0.0, 0).activity, 0.0);
}

TEST (SoundRole, FlagMarksAClearlyHeardRoleAgainstAnUnnamedOne)
{
    const auto record = [] (const char* role)
    {
        SoundRole r;
        r.found = true;
        r.role = role;
        r.reliable = std::string (role) == "kick" || std::string (role) == "bass" || std::string (role) == "perc";
        return r;
    };
    const auto track = [] (const char* role, bool matchedByName)
    {
        kestro::Track t;
        t.role = role;
        t.matchedByName = matchedByName;
        return t;
    };
    struct Case
    {
        const char* what;
        SoundRole sound;
        kestro::Track track;
        bool flag;
    };
    const Case cases[] = {
        { "bass heard in an unnamed harm track", record ("bass"), track ("harm", false), true },
        { "kick heard in a track the user set to perc", record ("kick"), track ("perc", false), true },
        { "role came from a name word", record ("bass"), track ("harm", true), false },
        { "track is off", record ("bass"), track ("off", false), false },
        { "sound agrees with the role", record ("perc"), track ("perc", false), false },
        { "vocal is not reliable", record ("vocal"), track ("harm", false), false },
        { "harm is not reliable", record ("harm"), track ("bass", false), false },
        { "nothing found", SoundRole{}, track ("harm", false), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (kestro::measure::soundRoleContradicts (c.sound, c.track), c.flag);
    }
}

TEST (SoundRole, MeasurementSetsTheFlagFromTheHeardRole)
{
    const auto bass = ks::tone (55.0, kSeconds);
    std::vector<kestro::Track> tracks;
    tracks.push_back (makeTrack ("Layer.wav", bass)); // no name word
    tracks.push_back (makeTrack ("Bass.wav", bass));
    tracks.push_back (makeTrack ("Synth.wav", bass)); // a harmony word
    ASSERT_FALSE (tracks[0].matchedByName);
    ASSERT_NE (tracks[0].role, "bass");
    ASSERT_TRUE (tracks[2].matchedByName);
    const auto result = kestro::measure::measureTracks (tracks, kBpm, 0.0);
    ASSERT_EQ (result.valid, 1);
    for (const auto& m : result.measurements)
    {
        ASSERT_NE (m.soundRole, nullptr);
        EXPECT_EQ (m.soundRole->role, "bass");
    }
    EXPECT_TRUE (result.measurements[0].soundRoleFlag);
    EXPECT_FALSE (result.measurements[1].soundRoleFlag);
    EXPECT_FALSE (result.measurements[2].soundRoleFlag);
}
} // namespace
