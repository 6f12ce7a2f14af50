/*
 * Writes tempo, time signature, markers and the project end into the one-track template and reads
 * them back from its event lists. A marker is an event in one list plus a separate text block,
 * joined by an object number. Ticks run at 960 to a quarter note, and stored positions carry an
 * offset of 38400. The song block, first in the file, repeats some of these values, so the tests
 * check both places. Markers that cannot be stored are skipped and counted, while a bad tempo or
 * signature gives an error.
 */
#include "export/LogicTimeline.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using logicfmt::Bytes;

logicfmt::LogicFile project()
{
    return logicfmt::parseLogicFile ({ BinaryData::LogicProjectOneTrack_projectdata, static_cast<std::size_t> (BinaryData::LogicProjectOneTrack_projectdataSize) });
}

// Returns the payload without the 36-byte block header, so the offsets in the tests count from the
// first event. If no list matches the result is empty, which is why the size is asserted before
// anything is indexed.
Bytes list (const logicfmt::LogicFile& file, std::uint32_t cls, std::uint32_t object)
{
    Bytes found;
    for (const auto& [tag, b] : logicfmt::rawBlocks (file))
        if (tag == "qSvE" && logicfmt::classOf (b) == cls && logicfmt::objectOf (b) == object)
            found = Bytes (b.begin() + 36, b.end());
    return found;
}

// These blocks keep their header, so offsets into them add 36. Object 0 is left out because marker
// texts are numbered from 4.
std::vector<Bytes> texts (const logicfmt::LogicFile& file)
{
    std::vector<Bytes> out;
    for (const auto& [tag, b] : logicfmt::rawBlocks (file))
        if (tag == "qSxT" && logicfmt::classOf (b) == 0x20 && logicfmt::objectOf (b) > 0)
            out.push_back (b);
    return out;
}

Bytes fileBytes (const logicfmt::LogicFile& file)
{
    const auto s = logicfmt::writeLogicFile (file);
    return Bytes (s.begin(), s.end());
}

// The 16 bytes that must close both the tempo list and the marker list.
const Bytes kEndRecord{ 0xF1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0 };
} // namespace

TEST (LogicTimeline, TempoSignatureAndMarkersAreWritten)
{
    auto file = project();
    const auto result = logicfmt::setLogicTimeline (file, 128.0, 3, 4, { { 0.0, "Intro" }, { 64.0, "Drop {1}" } });
    ASSERT_EQ (result.error, "");
    EXPECT_EQ (result.tempoEvents, 1);
    EXPECT_EQ (result.markersWritten, 2);
    EXPECT_EQ (result.markersSkipped, 0);

    const auto tempo = list (file, 3, 0);
    ASSERT_EQ (tempo.size(), 32u + 16u);
    EXPECT_EQ (tempo[0], 0x60);
    // Tick 0 plus the offset of 38400.
    EXPECT_EQ (logicfmt::readLE (tempo, 4, 5), 38400u);
    EXPECT_EQ (tempo[12], 0x7F);
    // Tempo is stored as bpm times 10000: 128 gives 1280000.
    EXPECT_EQ (logicfmt::read32 (tempo, 16), 1280000u);
    EXPECT_EQ (Bytes (tempo.begin() + 20, tempo.begin() + 24), (Bytes{ 0, 0, 0x40, 0x88 }));
    EXPECT_EQ (logicfmt::read32 (tempo, 24), 7200000u);
    EXPECT_EQ (Bytes (tempo.end() - 16, tempo.end()), kEndRecord);
    const auto bytes = fileBytes (file);
    // These offsets count from the start of the whole written file, hence fileBytes rather than a
    // list.
    for (std::size_t offset : { 170, 258, 958 })
        EXPECT_EQ (logicfmt::read32 (bytes, offset), 1280000u) << offset;

    const auto signature = list (file, 1, 0);
    ASSERT_EQ (signature.size(), 96u);
    EXPECT_EQ (signature[11], 2); // log2 of 4
    EXPECT_EQ (signature[12], 3);
    EXPECT_EQ (signature[15], 0x80);

    const auto markers = list (file, 22, 4);
    // Two events of 48 bytes and the end record: 112 bytes.
    ASSERT_EQ (markers.size(), 2 * 48u + 16u);
    EXPECT_EQ (markers[0], 0x12);
    EXPECT_EQ (logicfmt::read32 (markers, 4), 38400u);
    // 64 * 960 + 38400 = 99840.
    EXPECT_EQ (logicfmt::read32 (markers, 48 + 4), 64u * 960u + 38400u);
    // The event names its text block by object number; the blocks checked below carry the same 4
    // and 8.
    EXPECT_EQ (logicfmt::readLE (markers, 16, 3), 4u);
    EXPECT_EQ (logicfmt::readLE (markers, 48 + 16, 3), 8u);
    EXPECT_EQ (markers[23], 0x88);
    EXPECT_EQ (markers[28], 1);
    EXPECT_EQ (markers[39], 0x88);
    EXPECT_EQ (Bytes (markers.end() - 16, markers.end()), kEndRecord);

    const auto blocks = texts (file);
    ASSERT_EQ (blocks.size(), 2u);
    EXPECT_EQ (logicfmt::objectOf (blocks[0]), 4u);
    EXPECT_EQ (logicfmt::objectOf (blocks[1]), 8u);
    const auto rtf = logicfmt::markerRtf ("Drop {1}");
    const auto& text = blocks[1];
    // The text starts 98 bytes into the payload, and the first field counts those 98 bytes as well
    // as the text.
    EXPECT_EQ (logicfmt::read32 (text, 36), rtf.size() + 98);
    EXPECT_EQ (logicfmt::read32 (text, 36 + 16), 98u);
    EXPECT_EQ (logicfmt::read16 (text, 36 + 32), 0x5252u);
    EXPECT_EQ (std::string (text.begin() + 36 + 98, text.end()), rtf);
    // Braces delimit groups in RTF, so those in the name must be escaped; the last one, without a
    // backslash, closes the document.
    EXPECT_TRUE (rtf.ends_with ("\\cf2 Drop \\{1\\}}"));
    EXPECT_TRUE (rtf.starts_with ("{\\rtf1\\ansi\\ansicpg1252\\cocoartf2822\n\\cocoatextscaling0"));

    // The song's marker range holds the first and last event positions.
    const auto& song = logicfmt::rawBlocks (file)[0].second;
    EXPECT_EQ (logicfmt::read32 (song, 36 + 464), 38400u);
    EXPECT_EQ (logicfmt::read32 (song, 36 + 472), 64u * 960u + 38400u);
}

