/*
 * Places audio regions in a project grown from the embedded templates and reads the resulting
 * blocks back at fixed byte offsets. One accepted region yields three linked things: a region
 * block, an audio file entry and an 80-byte event in the arrangement's list. The helpers build a
 * valid region, which the tests then vary, and collect blocks by tag or list. Offsets into raw
 * blocks include the 36-byte block header. Regions that cannot be used are skipped with a reason
 * while the others are still written.
 */
#include "export/LogicRegions.h"
#include "export/LogicTracks.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using logicfmt::Bytes;
using logicfmt::LogicAudioRegionInput;

logicfmt::LogicFile resource (const char* data, int size)
{
    return logicfmt::parseLogicFile ({ data, static_cast<std::size_t> (size) });
}

// Grows the one-track template to the wanted number of tracks, taking the two-track template as
// the pattern. Regions can only be placed on tracks made here.
logicfmt::LogicFile project (int tracks)
{
    auto file = resource (BinaryData::LogicProjectOneTrack_projectdata, BinaryData::LogicProjectOneTrack_projectdataSize);
    std::string error;
    EXPECT_TRUE (logicfmt::addLogicAudioTracks (file, resource (BinaryData::LogicProjectTwoTracks_projectdata, BinaryData::LogicProjectTwoTracks_projectdataSize),
                                                tracks, {}, error));
    return file;
}

logicfmt::LogicFile regionTemplate()
{
    return resource (BinaryData::LogicRegions_projectdata, BinaryData::LogicRegions_projectdataSize);
}

// One second of a 48 kHz stereo 32-bit WAV on track 1 at quarter note 0.
LogicAudioRegionInput region (const char* name = "kick.wav")
{
    LogicAudioRegionInput in;
    in.track = 1;
    in.position = 0.0;
    in.end = 2.0;
    in.sourceStart = 0.0;
    in.sourceEnd = 1.0;
    in.fileName = name;
    in.container = "WAV";
    in.sampleRate = 48000;
    in.channels = 2;
    in.bits = 32;
    in.frames = 48000;
    in.bytes = 384088;
    return in;
}

// Returns copies in file order, so the result stays valid after the temporary raw view is gone.
std::vector<logicfmt::RawBlock> withTag (const logicfmt::LogicFile& file, const char* tag)
{
    std::vector<logicfmt::RawBlock> out;
    for (const auto& b : logicfmt::rawBlocks (file))
        if (b.first == tag)
            out.push_back (b);
    return out;
}

// The region events in the arrangement's event list, in order.
std::vector<Bytes> events (const logicfmt::LogicFile& file)
{
    for (const auto& [tag, b] : logicfmt::rawBlocks (file))
        if (tag == "qSvE" && logicfmt::classOf (b) == 0x17 && logicfmt::keyOf (b) == 0x40000)
        {
            std::vector<Bytes> out;
            // Events are 80 bytes long and 16 bytes follow the last one. With three events the
            // block has 36 + 240 + 16 = 292 bytes, and the loop stops at 276 because 276 + 16 is
            // not below 292.
            for (std::size_t at = 36; at + 16 < b.size(); at += 80)
                out.emplace_back (b.begin() + static_cast<std::ptrdiff_t> (at), b.begin() + static_cast<std::ptrdiff_t> (at + 80));
            return out;
        }
    return {};
}

// The name has no terminator: a 16-bit length at 110 says how many bytes from 112 on belong to it.
std::string regionName (const Bytes& raw)
{
    const auto n = logicfmt::read16 (raw, 110);
    return std::string (raw.begin() + 112, raw.begin() + 112 + n);
}
} // namespace

