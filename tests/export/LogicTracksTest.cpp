/*
 * Grows the one-track template to more audio tracks and checks that all places which list or count
 * tracks agree. A track appears as a named environment block, a row in the arrangement, a row in
 * the mixer and an entry in the drummer state, and the song block counts it. The growth takes its
 * pattern from the two-track template and relies on known rows, so a changed project is refused.
 * The two refusals compared byte for byte leave the file as it was.
 */
#include "export/LogicTracks.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
using logicfmt::Bytes;
using logicfmt::RawBlocks;

logicfmt::LogicFile oneTrack()
{
    return logicfmt::parseLogicFile ({ BinaryData::LogicProjectOneTrack_projectdata, static_cast<std::size_t> (BinaryData::LogicProjectOneTrack_projectdataSize) });
}

logicfmt::LogicFile twoTracks()
{
    return logicfmt::parseLogicFile ({ BinaryData::LogicProjectTwoTracks_projectdata, static_cast<std::size_t> (BinaryData::LogicProjectTwoTracks_projectdataSize) });
}

// audioTracks pairs a key with an index into the same block list, so the index must not be used on
// another list or after blocks are added or removed.
std::vector<std::string> names (const RawBlocks& blocks)
{
    std::vector<std::string> out;
    for (const auto& [key, index] : logicfmt::audioTracks (blocks))
        out.push_back (logicfmt::environmentName (blocks[index].second));
    return out;
}

// Returns a reference into blocks, so the list has to stay alive in the caller. With nothing to
// refer to, a missing tag throws, which fails the test.
const Bytes& first (const RawBlocks& blocks, const char* tag)
{
    for (const auto& [t, b] : blocks)
        if (t == tag)
            return b;
    throw std::runtime_error ("missing block");
}

// Pairs the track's object number, from the upper 16 bits at 42, with its row number. Blocks of
// the same tag but another size are passed over.
std::vector<std::pair<std::uint32_t, int>> rows (const RawBlocks& blocks, std::uint32_t key)
{
    std::vector<std::pair<std::uint32_t, int>> out;
    for (const auto& [t, b] : blocks)
        if (t == "karT" && b.size() == 93 && logicfmt::keyOf (b) == key)
            out.emplace_back (logicfmt::read32 (b, 42) >> 16, b[18]);
    return out;
}

std::uint32_t arrangementRowField (const RawBlocks& blocks)
{
    for (const auto& [t, b] : blocks)
        if (t == "qeSM" && logicfmt::classOf (b) == 0x17 && logicfmt::objectOf (b) == 4)
            return logicfmt::read32 (b, 64 + (b[52] + 1u) / 2u * 2u);
    return 0;
}

// Starts from the one-track template and returns the raw blocks after growing. A failure is
// recorded in the calling test, which still goes on.
RawBlocks grown (int wanted, const std::vector<std::string>& trackNames)
{
    auto file = oneTrack();
    std::string error;
    EXPECT_TRUE (logicfmt::addLogicAudioTracks (file, twoTracks(), wanted, trackNames, error)) << error;
    EXPECT_EQ (error, "");
    return logicfmt::rawBlocks (file);
}
} // namespace

TEST (LogicTracks, TheTemplateTakesSixtyFourTracks)
{
    EXPECT_EQ (logicfmt::logicAudioTrackLimit (oneTrack()), 64);
    EXPECT_EQ (logicfmt::logicAudioTrackLimit (twoTracks()), 64);
    EXPECT_EQ (names (logicfmt::rawBlocks (oneTrack())), (std::vector<std::string>{ "Audio 1" }));

    // Up to the limit every track is made; one more finds no free channel strip.
    const auto full = grown (64, {});
    EXPECT_EQ (logicfmt::audioTracks (full).size(), 64u);
    auto file = oneTrack();
    std::string error;
    EXPECT_FALSE (logicfmt::addLogicAudioTracks (file, twoTracks(), 65, {}, error));
    EXPECT_EQ (error, "free audio channel strip is missing");
    EXPECT_EQ (logicfmt::writeLogicFile (file), logicfmt::writeLogicFile (oneTrack())); // unchanged
}

