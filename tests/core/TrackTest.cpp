/*
 * Checks how buildTrack turns a file name, a number, samples and a peak into a Track, and how
 * usedTracks and usedTrackIndices filter a list of them. The name decides nameRole, the rank and
 * whether the track is a return path; the peak decides silence, which then overrides role. The
 * filters read the resulting role, so the tests change that field directly.
 */
#include "core/Track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using kestro::buildTrack;

TEST (Track, BuildTrackFillsEveryFieldFromNameAndPeak)
{
    const auto track = buildTrack ("Kick.wav", 1, { 0.25f, -0.5f }, 0.5);
    EXPECT_EQ (track.id, "Kick.wav#1");
    EXPECT_EQ (track.name, "Kick");
    EXPECT_EQ (track.role, "kick");
    EXPECT_EQ (track.nameRole, "kick");
    EXPECT_TRUE (track.matchedByName);
    EXPECT_FALSE (track.roleUnsure);
    EXPECT_FALSE (track.returnPath);
    EXPECT_FALSE (track.silent);
    EXPECT_FALSE (track.rank.found);
    EXPECT_EQ (track.peak, 0.5);
    EXPECT_EQ (track.samples, (std::vector<float>{ 0.25f, -0.5f }));

    // "Delay" outweighs "Vox" here: the role is fx on a return path, while "main" still yields the
    // rank.
    const auto vocal = buildTrack ("Main Vox Delay.wav", 12, {}, 0.5);
    EXPECT_EQ (vocal.id, "Main Vox Delay.wav#12");
    EXPECT_EQ (vocal.role, "fx");
    EXPECT_TRUE (vocal.returnPath);
    EXPECT_TRUE (vocal.rank.found);
    EXPECT_EQ (vocal.rank.rank, "haupt");
    EXPECT_EQ (vocal.rank.word, "main");
    EXPECT_TRUE (vocal.samples.empty());

    const auto unsure = buildTrack ("Voice.wav", 3, {}, 0.5);
    EXPECT_TRUE (unsure.roleUnsure);
    EXPECT_FALSE (unsure.matchedByName);
    EXPECT_EQ (unsure.role, "harm");
}

TEST (Track, SilenceIsAPeakBelowMinusSixtyDecibels)
{
    struct Case
    {
        // Linear amplitude: 0.001 is 20 * log10 (0.001) = -60 dB, and 0.0009 is about -60.9 dB.
        double peak;
        bool silent;
    };
    const Case cases[] = {
        { 0.0, true },
        { 0.0009, true },
        { 0.001, false }, // about -60 dB, not below it
        { 1.0, false },
        { std::numeric_limits<double>::quiet_NaN(), false },
        { -1.0, false }, // NaN decibels: not silent
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.peak);
        const auto track = buildTrack ("Bass.wav", 2, {}, c.peak);
        EXPECT_EQ (track.silent, c.silent);
        EXPECT_EQ (track.role, c.silent ? "off" : "bass");
        // Silence replaces role with "off" but leaves what the name said in nameRole.
        EXPECT_EQ (track.nameRole, "bass");
        EXPECT_TRUE (track.matchedByName);
        // NaN compares unequal even to itself, so that row needs isnan on both sides.
        EXPECT_TRUE (std::isnan (c.peak) ? std::isnan (track.peak) : track.peak == c.peak);
    }
}

TEST (Track, NameDropsOnlyTheLastExtension)
{
    struct Case
    {
        const char* file;
        const char* name;
    };
    // A dot counts as an extension only with text after it, so "Kick." stays whole.
    const Case cases[] = {
        { "Kick.wav", "Kick" },
        { "a.b.wav", "a.b" },
        { ".wav", "" },
        { "Kick.", "Kick." },
        { "Kick", "Kick" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto track = buildTrack (c.file, 7, {}, 0.5);
        EXPECT_EQ (track.name, c.name);
        EXPECT_EQ (track.id, std::string (c.file) + "#7");
    }
}

TEST (Track, UsedTracksSkipOffRoles)
{
    EXPECT_TRUE (kestro::usedTrackIndices ({}).empty());
    EXPECT_TRUE (kestro::usedTracks ({}).empty());

    std::vector<kestro::Track> tracks;
    tracks.push_back (buildTrack ("Kick.wav", 1, {}, 0.5));
    tracks.push_back (buildTrack ("Bass.wav", 2, {}, 0.0)); // silent
    tracks.push_back (buildTrack ("Master.wav", 3, {}, 0.5)); // off by name
    tracks.push_back (buildTrack ("Bass.wav", 4, {}, 0.5));
    EXPECT_EQ (tracks[2].role, "off");
    EXPECT_FALSE (tracks[2].silent);

    EXPECT_EQ (kestro::usedTrackIndices (tracks), (std::vector<std::size_t>{ 0, 3 }));
    // These pointers lead into tracks itself; growing the vector after this line could reallocate
    // it and leave them dangling.
    const auto used = kestro::usedTracks (tracks);
    ASSERT_EQ (used.size(), 2u);
    EXPECT_EQ (used[0], &tracks[0]);
    EXPECT_EQ (used[1], &tracks[3]);

    // "Off" still counts as used, so both tracks remain.
    tracks[0].role = "Off"; // the comparison is exact
    EXPECT_EQ (kestro::usedTrackIndices (tracks).size(), 2u);
    tracks[0].role = "off";
    EXPECT_EQ (kestro::usedTrackIndices (tracks), (std::vector<std::size_t>{ 3 }));
}
} // namespace