TEST (LogicRegions, RegionsFileEntriesAndEventsAreWritten)
{
    auto file = project (2);
    auto second = region ("drums/kick 2.wav");
    second.track = 2;
    second.position = 8.0;
    second.end = 12.0;
    second.sourceStart = 0.25;
    second.sourceEnd = 0.75;
    auto third = region ("kick.final.wav");
    third.position = 16.0;
    third.end = 18.0;
    const auto result = logicfmt::fillLogicAudioRegions (file, regionTemplate(), { region(), second, third });
    EXPECT_EQ (result.written, 3);
    EXPECT_EQ (result.skipped, 0);
    EXPECT_TRUE (result.problems.empty());

    const auto regions = withTag (file, "gRuA");
    ASSERT_EQ (regions.size(), 3u);
    const char* const names[] = { "kick", "kick 2", "kick.final" };
    for (std::uint32_t r = 0; r < 3; ++r)
    {
        SCOPED_TRACE (r);
        const auto& raw = regions[r].second;
        // Region numbers go up in steps of 4 and sit in the upper 16 bits of the key: 0, 0x40000,
        // 0x80000.
        EXPECT_EQ (logicfmt::keyOf (raw), (4 * r) << 16);
        EXPECT_EQ (regionName (raw), names[r]);
        // The name field is a 2-byte length plus the name padded to an even size, so "kick" takes
        // 6 bytes and "kick.final" 12. What follows moves with it: the identifier of "kick" starts
        // at 196 + 6 = 202.
        const auto field = 2 + (std::string (names[r]).size() + 1) / 2 * 2;
        for (std::size_t i = 0; i < 16; ++i)
            EXPECT_EQ (raw[196 + field + i], ((17 + i) * (r + 1)) % 256);
        EXPECT_EQ (logicfmt::read32 (raw, 28), raw.size() - 36);
    }
    EXPECT_EQ (logicfmt::read32 (regions[1].second, 42), 12000u); // 0.25 s at 48 kHz
    // Length, not end: 0.75 - 0.25 = 0.5 seconds, or 24000 samples.
    EXPECT_EQ (logicfmt::read32 (regions[1].second, 58), 24000u);

    const auto files = withTag (file, "lFuA");
    ASSERT_EQ (files.size(), 3u);
    const auto& entry = files[0].second;
    // The length counts characters, 8 for "kick.wav", while the text uses two bytes for a
    // character, low byte first.
    EXPECT_EQ (logicfmt::read16 (entry, 44), 8u);
    EXPECT_EQ (entry[46], 'k');
    EXPECT_EQ (entry[47], 0);
    std::size_t m = 0;
    // The file name has no fixed length, so the fields behind it are found relative to the first
    // "EVAW" in the entry.
    for (std::size_t at = 36; at + 4 <= entry.size() && m == 0; ++at)
        if (std::string (entry.begin() + static_cast<std::ptrdiff_t> (at), entry.begin() + static_cast<std::ptrdiff_t> (at + 4)) == "EVAW")
            m = at;
    // Keeps the reads below in range: the furthest goes back 318 bytes, and 354 - 318 is the end
    // of the block header.
    ASSERT_GT (m, 354u);
    EXPECT_EQ (std::string (entry.begin() + static_cast<std::ptrdiff_t> (m - 318), entry.begin() + static_cast<std::ptrdiff_t> (m - 307)), "Audio Files");
    EXPECT_EQ (logicfmt::read32 (entry, m - 50), 384088u);
    EXPECT_EQ (logicfmt::read32 (entry, m + 12), 48000u);
    EXPECT_EQ (logicfmt::read32 (entry, m + 20), 48000u);
    EXPECT_EQ (logicfmt::read16 (entry, m + 24), 2u);
    EXPECT_EQ (logicfmt::read16 (entry, m + 26), 32u);

    const auto placed = events (file);
    ASSERT_EQ (placed.size(), 3u);
    // A quarter note is 960 ticks and all positions carry an offset of 34560, so quarter note 8 is
    // stored as 7680 + 34560 = 42240.
    const std::uint32_t positions[] = { 34560, 8 * 960 + 34560, 16 * 960 + 34560 };
    const std::uint32_t tracks[] = { 0x5C, 0x60, 0x5C };
    const int rows[] = { 1, 2, 1 };
    for (std::size_t e = 0; e < 3; ++e)
    {
        EXPECT_EQ (logicfmt::read32 (placed[e], 0), 36u);
        EXPECT_EQ (logicfmt::read32 (placed[e], 4), positions[e]);
        EXPECT_EQ (logicfmt::read32 (placed[e], 16), tracks[e]);
        EXPECT_EQ (placed[e][20], rows[e]);
        // Ties the event to its region: the same 4 * e stands in the upper half of the region
        // block's key.
        EXPECT_EQ (logicfmt::read32 (placed[e], 44), 4 * e);
        EXPECT_EQ (placed[e][12] & 1, 0);
    }

    // The song block now says 48 kHz.
    const auto& song = withTag (file, "gnoS")[0].second;
    EXPECT_EQ (song[36 + 223], 22);
    EXPECT_EQ (logicfmt::read16 (song, 36 + 286), 0xF8ACu);
    // Parsing the written project and writing it again must change nothing.
    EXPECT_EQ (logicfmt::writeLogicFile (logicfmt::parseLogicFile (logicfmt::writeLogicFile (file))), logicfmt::writeLogicFile (file));
}