TEST (LogicTracks, OneAndTwoTracksRenameTheTemplates)
{
    EXPECT_EQ (names (grown (1, { "Kick" })), (std::vector<std::string>{ "Kick" }));
    const auto two = grown (2, { "Kick", "Bass" });
    EXPECT_EQ (names (two), (std::vector<std::string>{ "Kick", "Bass" }));
    EXPECT_EQ (two.size(), logicfmt::rawBlocks (twoTracks()).size()); // the two-track template as it is
    // An empty name keeps the template's.
    EXPECT_EQ (names (grown (2, { "", "Bass" })), (std::vector<std::string>{ "Audio 1", "Bass" }));
}

TEST (LogicTracks, AddedTracksGetTheirNumbersRowsStripsAndCounters)
{
    // The two-track template is the base for the counters, so five tracks mean three added ones.
    const auto base = logicfmt::rawBlocks (twoTracks());
    const auto blocks = grown (5, { "Kick", "Bass", "Pad", "Vox", "FX" });
    const auto tracks = logicfmt::audioTracks (blocks);
    ASSERT_EQ (tracks.size(), 5u);
    // Object numbers go up by 4 for a track and stand both in the upper half of the key and in the
    // block at 52.
    const std::uint32_t objects[] = { 0x5C, 0x60, 0x64, 0x68, 0x6C };
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (tracks[i].first, objects[i] << 16);
        EXPECT_EQ (logicfmt::read16 (blocks[tracks[i].second].second, 52), objects[i]);
    }
    EXPECT_EQ (names (blocks), (std::vector<std::string>{ "Kick", "Bass", "Pad", "Vox", "FX" }));

    // Song counters: track count +3, next object number +12.
    const auto& song = first (blocks, "gnoS");
    const auto& baseSong = first (base, "gnoS");
    EXPECT_EQ (logicfmt::read16 (song, 246), logicfmt::read16 (baseSong, 246) + 3);
    EXPECT_EQ (logicfmt::read16 (song, 250), logicfmt::read16 (song, 246));
    // Three tracks at 4 object numbers each make 12.
    EXPECT_EQ (logicfmt::read16 (song, 130), logicfmt::read16 (baseSong, 130) + 12);
    // The field grows by 60 for an added track: 3 * 60 = 180.
    EXPECT_EQ (arrangementRowField (blocks), arrangementRowField (base) + 180);
    EXPECT_EQ (logicfmt::logicAudioTrackLimit (logicfmt::LogicFile{ {}, {}, {} }), 0);

    // Arrangement rows: the tracks in order before "Stereo Out", the newest selected.
    const auto arrangement = rows (blocks, 0x40000);
    // Object 0x50 is the output row. It has to move down to row 5 to make room for the new tracks.
    const std::vector<std::pair<std::uint32_t, int>> expected{ { 0x5C, 0 }, { 0x60, 1 }, { 0x64, 2 }, { 0x68, 3 }, { 0x6C, 4 }, { 0x50, 5 } };
    EXPECT_EQ (arrangement, expected);

    // The mixer lists the five audio tracks first, in order.
    const auto mixer = rows (blocks, 0x80000);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ (mixer[i].first, objects[i]) << i;

    // The drummer state has one entry per arrangement row of a track, keyed by the row identifier.
    const auto& drummer = first (blocks, "MneG");
    // The JSON text starts 72 bytes in, behind the 36-byte block header and 36 bytes of fields.
    // Two of those fields are sizes: the whole payload at 36 and the text alone at 64.
    const std::string json (drummer.begin() + 72, drummer.end());
    EXPECT_EQ (logicfmt::read32 (drummer, 36), drummer.size() - 36);
    EXPECT_EQ (logicfmt::read32 (drummer, 64), json.size());
    std::size_t entries = 0;
    for (auto at = json.find ("keepDrumKit"); at != std::string::npos; at = json.find ("keepDrumKit", at + 1))
        ++entries;
    EXPECT_EQ (entries, 5u);
    for (const auto& [t, b] : blocks)
        if (t == "karT" && logicfmt::keyOf (b) == 0x40000 && logicfmt::read32 (b, 42) == (0x6Cu << 16))
        {
            EXPECT_EQ (b[76], 0x20);
            EXPECT_EQ (b[79], 0x40);
            char id[64];
            // Formats the first six identifier bytes as the JSON spells them: 1A 2B 3C 4D 5E 6F
            // becomes "1A2B3C4D-5E6F-. The opening quote makes the search match only at the start
            // of a string.
            std::snprintf (id, sizeof id, "\"%02X%02X%02X%02X-%02X%02X-", b[60], b[61], b[62], b[63], b[64], b[65]);
            EXPECT_NE (json.find (id), std::string::npos) << id;
        }
}

