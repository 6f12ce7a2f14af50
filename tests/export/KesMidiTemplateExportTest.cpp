/*
 * Exports lists of values as one-track MIDI files and takes the bytes apart again to check tempo,
 * chord sizes and the order of notes. parse turns a file into events with absolute ticks, and
 * notesByTick reduces these to counts of starting and stopping notes, which are compared with
 * numbers worked out by hand. The remaining tests look at the file rather than its notes: how it
 * is named, when an existing one is reused, what a failure returns, and which old files are
 * cleared away.
 */
#include "export/KesMidiTemplateExport.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{
using kestro::test::TempFolder;

// The tick counts from the start of the track, not from the previous event. data leaves out the
// status byte and, for meta events, the type and length; it stays empty for sysex, whose content
// is skipped.
struct Event
{
    std::uint32_t tick = 0;
    std::uint8_t status = 0; // 0xff for meta events
    std::uint8_t metaType = 0;
    std::vector<std::uint8_t> data;
};

// ok stays false on each early return. The format starts at -1 because 0 is a valid format and
// must not appear to have been read.
struct Parsed
{
    bool ok = false;
    int format = -1;
    int tracks = 0;
    int division = 0;
    std::vector<Event> events;
};

// Standard MIDI file reader for one track, independent of the framework's: running status, meta and sysex.
Parsed parse (const juce::File& file)
{
    juce::MemoryBlock block;
    Parsed parsed;
    if (! file.loadFileAsData (block))
        return parsed;
    const auto* b = static_cast<const std::uint8_t*> (block.getData());
    const size_t size = block.getSize();
    size_t p = 0;
    // The readers below move p forward themselves, so they must be called in the order of the
    // fields in the file. Numbers are stored with the high byte first.
    const auto u32 = [&]
    { const std::uint32_t v = (std::uint32_t (b[p]) << 24) | (std::uint32_t (b[p + 1]) << 16) | (std::uint32_t (b[p + 2]) << 8) | b[p + 3]; p += 4; return v; };
    const auto u16 = [&]
    { const int v = (b[p] << 8) | b[p + 1]; p += 2; return v; };
    // Seven bits per byte, and a set top bit means that another byte follows: 8F 00 gives 15 × 128
    // = 1920.
    const auto vlq = [&]
    { std::uint32_t v = 0; std::uint8_t c = 0; do { c = b[p++]; v = (v << 7) | (c & 0x7fu); } while ((c & 0x80u) && p < size); return v; };

    // 22 bytes are the 14 of the header chunk plus the 8 that open a track, so the fixed fields
    // below can be read without further size checks.
    if (size < 22 || std::string (reinterpret_cast<const char*> (b), 4) != "MThd")
        return parsed;
    p = 4;
    if (u32() != 6)
        return parsed;
    parsed.format = u16();
    parsed.tracks = u16();
    parsed.division = u16();
    if (std::string (reinterpret_cast<const char*> (b + p), 4) != "MTrk")
        return parsed;
    p += 4;
    const size_t end = p + u32();
    // Nothing may follow the single track, neither a second chunk nor stray bytes.
    if (end != size)
        return parsed;

    std::uint32_t tick = 0;
    std::uint8_t running = 0;
    while (p < end)
    {
        Event e;
        tick += vlq();
        e.tick = tick;
        // A byte without its top bit is already the first data byte, so p stays where it is and
        // the last channel status applies again.
        std::uint8_t status = b[p];
        if (status & 0x80u)
            ++p;
        else
            status = running;
        e.status = status;
        if (status == 0xff)
        {
            e.metaType = b[p++];
            const auto length = vlq();
            e.data.assign (b + p, b + p + length);
            p += length;
        }
        else if (status == 0xf0 || status == 0xf7)
        {
            p += vlq();
        }
        else
        {
            // Remembered for channel messages alone; meta and sysex events leave the running
            // status as it was.
            running = status;
            // Program change (0xc0) and channel pressure (0xd0) have one data byte, the other
            // channel messages two.
            const int length = (status & 0xf0u) == 0xc0 || (status & 0xf0u) == 0xd0 ? 1 : 2;
            e.data.assign (b + p, b + p + length);
            p += static_cast<size_t> (length);
        }
        parsed.events.push_back (e);
    }
    // An event that ran past the end of the track would leave p beyond it, and the file is then
    // not accepted.
    parsed.ok = p == end;
    return parsed;
}

// A note-on with velocity 0 means a note-off in MIDI, so the velocity is tested too. The status is
// checked first because other events may have no second data byte.
bool isOn (const Event& e)
{
    return (e.status & 0xf0u) == 0x90 && e.data[1] > 0;
}
bool isOff (const Event& e)
{
    return (e.status & 0xf0u) == 0x80 || ((e.status & 0xf0u) == 0x90 && e.data[1] == 0);
}

