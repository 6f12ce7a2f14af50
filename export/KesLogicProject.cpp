/*
 * Builds the contents of a Logic bundle from a layout. The templates are parsed, usable clips
 * become items, their audio is placed, then tracks, regions, project end, tempo and markers are
 * edited into the parsed project, which is serialized and written last. The audio path is the key
 * that links an item to its source properties and to its placed copy. Dropping a path removes the
 * items that use it, so track numbers are worked out again after placement. Trouble with a single
 * clip or source becomes a warning; a bad template, a failed disk write or a cancel ends the
 * export.
 */
#include "export/KesLogicProject.h"

#include "export/KesLogicAudioFiles.h"
#include "export/LogicFile.h"
#include "export/LogicRegions.h"
#include "export/LogicTimeline.h"
#include "export/LogicTracks.h"
#include "readers/KesAudioFormats.h"
#include "storage/KesCheckedWrite.h"

#include <BinaryData.h>

#include <cmath>
#include <map>
#include <set>

namespace
{
// Distance from gain 1.0 that still counts as unchanged: 1.0000005 passes, 1.00001 leaves the clip
// out with a warning.
constexpr double kGainTolerance = 1.0e-6;
// Converts the end of the last region from beats to ticks: beat 16 is tick 15360.
constexpr double kTicksPerQuarter = 960.0;

using Info = KesLogicAudioFiles::Info;
using Clip = KesExportLayout::Clip;

// A clip still due for export and the audio path chosen for it. The pointer refers into the
// caller's layout, so that layout has to stay alive and unchanged while items exist.
struct Item
{
    const Clip* clip = nullptr;
    juce::String path;
};

logicfmt::LogicFile readTemplate (const char* data, int size)
{
    return logicfmt::parseLogicFile (std::string_view (data, static_cast<std::size_t> (size)));
}

// A null flag means that the export cannot be cancelled.
bool cancelled (const KesLogicProject::CancelFlag& cancel)
{
    return cancel != nullptr && cancel->load();
}

// Layout track index -> audio track number 1, 2, ... for the tracks that have items, in track order.
std::map<int, int> ordinals (const std::vector<Item>& items, int trackCount)
{
    std::set<int> used;
    for (const auto& item : items)
        used.insert (item.clip->track);
    std::map<int, int> numbers;
    // The right side of the assignment is evaluated before numbers[t] inserts its entry, so the
    // numbers start at 1 and have no gaps. Items on layout tracks 0, 3 and 3 give 0 -> 1 and 3 ->
    // 2.
    for (int t = 0; t < trackCount; ++t)
        if (used.count (t) > 0)
            numbers[t] = static_cast<int> (numbers.size()) + 1;
    return numbers;
}

juce::File join (const juce::File& folder, const char* child, const char* grandchild)
{
    return folder.getChildFile (child).getChildFile (grandchild);
}

// Writes one file of the bundle; a failure's reason lands in why.
bool writeResource (const juce::File& file, const void* bytes, std::size_t size, juce::String& why)
{
    // Creating a folder that already exists succeeds, so the files that share "Alternatives/000"
    // can each pass through here.
    if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
    {
        why = made.getErrorMessage();
        return false;
    }
    const auto written = KesCheckedWrite::replace (file, bytes, size);
    why = written.reason;
    return written.ok;
}

std::string utf8 (const juce::String& text)
{
    return text.toStdString();
}

// Takes the report by value and hands it back, so warnings and counts gathered before the failure
// still reach the caller.
KesLogicProject::Report fail (KesLogicProject::Report report, const juce::String& message)
{
    report.ok = false;
    report.message = message;
    return report;
}

// One file can serve several clips, so this may remove many items at once. The others keep their
// order.
void dropItems (std::vector<Item>& items, const juce::String& path)
{
    items.erase (std::remove_if (items.begin(), items.end(), [&path] (const Item& i)
                                 { return i.path == path; }),
                 items.end());
}
} // namespace