TEST (LogicTracks, NamesArePaddedToEvenLengthAndRefusalsLeaveTheFileAlone)
{
    // The second value is the size of the padded name field: 5 characters take 6 bytes, and 300
    // are cut to 255 and take 256.
    for (const auto& [name, field] : std::vector<std::pair<std::string, std::size_t>>{ { "Bass", 4 }, { "Kicks", 6 }, { std::string (300, 'x'), 256 } })
    {
        const auto blocks = grown (1, { name });
        const auto& env = blocks[logicfmt::audioTracks (blocks)[0].second].second;
        EXPECT_EQ (logicfmt::environmentName (env), name.substr (0, 255));
        // The template's "Audio 1" has 7 characters in a field of 8, so the block shrinks by 8 and
        // grows by the new field.
        EXPECT_EQ (env.size(), logicfmt::rawBlocks (oneTrack())[logicfmt::audioTracks (logicfmt::rawBlocks (oneTrack()))[0].second].second.size() - 8 + field);
    }

    struct Case
    {
        int wanted;
        const char* error;
    };
    for (const auto& c : { Case{ 0, "target audio count is below the existing count" } })
    {
        auto file = twoTracks();
        std::string error;
        // The file already has two tracks, so asking for 1 is refused just like the 0 from the
        // table: tracks are not removed.
        EXPECT_FALSE (logicfmt::addLogicAudioTracks (file, twoTracks(), 1, {}, error));
        EXPECT_EQ (error, c.error);
        EXPECT_FALSE (logicfmt::addLogicAudioTracks (file, twoTracks(), c.wanted, {}, error));
        EXPECT_EQ (error, c.error);
    }
    // A one-track file whose rows were changed cannot grow from the two-track template.
    auto file = oneTrack();
    auto raw = logicfmt::rawBlocks (file);
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (raw[i].first == "karT" && logicfmt::keyOf (raw[i].second) == 0x40000)
        {
            raw.insert (raw.begin() + static_cast<std::ptrdiff_t> (i), raw[i]);
            // The inserted copy pushes the original to the next index, where it would match again,
            // so the loop must stop here or it would go on inserting.
            break;
        }
    logicfmt::storeBlocks (file, raw);
    std::string error;
    EXPECT_FALSE (logicfmt::addLogicAudioTracks (file, twoTracks(), 3, {}, error));
    EXPECT_EQ (error, "audio tracks need the unchanged template");
    // Without a drummer state a track cannot be added.
    auto noDrummer = twoTracks();
    auto blocks = logicfmt::rawBlocks (noDrummer);
    blocks.erase (std::remove_if (blocks.begin(), blocks.end(), [] (const auto& b)
                                  { return b.first == "MneG"; }),
                  blocks.end());
    logicfmt::storeBlocks (noDrummer, blocks);
    // Taken after the drummer block is removed, so the comparison shows that the refused call
    // itself changed nothing.
    const auto before = logicfmt::writeLogicFile (noDrummer);
    // Three tracks are needed to reach this error, since the file already holds two and must
    // really add one.
    EXPECT_FALSE (logicfmt::addLogicAudioTracks (noDrummer, twoTracks(), 3, {}, error));
    EXPECT_EQ (error, "drummer state block is missing");
    EXPECT_EQ (logicfmt::writeLogicFile (noDrummer), before);
}