TEST (LogicTimeline, MarkerNamesAreEscapedAndBadMarkersLeftOut)
{
    const std::pair<const char*, const char*> names[] = { { "caf\xc3\xa9", "caf\\'e9" }, { "\xe2\x82\xac", "\\u8364?" }, { "a\\b", "a\\\\b" }, { "\xef\xbf\xbd", "\\u-3?" } };
    for (const auto& [name, escaped] : names)
        EXPECT_TRUE (logicfmt::markerRtf (name).ends_with (std::string ("\\cf2 ") + escaped + "}")) << name;

    auto file = project();
    const auto result = logicfmt::setLogicTimeline (file, 120.0, 4, 4,
                                                    { { 0.0, "ok" }, { 4.0, "tab\there" }, { -1.0, "early" }, { 4473885.0, "late" }, { std::nan (""), "nan" } });
    EXPECT_EQ (result.markersWritten, 1);
    EXPECT_EQ (result.markersSkipped, 4);
}

TEST (LogicTimeline, BadTempoAndSignatureAreRefused)
{
    // 500000 bpm times 10000 is 5000000000, which does not fit the 32-bit tempo field.
    for (double bpm : { 0.0, -5.0, 500000.0, std::nan ("") })
    {
        auto file = project();
        EXPECT_EQ (logicfmt::setLogicTimeline (file, bpm, 4, 4, {}).error, "tempo map has no initial point") << bpm;
    }
    // The denominator is stored as its log2, so 6 has no valid value, and the numerator has a
    // single byte, so 256 is too large.
    for (const auto& [numerator, denominator] : std::vector<std::pair<int, int>>{ { 4, 6 }, { 0, 4 }, { 256, 4 }, { 4, 0 } })
    {
        auto file = project();
        EXPECT_FALSE (logicfmt::setLogicSignature (file, numerator, denominator));
        EXPECT_EQ (logicfmt::setLogicTimeline (file, 120.0, numerator, denominator, {}).error, "time signature sequence is missing or unsupported");
    }
    int counter = 0;
    // A first point at tick 960 leaves the start of the song without a tempo, so nothing is
    // encoded.
    EXPECT_TRUE (logicfmt::encodeLogicTempo ({ { 960, 120.0 } }, counter).empty());
    EXPECT_EQ (counter, 1);
    // Two points: the second's time follows the first's tempo.
    const auto two = logicfmt::encodeLogicTempo ({ { 1920, 60.0 }, { 0, 120.0 }, { 0, -1.0 } }, counter);
    EXPECT_EQ (counter, 1);
    ASSERT_EQ (two.size(), 64u);
    EXPECT_EQ (logicfmt::read32 (two, 32 + 24), 7200000u + 2000u); // two quarter notes at 120 bpm are one second
}

TEST (LogicTimeline, TheProjectEndGrowsOnlyBehindTheTemplatesEnd)
{
    auto file = project();
    EXPECT_EQ (logicfmt::logicProjectEnd (file), 128u * 3840u);
    ASSERT_TRUE (logicfmt::extendLogicProjectEnd (file, 64 * 3840, { { 0, 4, 4 } }));
    EXPECT_EQ (logicfmt::logicProjectEnd (file), 128u * 3840u); // a 64-bar song keeps it

    ASSERT_TRUE (logicfmt::extendLogicProjectEnd (file, 200 * 3840, {}));
    // One bar is added behind the song: 200 bars end at 201 * 3840 = 771840 ticks. An empty
    // signature list counts bars as four-four.
    EXPECT_EQ (logicfmt::logicProjectEnd (file), 201u * 3840u);
    const auto& song = logicfmt::rawBlocks (file)[0].second;
    // The song block holds the end twice, and both fields must move together.
    EXPECT_EQ (logicfmt::read32 (song, 36 + 384), 201u * 3840u + 38400u);
    EXPECT_EQ (logicfmt::read32 (song, 36 + 1084), 201u * 3840u + 38400u);

    // Three-four bars count as bars of 2880 ticks.
    ASSERT_TRUE (logicfmt::extendLogicProjectEnd (file, 300 * 2880, { { 0, 3, 4 } }));
    // 300 * 2880 = 864000 ticks are 300 bars of three-four. One bar is added, and the sum is then
    // stored in bars of 3840 ticks.
    EXPECT_EQ (logicfmt::logicProjectEnd (file), 301u * 3840u);

    EXPECT_FALSE (logicfmt::extendLogicProjectEnd (file, 0xF0000001u, {}));
    auto broken = project();
    auto raw = logicfmt::rawBlocks (broken);
    // An end of 1 lies below the offset of 38400 that stored positions carry, so the project must
    // be refused, not extended.
    logicfmt::write32 (raw[0].second, 36 + 384, 1);
    logicfmt::storeBlocks (broken, raw);
    EXPECT_FALSE (logicfmt::extendLogicProjectEnd (broken, 200 * 3840, {}));
}