KesLogicProject::Report KesLogicProject::write (const KesExportLayout::Layout& layout, const juce::File& bundle, const CancelFlag& cancel)
{
    Report report;
    auto project = readTemplate (BinaryData::LogicProjectOneTrack_projectdata, BinaryData::LogicProjectOneTrack_projectdataSize);
    const auto twoTracks = readTemplate (BinaryData::LogicProjectTwoTracks_projectdata, BinaryData::LogicProjectTwoTracks_projectdataSize);
    const auto regionTemplate = readTemplate (BinaryData::LogicRegions_projectdata, BinaryData::LogicRegions_projectdataSize);
    // Checked together before the bundle is touched, so a template failure leaves the folder as it
    // was.
    if (! project.error.empty() || ! twoTracks.error.empty() || ! regionTemplate.error.empty())
        return fail (report, TRANS ("The Logic project template could not be read."));

    const auto trackCount = static_cast<int> (layout.tracks.size());
    std::vector<Item> items;
    for (const auto& clip : layout.clips)
    {
        // Has to come before the cast to size_t, which would turn a track of -1 into a huge index.
        if (clip.track < 0 || clip.track >= trackCount)
            continue;
        const auto& track = layout.tracks[static_cast<std::size_t> (clip.track)];
        // The order of the tests gives a clip one warning at most: a tail with a changed gain is
        // reported as a tail. A clip's own file wins over its track's file, and a clip with
        // neither gets no item.
        if (clip.tail)
            report.warnings.add (TRANS ("Tail bar left out of the Logic project: TRACK, bar BAR").replace ("TRACK", track.name).replace ("BAR", juce::String (clip.bar)));
        else if (std::abs (static_cast<double> (clip.gain) - 1.0) > kGainTolerance)
            report.warnings.add (
                TRANS ("Clip with a changed level left out of the Logic project: TRACK, bar BAR").replace ("TRACK", track.name).replace ("BAR", juce::String (clip.bar)));
        else if (const auto path = clip.ownFile.isNotEmpty() ? clip.ownFile : track.file; path.isNotEmpty())
            items.push_back ({ &clip, path });
    }

    juce::AudioFormatManager formats;
    KesAudioFormats::registerAll (formats);
    // Each distinct path is kept once, in order of first use, so a file shared by ten clips is
    // read and placed a single time.
    juce::StringArray paths;
    for (const auto& item : items)
        paths.addIfNotAlreadyThere (item.path);
    std::map<juce::String, Info> infos;
    const auto unreadable = [&report] (const juce::String& path)
    { report.warnings.add (TRANS ("Audio file could not be read or converted: FILE").replace ("FILE", juce::File (path).getFileName())); };
    for (const auto& path : paths)
    {
        Info info;
        if (KesLogicAudioFiles::readInfo (juce::File (path), formats, info))
            infos[path] = info;
        else
        {
            unreadable (path);
            // path refers into paths, not into items, so the reference stays valid while items are
            // erased.
            dropItems (items, path);
        }
    }

    // This first count refuses an arrangement over the limit before any audio is copied. Files
    // that fail later can only lower the number.
    auto numbers = ordinals (items, trackCount);
    const int limit = logicfmt::logicAudioTrackLimit (project);
    if (static_cast<int> (numbers.size()) > limit)
        return fail (report, TRANS ("Logic projects take at most COUNT audio tracks here. This arrangement has TRACKS.")
                                 .replace ("COUNT", juce::String (limit))
                                 .replace ("TRACKS", juce::String (static_cast<int> (numbers.size()))));
    if (numbers.empty())
        return fail (report, TRANS ("There is no clip to write into a Logic project."));

    // The project rate is chosen from the tracks' own files in track order; a clip's ownFile has
    // no say. A track whose own file was not read, for example because its clips all bring their
    // own, adds nothing here.
    std::vector<Info> trackInfos;
    for (const auto& [track, number] : numbers)
        if (const auto found = infos.find (layout.tracks[static_cast<std::size_t> (track)].file); found != infos.end())
            trackInfos.push_back (found->second);
    const double rate = KesLogicAudioFiles::projectRate (trackInfos);

    const auto audioFolder = join (bundle, "Media", "Audio Files");
    if (! audioFolder.createDirectory())
        return fail (report, "Could not create " + audioFolder.getFullPathName());

    // placed is handed to each place call so that it can recognise files it has already put into
    // the bundle, while placedByPath lets the region loop find the result by an item's path.
    std::vector<Info> placed;
    std::map<juce::String, Info> placedByPath;
    for (const auto& path : paths)
    {
        // paths still lists the files that could not be read; their warning was added above.
        if (infos.count (path) == 0)
            continue;
        if (cancelled (cancel))
            return fail (report, "Cancelled.");
        const auto& source = infos[path];
        juce::String writeFailure;
        const auto info = KesLogicAudioFiles::place (source, audioFolder, rate, formats, placed, cancel, &writeFailure);
        // A cancel inside place also gives an empty name. Asking the flag first keeps a cancelled
        // copy from being reported as an unreadable file.
        if (cancelled (cancel))
            return fail (report, "Cancelled.");
        // A file that could not be written is a failed export, never a quietly smaller one.
        if (info.name.isEmpty() && writeFailure.isNotEmpty())
            return fail (report, "Could not write " + source.file.getFileName() + " into " + audioFolder.getFullPathName() + "\n" + writeFailure);
        // What remains is a source that failed while being read: its clips are dropped and the
        // export goes on without them.
        if (info.name.isEmpty())
        {
            unreadable (path);
            dropItems (items, path);
            continue;
        }
        // Counted once per source path after it was placed, not once per clip.
        if (KesLogicAudioFiles::needsConversion (source, rate))
            ++report.convertedFiles;
        placedByPath[path] = info;
    }
    if (cancelled (cancel))
        return fail (report, "Cancelled.");

    // Placement may have taken the last item from a track, and the numbers must stay without gaps.
    // If tracks 0, 1 and 2 had items and the file of track 1 failed, track 2 moves from number 3
    // to number 2.
    numbers = ordinals (items, trackCount);
    if (numbers.empty())
        return fail (report, TRANS ("There is no clip to write into a Logic project."));
    // Walks the tracks in the same ascending order as ordinals, so names[n - 1] belongs to audio
    // track n.
    std::vector<std::string> names;
    for (int t = 0; t < trackCount; ++t)
    {
        if (numbers.count (t) > 0)
            names.push_back (utf8 (layout.tracks[static_cast<std::size_t> (t)].name));
        else
            report.warnings.add (TRANS ("Track without clips left out of the Logic project: TRACK").replace ("TRACK", layout.tracks[static_cast<std::size_t> (t)].name));
    }

    std::string error;
    if (! logicfmt::addLogicAudioTracks (project, twoTracks, static_cast<int> (numbers.size()), names, error))
        return fail (report, "The Logic tracks could not be written: " + juce::String (error));

    std::vector<logicfmt::LogicAudioRegionInput> regions;
    double last = 0.0;
    for (const auto& item : items)
    {
        const auto& clip = *item.clip;
        // Both map lookups by [] find an existing entry: items whose path was not placed have been
        // dropped, and numbers was built from the items that are left.
        const auto& info = placedByPath[item.path];
        logicfmt::LogicAudioRegionInput region;
        region.track = numbers[clip.track];
        region.position = clip.startBeats;
        // Positions are in beats: a clip at beat 8 that lasts 4 beats ends at 12.
        region.end = clip.startBeats + clip.lengthBeats;
        region.sourceStart = clip.sourceStart;
        region.sourceEnd = clip.sourceStart + clip.sourceLength;
        region.fileName = utf8 (info.name);
        region.container = utf8 (info.format);
        region.sampleRate = static_cast<std::uint32_t> (std::llround (info.sampleRate));
        region.channels = static_cast<std::uint32_t> (info.channels);
        region.bits = static_cast<std::uint32_t> (info.bits);
        region.frames = static_cast<std::uint64_t> (info.frames);
        region.bytes = static_cast<std::uint64_t> (info.bytes);
        regions.push_back (region);
        // Covers the regions handed over, including one that the next call may report as left out.
        last = std::max (last, region.end);
    }
    // Regions that do not fit are reported one by one and do not stop the export; report.regions
    // counts those written.
    const auto written = logicfmt::fillLogicAudioRegions (project, regionTemplate, regions);
    report.regions = written.written;
    for (const auto& problem : written.problems)
        report.warnings.add (TRANS ("Region left out of the Logic project: REASON").replace ("REASON", juce::String (problem)));

    // Rounded up so that the project does not end before its last region: beat 16.0005 is tick
    // 15360.48 and becomes 15361. The limit below is the largest 32-bit value, because converting
    // a larger double to uint32_t is undefined.
    const double endTicks = std::ceil (last * kTicksPerQuarter);
    if (! logicfmt::extendLogicProjectEnd (project, static_cast<std::uint32_t> (std::min (endTicks, 4294967295.0)), { { 0, 4, 4 } }))
        report.warnings.add (TRANS ("The end of the Logic project could not be set."));

    logicfmt::LogicMarkers markers;
    // Bars count from 1 and have four beats, so a marker at bar 5 lands on beat 16.
    for (const auto& marker : layout.markers)
        markers.emplace_back ((marker.bar - 1) * 4.0, utf8 (marker.name));
    // Four beats of 60 seconds make the 240: a bar of 2 seconds gives 120 BPM. secondsPerBar must
    // not be zero.
    const auto timeline = logicfmt::setLogicTimeline (project, 240.0 / layout.secondsPerBar, 4, 4, markers);
    if (! timeline.error.empty())
        return fail (report, "The Logic tempo and markers could not be written: " + juce::String (timeline.error));
    report.markers = timeline.markersWritten;
    if (timeline.markersSkipped > 0)
        report.warnings.add (TRANS ("COUNT section markers could not be written to the Logic project.").replace ("COUNT", juce::String (timeline.markersSkipped)));

    const auto bytes = logicfmt::writeLogicFile (project);
    const auto alternative = join (bundle, "Alternatives", "000");
    juce::String why;
    // The chain stops at the first file that fails, so why holds the reason for that file. An
    // empty serialization also counts as a failure and leaves why empty.
    const bool filesWritten = ! bytes.empty() && writeResource (alternative.getChildFile ("ProjectData"), bytes.data(), bytes.size(), why)
                              && writeResource (alternative.getChildFile ("MetaData.plist"), BinaryData::MetaData_plist, BinaryData::MetaData_plistSize, why)
                              && writeResource (alternative.getChildFile ("DisplayState.plist"), BinaryData::DisplayState_plist, BinaryData::DisplayState_plistSize, why)
                              && writeResource (alternative.getChildFile ("DisplayStateArchive"), BinaryData::DisplayStateArchive, BinaryData::DisplayStateArchiveSize, why)
                              && writeResource (join (bundle, "Resources", "ProjectInformation.plist"), BinaryData::ProjectInformation_plist,
                                                BinaryData::ProjectInformation_plistSize, why);
    // The reason goes after a line break, which KesProjectPackage::write takes as the sign that
    // the message is already explained.
    if (! filesWritten)
        return fail (report, "Could not write the Logic project files into " + bundle.getFullPathName() + (why.isEmpty() ? juce::String() : "\n" + why));
    report.tracks = static_cast<int> (numbers.size());
    report.ok = true;
    return report;
}
