/*
 * Turns an export layout into REAPER project text and puts it on disk. projectText writes the
 * tempo, the markers and then the tracks; writeTrack goes through the whole clip list for its own
 * track and decides per clip whether it becomes an item or is left out. writeItem only formats the
 * values it is handed. write builds the text first, replaces the target only when there is text,
 * and takes its counts from that same text.
 */
#include "export/KesReaperProject.h"

#include "export/KesExportSplit.h"
#include "export/KesMp3Start.h"

#include "core/Numbers.h"
#include "storage/KesCheckedWrite.h"

#include <algorithm>

namespace KesReaperProject
{
namespace
{
// 17 points a sixteenth of a bar apart run from 0 to exactly 1 bar (16 x 0.0625), where the fall
// reaches zero.
constexpr int kTailPoints = 17;
constexpr double kTailStepBars = 0.0625;

juce::String decimal (double value)
{
    return kestro::fixedDecimals (value, 6);
}

// The offset is in seconds and already holds any MP3 lag. Layout bars count from 1, so bar 5 at 2
// seconds per bar gives POSITION 8.
void writeItem (juce::String& text, const KesExportLayout::Layout& layout, const KesExportLayout::Track& track,
                const KesExportLayout::Clip& clip, const juce::String& trackType, double offset)
{
    const bool own = clip.ownFile.isNotEmpty();
    const auto spb = layout.secondsPerBar;
    // A tail keeps its item volume at 1 because its gain is multiplied into the envelope points
    // below; setting both would apply it twice.
    text << "    <ITEM\n"
         << "      POSITION " << decimal ((clip.bar - 1) * spb) << "\n"
         << "      LENGTH " << decimal (clip.sourceLength) << "\n"
         << "      SOFFS " << decimal (offset) << "\n"
         << "      VOLPAN " << decimal (clip.tail ? 1.0 : static_cast<double> (clip.gain)) << " 0 1 -1\n"
         << "      NAME " << quoted (KesExportSplit::clipDisplayName (track.name, clip.section) + (own ? " FX" : "")) << "\n"
         << "      <SOURCE " << (own ? juce::String ("WAVE") : trackType) << "\n"
         << "        FILE " << quoted (own ? clip.ownFile : track.file) << "\n"
         << "      >\n";
    if (clip.tail)
    {
        text << "      <VOLENV\n        ACT 1 -1\n        VIS 0 1 1\n        ARM 0\n        DEFSHAPE 0 -1 -1\n";
        for (int j = 0; j < kTailPoints; ++j)
        {
            // A clip shorter than a bar ends the curve at its own length, at whatever level is
            // reached there.
            const double t = std::min (clip.sourceLength, j * kTailStepBars * spb);
            // At 2 seconds per bar, t = 1 gives a fall of 0.5, squared 0.25, so a gain of 0.8 is
            // written as 0.200000.
            const double fall = 1.0 - t / spb;
            text << "        PT " << decimal (t) << " " << decimal (static_cast<double> (clip.gain) * (fall * fall)) << " 0\n";
            if (t >= clip.sourceLength)
                break;
        }
        text << "      >\n";
    }
    text << "    >\n";
}

void writeTrack (juce::String& text, const KesExportLayout::Layout& layout, int index, juce::StringArray* warnings, juce::StringArray* omitted)
{
    const auto& track = layout.tracks[static_cast<size_t> (index)];
    const auto type = sourceType (track.file);

    // A track can mix clips that play its stem with clips that play their own file. Only the
    // former depend on the stem's type, so only they call for the warning about its ending.
    bool anyOwn = false;
    bool anyPlain = false;
    for (const auto& clip : layout.clips)
        if (clip.track == index)
            (clip.ownFile.isNotEmpty() ? anyOwn : anyPlain) = true;

    if (type.isEmpty() && warnings != nullptr && track.file.isNotEmpty() && anyPlain)
        warnings->add (juce::translate ("Track has an unsupported audio file ending: TRACK").replace ("TRACK", track.name));

    text << "  <TRACK\n    NAME " << quoted (track.name) << "\n";
    if (type.isNotEmpty() || anyOwn)
    {
        bool plainAllowed = type.isNotEmpty();
        double lag = 0.0;
        juce::String omission;
        // The lag can be worked out only from a header that was found with a usable sample rate.
        // Otherwise the stem's clips are left out with a warning, while clips with their own file
        // are still written.
        if (type == "MP3")
        {
            const auto header = KesMp3Start::read (juce::File (track.file));
            plainAllowed = header.found && header.sampleRate > 0.0;
            if (plainAllowed)
                lag = KesMp3Start::reaperLagSeconds (header);
            else
                omission = juce::translate ("MP3 clip omitted because its start offset is unknown: TRACK");
        }

        for (const auto& clip : layout.clips)
        {
            if (clip.track != index)
                continue;
            const bool own = clip.ownFile.isNotEmpty();
            // Tested before writing because quoted would change such a path and the item would
            // then point at another file.
            if ((own || plainAllowed) && ! storable (own ? clip.ownFile : track.file))
            {
                if (omitted != nullptr)
                    omitted->addIfNotAlreadyThere (own ? clip.ownFile : track.file);
                if (warnings != nullptr)
                    warnings->add (juce::translate ("Clip omitted because a REAPER project cannot store the name of its file: TRACK").replace ("TRACK", track.name));
            }
            else if (own || plainAllowed)
                writeItem (text, layout, track, clip, type, clip.sourceStart + (own ? 0.0 : lag));
            else if (warnings != nullptr && omission.isNotEmpty())
                warnings->add (omission.replace ("TRACK", track.name));
        }
    }
    text << "  >\n";
}
} // namespace

// Tries double quotes, then single quotes, then backticks. With all three in the text, its
// backticks become single quotes so that they cannot end the value early.
juce::String quoted (const juce::String& text)
{
    const auto plain = text.removeCharacters ("\r\n");
    if (! plain.containsChar ('"'))
        return "\"" + plain + "\"";
    if (plain.containsChar ('\''))
        return "`" + plain.replaceCharacter ('`', '\'') + "`";
    return "'" + plain + "'";
}

bool storable (const juce::String& text)
{
    return ! text.containsAnyOf ("\r\n") && ! (text.containsChar ('"') && text.containsChar ('\'') && text.containsChar ('`'));
}

juce::String sourceType (const juce::String& path)
{
    const auto extension = juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase();
    if (extension == ".wav" || extension == ".aif" || extension == ".aiff")
        return "WAVE";
    if (extension == ".flac")
        return "FLAC";
    if (extension == ".mp3")
        return "MP3";
    return {};
}

juce::String projectText (const KesExportLayout::Layout& layout, juce::StringArray* warnings, juce::StringArray* omitted)
{
    // Replaces what the caller's list held, and comes before the ok check so that a failed layout
    // still hands over its warnings.
    if (warnings != nullptr)
        *warnings = layout.warnings;
    if (! layout.ok)
        return {};

    const auto spb = layout.secondsPerBar;
    juce::String text;
    // A bar has 4 beats, so the tempo is 4 x 60 / seconds per bar: 2 seconds give 120.
    text << "<REAPER_PROJECT 0.1 \"7.0\" 0\n"
         << "  TEMPO " << decimal (240.0 / spb) << " 4 4\n";
    int k = 0;
    for (const auto& marker : layout.markers)
        text << "  MARKER " << ++k << " " << decimal ((marker.bar - 1) * spb) << " " << quoted (marker.name) << " 0\n";
    for (int i = 0; i < static_cast<int> (layout.tracks.size()); ++i)
        writeTrack (text, layout, i, warnings, omitted);
    text << ">\n";
    return text;
}

juce::String projectText (const KesExportLayout::Input& input, juce::StringArray* warnings, juce::StringArray* omitted)
{
    return projectText (KesExportLayout::build (input), warnings, omitted);
}

KesDawProject::Report write (const KesExportLayout::Layout& layout, const juce::File& target)
{
    KesDawProject::Report report;
    const auto text = projectText (layout, &report.warnings, &report.omittedFiles);
    // writeTrack warns once per omitted clip, so a track with several would repeat the same line.
    report.warnings.removeDuplicates (false);

    auto fail = [&report] (const juce::String& message)
    {
        report.ok = false;
        report.message = message;
        report.warnings.clear();
        report.omittedFiles.clear();
        return report;
    };
    if (text.isEmpty())
        return fail ("There is no measured arrangement to export.");

    if (const auto written = KesCheckedWrite::replace (target, text); ! written.ok)
        return fail (KesCheckedWrite::message (target, written));

    // Counting the written lines leaves out omitted clips. A name cannot add a false count, since
    // quoted removes its line breaks and it stands behind a keyword.
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto trimmed = line.trimStart();
        if (trimmed == "<TRACK")
            ++report.tracks;
        else if (trimmed == "<ITEM")
            ++report.clips;
        else if (trimmed.startsWith ("MARKER "))
            ++report.markers;
    }
    report.ok = true;
    return report;
}

KesDawProject::Report write (const KesExportLayout::Input& input, const juce::File& target)
{
    return write (KesExportLayout::build (input), target);
}
} // namespace KesReaperProject
