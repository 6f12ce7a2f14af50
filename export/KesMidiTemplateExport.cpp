/*
 * Draws one value per bar as held MIDI chords, stacked upwards from note 0, so that a higher value
 * shows as a taller block. write reduces the values to note counts and hashes these with the tempo
 * into the file name. If that file exists it is returned at once; otherwise the track is built,
 * read back in memory and written. reapOldFiles clears a folder of such files by their age.
 */
#include "export/KesMidiTemplateExport.h"
#include "storage/KesCheckedWrite.h"
#include "storage/KesChildFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>

namespace KesMidiTemplateExport
{
namespace
{
constexpr int kTicksPerQuarter = 480;
constexpr int kTicksPerBar = 4 * kTicksPerQuarter;
constexpr int kDefaultMicrosPerQuarter = 500000; // 120 BPM
constexpr int kChannel = 1;
constexpr juce::uint8 kVelocity = 100;
constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

// Even a value of 0 keeps one note, so no bar is empty: 0.0 gives 1, 0.5 gives 64 and 1.0 gives
// 128, the full MIDI range of notes 0 to 127.
int noteCount (float value)
{
    // NaN counts as silence rather than reaching the integer conversion.
    const double limited = std::isnan (value) ? 0.0 : juce::jlimit (0.0, 1.0, static_cast<double> (value));
    return juce::jlimit (1, 128, static_cast<int> (std::round (limited * 128.0)));
}

// One FNV-1a round for each of the four bytes, lowest first. Taking the bytes by shifting gives
// the same hash, and so the same file name, on machines of either byte order.
void hashWord (std::uint64_t& hash, std::int32_t word)
{
    const auto bits = static_cast<std::uint32_t> (word);
    for (int shift = 0; shift < 32; shift += 8)
    {
        hash ^= (bits >> shift) & 0xffu;
        hash *= kFnvPrime;
    }
}

void addNotes (juce::MidiMessageSequence& track, int count, double tick, bool on)
{
    for (int note = 0; note < count; ++note)
        track.addEvent (on ? juce::MidiMessage::noteOn (kChannel, note, kVelocity) : juce::MidiMessage::noteOff (kChannel, note), tick);
}

juce::MidiMessageSequence buildTrack (const std::vector<int>& counts, int microsPerQuarter, const juce::String& name)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (microsPerQuarter), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    track.addEvent (juce::MidiMessage::textMetaEvent (3, name), 0.0);

    // Events are written just where the count changes. Counts 64, 64, 32 start 64 notes at tick 0,
    // swap them for 32 at tick 3840 and end at 5760.
    for (size_t bar = 0; bar < counts.size(); ++bar)
    {
        const double tick = static_cast<double> (bar) * kTicksPerBar;
        if (bar == 0)
        {
            addNotes (track, counts[bar], tick, true);
        }
        else if (counts[bar] != counts[bar - 1])
        {
            // The old chord must end before the new one starts on the same tick; in the other
            // order the note-offs would cut the notes just started.
            addNotes (track, counts[bar - 1], tick, false);
            addNotes (track, counts[bar], tick, true);
        }
    }

    const double end = static_cast<double> (counts.size()) * kTicksPerBar;
    // Needs at least one count, which write ensures by returning early for empty values.
    addNotes (track, counts.back(), end, false);
    track.addEvent (juce::MidiMessage::endOfTrack(), end);
    return track;
}

bool parsesAsOneTrack (const juce::MemoryBlock& bytes)
{
    juce::MemoryInputStream in (bytes, false);
    juce::MidiFile midi;
    return midi.readFrom (in, false) && midi.getNumTracks() == 1;
}
} // namespace

juce::File write (const std::vector<float>& values, double bpm, const juce::File& folder, const juce::String& name)
{
    if (values.empty())
        return {};
    // A failed createDirectory is accepted if the folder is there after all, for instance because
    // another thread has just made it.
    if (! folder.createDirectory().wasOk() && ! folder.isDirectory())
        return {};

    std::vector<int> counts;
    counts.reserve (values.size());
    for (const float value : values)
        counts.push_back (noteCount (value));

    // The comparison is also false for NaN, which therefore gets the default tempo as zero and
    // negative values do. 128 BPM gives 468750.
    const int microsPerQuarter = bpm > 0.0 ? static_cast<int> (std::llround (60000000.0 / bpm)) : kDefaultMicrosPerQuarter;

    // Hashes the rounded counts, not the raw values: 0.500 and 0.501 both become 64 notes and so
    // share a file.
    std::uint64_t hash = kFnvOffsetBasis;
    hashWord (hash, microsPerQuarter);
    for (const int count : counts)
        hashWord (hash, count);

    // The name comes from the user: keep it to one plain file name inside the folder.
    const auto fileName = juce::File::createLegalFileName (name) + "_" + juce::String::toHexString (static_cast<juce::int64> (hash)).paddedLeft ('0', 16) + ".mid";
    const auto target = KesChildFile::inside (folder, fileName);
    if (target.existsAsFile())
        return target;

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (kTicksPerQuarter);
    midi.addTrack (buildTrack (counts, microsPerQuarter, name));

    // Built and read back in memory, then written whole through the checked write.
    juce::MemoryOutputStream out;
    if (! midi.writeTo (out, 0))
        return {};
    const auto bytes = out.getMemoryBlock();
    if (! parsesAsOneTrack (bytes) || ! KesCheckedWrite::replace (target, bytes.getData(), bytes.getSize()).ok)
        return {};
    return target;
}

void reapOldFiles (const juce::File& folder, double hours)
{
    if (! folder.isDirectory())
        return;

    // Fixed once before the loop, so the files are measured against the same moment. A file that
    // cannot be deleted is passed over.
    const auto cutoff = juce::Time::getCurrentTime() - juce::RelativeTime::hours (hours);
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.mid"))
        if (file.getLastModificationTime() < cutoff)
            file.deleteFile();
}
} // namespace KesMidiTemplateExport