struct TickNotes
{
    int ons = 0;
    int offs = 0;
    bool operator== (const TickNotes&) const = default;
};

// Ticks without notes get no entry, so comparing the whole map also proves that nothing starts or
// stops anywhere else.
std::map<std::uint32_t, TickNotes> notesByTick (const Parsed& parsed)
{
    std::map<std::uint32_t, TickNotes> byTick;
    for (const auto& e : parsed.events)
    {
        if (isOn (e))
            ++byTick[e.tick].ons;
        if (isOff (e))
            ++byTick[e.tick].offs;
    }
    return byTick;
}
} // namespace

TEST (KesMidiTemplateExport, WritesChordsThatFollowTheValues)
{
    TempFolder temp;
    const auto folder = temp.file ("midi_drag_cache"); // created by the writer
    // Five values make five bars. A value times 128 gives the number of notes, with at least one:
    // 0.5 gives 64, 1.0 gives 128, and both 0.0 and -2.0 give 1.
    const auto file = KesMidiTemplateExport::write ({ 0.0f, 0.5f, 0.5f, 1.0f, -2.0f }, 128.0, folder, "Peak Time");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory(), folder);

    const auto parsed = parse (file);
    ASSERT_TRUE (parsed.ok);
    EXPECT_EQ (parsed.format, 0);
    EXPECT_EQ (parsed.tracks, 1);
    EXPECT_EQ (parsed.division, 480);

    // Tempo (round (60e6 / 128) = 468750), 4/4 and the track name lead at tick 0.
    ASSERT_GE (parsed.events.size(), 3u);
    const auto& tempo = parsed.events[0];
    EXPECT_EQ (tempo.tick, 0u);
    EXPECT_EQ (tempo.metaType, 0x51);
    // Microseconds per quarter note in three bytes, high byte first: 7 × 65536 + 39 × 256 + 14 =
    // 468750.
    EXPECT_EQ (tempo.data, (std::vector<std::uint8_t>{ 0x07, 0x27, 0x0e }));
    EXPECT_EQ (parsed.events[1].metaType, 0x58);
    ASSERT_GE (parsed.events[1].data.size(), 2u);
    EXPECT_EQ (parsed.events[1].data[0], 4);
    EXPECT_EQ (parsed.events[1].data[1], 2); // denominator as a power of two
    EXPECT_EQ (parsed.events[2].metaType, 0x03);
    EXPECT_EQ (std::string (parsed.events[2].data.begin(), parsed.events[2].data.end()), "Peak Time");

    // Bars of 1, 64, 64 (held), 128 and 1 notes; the last bar's notes end after bar five.
    const std::map<std::uint32_t, TickNotes> expected = {
        { 0, { 1, 0 } },
        { 1920, { 64, 1 } },
        { 5760, { 128, 64 } },
        { 7680, { 1, 128 } },
        { 9600, { 0, 1 } },
    };
    // A bar is 4 × 480 = 1920 ticks. Tick 3840 is absent because the third bar repeats the second,
    // so its chord is held rather than struck again.
    EXPECT_EQ (notesByTick (parsed), expected);

    for (const auto& e : parsed.events)
        if (isOn (e))
        {
            EXPECT_EQ (e.status, 0x90); // channel 1
            EXPECT_EQ (e.data[1], 100);
            EXPECT_LT (e.data[0], 128);
        }

    // Within a changing bar the old chord stops before the new one starts; the track then ends.
    bool sawOnAt5760 = false;
    // The order matters for pitches found in both chords: a stop that came after the new start
    // would silence the note just begun.
    for (const auto& e : parsed.events)
        if (e.tick == 5760)
        {
            sawOnAt5760 = sawOnAt5760 || isOn (e);
            if (isOff (e))
            {
                EXPECT_FALSE (sawOnAt5760);
            }
        }
    EXPECT_EQ (parsed.events.back().metaType, 0x2f);
    EXPECT_EQ (parsed.events.back().tick, 9600u);

    // Nothing but the finished file is left in the folder.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counted again with hidden files included, so a hidden temporary file left behind would be
    // noticed.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (KesMidiTemplateExport, NameCarriesTheHashAndStaysInsideTheFolder)
{
    TempFolder temp;
    // The name tries to climb out of the folder with its path parts.
    const auto file = KesMidiTemplateExport::write ({ 0.3f }, 120.0, temp.folder(), "../up/../x");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory(), temp.folder());

    const auto name = file.getFileName();
    ASSERT_TRUE (name.endsWith (".mid"));
    const auto hex = name.dropLastCharacters (4).getLastCharacters (16);
    EXPECT_TRUE (hex.containsOnly ("0123456789abcdef")) << name;
    // The 21 characters dropped are ".mid", 16 hash digits and one separator. Putting the name
    // together again proves that the separator is an underscore.
    EXPECT_EQ (name.dropLastCharacters (4 + 16 + 1) + "_" + hex + ".mid", name);

    // FNV-1a over 500000 and 38 notes (0.3 × 128 = 38.4) as little-endian words, worked out by hand.
    EXPECT_EQ (KesMidiTemplateExport::write ({ 0.3f }, 120.0, temp.folder(), "x").getFileName(), "x_582e44f80beda093.mid");
}