TEST (LogicRegions, UnusableRegionsAreSkippedWithTheirReasons)
{
    // Gives a copy of the valid region with one change applied, so the reason reported belongs to
    // that change.
    const auto with = [] (auto change)
    {
        auto in = region();
        change (in);
        return in;
    };
    // Some values sit just past a limit. A size of 1 << 32 needs 33 bits. Quarter note 4473889
    // gives 4473889 * 960 + 34560 = 4294968000 ticks, above the 32-bit maximum of 4294967295. The
    // 44.1 kHz case also raises frames to 96000, about 2.18 seconds, so that its one second of
    // source still lies inside the file and only the rate is wrong.
    const std::vector<std::pair<LogicAudioRegionInput, std::string>> cases{
        { with ([] (auto& in)
                { in.sourceEnd = 1.0 + 0.5 / 48000; }),
          "" }, // half a sample over the end is forgiven
        { with ([] (auto& in)
                { in.sourceEnd = 1.0 + 2.0 / 48000; }),
          "audio region exceeds the source file" },
        { with ([] (auto& in)
                { in.end = std::numeric_limits<double>::infinity(); }),
          "audio region has a non-finite time" },
        { with ([] (auto& in)
                { in.position = 2.0; }),
          "audio region has an invalid range" },
        { with ([] (auto& in)
                { in.track = 0; }),
          "audio region has an invalid range" },
        { with ([] (auto& in)
                { in.container = "mp3"; }),
          "audio container is unsupported" },
        { with ([] (auto& in)
                { in.bits = 0; }),
          "audio file information is incomplete" },
        { with ([] (auto& in)
                { in.bytes = 1ull << 32; }),
          "audio file information exceeds Logic limits" },
        { with ([] (auto& in)
                { in.sampleRate = 44100; in.frames = 96000; }),
          "audio file sample rate differs from the project rate" },
        { with ([] (auto& in)
                { in.position = 4473889.0; in.end = 4473890.0; }),
          "audio region time is out of range" },
        { with ([] (auto& in)
                { in.track = 3; }),
          "audio track is missing" },
    };
    auto file = project (2);
    // A plain 48 kHz region goes first, so the 44.1 kHz case later in the list meets a project
    // rate it differs from.
    std::vector<LogicAudioRegionInput> inputs{ region() };
    for (const auto& c : cases)
        inputs.push_back (c.first);
    const auto result = logicfmt::fillLogicAudioRegions (file, regionTemplate(), inputs);
    std::vector<std::string> expected;
    for (const auto& c : cases)
        if (! c.second.empty())
            expected.push_back (c.second);
    // The reasons come in input order and repeat when two regions fail alike, as with the two
    // invalid ranges.
    EXPECT_EQ (result.problems, expected);
    // The leading region and the one half a sample too long.
    EXPECT_EQ (result.written, 2);
    EXPECT_EQ (result.skipped, static_cast<int> (expected.size()));

    // A rate neither 44.1 nor 48 kHz is refused.
    std::string error;
    auto odd = region();
    odd.sampleRate = 96000;
    odd.frames = 96000;
    // The project rate passed in equals the region's own, so a mismatch between the two cannot be
    // the cause.
    EXPECT_FALSE (logicfmt::usable (odd, 96000, error));
    EXPECT_EQ (error, "project sample rate is unsupported");

    // Without prototypes nothing is written.
    auto plain = project (1);
    // A plain project serves as the template here, and it holds no region to copy. Both regions
    // are skipped, but the reason is reported once, not per region.
    const auto none = logicfmt::fillLogicAudioRegions (plain, project (1), { region(), region() });
    EXPECT_EQ (none.skipped, 2);
    EXPECT_EQ (none.problems, std::vector<std::string>{ "audio region prototype is incomplete" });
}

TEST (LogicRegions, RegionNamesLoseFolderAndExtensionOnly)
{
    // Both kinds of slash end a folder part, only the last extension goes, and ".wav" stays whole
    // because nothing would be left before the dot.
    const std::pair<const char*, const char*> cases[] = { { "047.wav", "047" }, { "kick.final.wav", "kick.final" }, { ".wav", ".wav" }, { "a/b\\snare.aif", "snare" }, { "noext", "noext" } };
    for (const auto& [file, name] : cases)
    {
        Bytes raw (230, 0);
        logicfmt::write16 (raw, 110, 3);
        std::size_t at = 0;
        ASSERT_TRUE (logicfmt::patchLogicAudioRegionName (raw, file, at));
        EXPECT_EQ (regionName (raw), name);
        // The call also returns where the identifier starts: "047" is padded to 4 bytes, so 196 +
        // 2 + 4 = 202.
        EXPECT_EQ (at, 196 + 2 + (std::string (name).size() + 1) / 2 * 2);
    }
    Bytes tiny (114, 0);
    std::size_t at = 0;
    EXPECT_FALSE (logicfmt::patchLogicAudioRegionName (tiny, "kick.wav", at)); // no room for the identifier
}