TEST (KesMidiTemplateExport, SameInputReturnsTheExistingFileOtherTempoAnother)
{
    TempFolder temp;
    const std::vector<float> values = { 0.2f, 0.9f };
    const auto first = KesMidiTemplateExport::write (values, 124.0, temp.folder(), "template");
    ASSERT_TRUE (first.existsAsFile());

    // An old date makes a rewrite visible, since writing would set the current time. Months count
    // from 0 here, so this is 1 January.
    const auto old = juce::Time (2020, 0, 1, 0, 0);
    ASSERT_TRUE (first.setLastModificationTime (old));
    const auto again = KesMidiTemplateExport::write (values, 124.0, temp.folder(), "template");
    EXPECT_EQ (again, first);
    EXPECT_EQ (again.getLastModificationTime(), old); // not rewritten

    const auto faster = KesMidiTemplateExport::write (values, 125.0, temp.folder(), "template");
    ASSERT_TRUE (faster.existsAsFile());
    EXPECT_NE (faster, first);

    // 0.9 gives 115 notes and 1.0 gives 128. The name passed in is the same, so the difference
    // must come from the hash.
    const auto louder = KesMidiTemplateExport::write ({ 0.2f, 1.0f }, 124.0, temp.folder(), "template");
    EXPECT_NE (louder, first);
}

TEST (KesMidiTemplateExport, TempoZeroUsesHalfASecondPerBeat)
{
    TempFolder temp;
    for (const double bpm : { 0.0, -5.0 })
    {
        const auto parsed = parse (KesMidiTemplateExport::write ({ 1.0f }, bpm, temp.folder(), "t"));
        ASSERT_TRUE (parsed.ok) << bpm;
        // 07 a1 20 is 500000 microseconds, or 120 beats per minute. Without this fallback a tempo
        // of 0 would mean a division by zero.
        EXPECT_EQ (parsed.events[0].data, (std::vector<std::uint8_t>{ 0x07, 0xa1, 0x20 })) << bpm; // 500000
    }
}

TEST (KesMidiTemplateExport, FailuresReturnAnEmptyFile)
{
    TempFolder temp;
    EXPECT_EQ (KesMidiTemplateExport::write ({}, 120.0, temp.folder(), "t"), juce::File());

    // A file stands where the folder should be, so neither the folder itself nor one below it can
    // be created.
    const auto blocker = temp.file ("not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    EXPECT_EQ (KesMidiTemplateExport::write ({ 0.5f }, 120.0, blocker, "t"), juce::File());
    EXPECT_EQ (KesMidiTemplateExport::write ({ 0.5f }, 120.0, blocker.getChildFile ("inner"), "t"), juce::File());
}

TEST (KesMidiTemplateExport, ReapRemovesOnlyOldMidiFilesDirectlyInside)
{
    TempFolder temp;
    // Two hours is past the limit of 1.0 given below, while a file made just now is not.
    const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2.0);
    const auto make = [&] (const juce::String& path, bool old)
    {
        const auto f = temp.file (path);
        EXPECT_TRUE (f.getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE (f.replaceWithText ("x"));
        // The date is set after the text is written, because writing would reset it.
        if (old)
        {
            EXPECT_TRUE (f.setLastModificationTime (past));
        }
        return f;
    };
    // The three survivors each differ from old.mid in one respect: age, extension or depth. A
    // clean-up that ignored one of these rules would delete the matching file.
    const auto oldMidi = make ("old.mid", true);
    const auto newMidi = make ("new.mid", false);
    const auto oldText = make ("old.txt", true);
    const auto nested = make ("sub/old.mid", true);

    KesMidiTemplateExport::reapOldFiles (temp.folder(), 1.0);
    EXPECT_FALSE (oldMidi.exists());
    EXPECT_TRUE (newMidi.exists());
    EXPECT_TRUE (oldText.exists());
    EXPECT_TRUE (nested.exists());

    KesMidiTemplateExport::reapOldFiles (temp.file ("missing"), 1.0); // no folder: nothing happens
}
