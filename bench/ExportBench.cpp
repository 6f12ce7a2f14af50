// Project export benchmark: a 10-minute song at 128 BPM of 24 stereo 16-bit 44.1 kHz stems, each
// with a clip every 16 bars (480 clips) and a section marker every 16 bars, written as a
// DAWproject, a REAPER project, an Ableton Live set and a Logic ProjectData file (median of five
// runs each), then as a whole Logic bundle with its copies of the stems. The stems are one file
// under 24 names (hard links), so that the copies cost what 24 files cost.
//
// Usage: kes_export_bench [folder for the temporary files]
#include "export/KesAbletonSet.h"
#include "export/KesDawProject.h"
#include "export/KesLogicProject.h"
#include "export/KesReaperProject.h"
#include "export/LogicFile.h"
#include "export/LogicRegions.h"
#include "export/LogicTimeline.h"
#include "export/LogicTracks.h"

#include <BinaryData.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace
{
constexpr int kTracks = 24;
constexpr int kBars = 320; // 10 minutes at 128 BPM
constexpr int kClipBars = 16;
// A bar is four beats of 60 / 128 s, so 1.875 s; 320 bars make exactly 600 s.
constexpr double kSecondsPerBar = 240.0 / 128.0;
constexpr double kRate = 44100.0;
constexpr int kRuns = 5;
constexpr int kBlock = 65536;

using Clock = std::chrono::steady_clock;

// Writes one sine tone to both channels, block by block: 600 s at 44100 Hz are 26,460,000 frames,
// which takes 404 blocks. Returns false as soon as the writer cannot be made or a block fails.
bool writeStem (const juce::File& file)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), kRate, 2, 16, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer owns the stream from here on. Released before the null check, the stream would
    // leak on failure; not released at all, it would be deleted twice.
    stream.release();
    juce::AudioBuffer<float> block (2, kBlock);
    const auto frames = static_cast<juce::int64> (kBars * kSecondsPerBar * kRate);
    for (juce::int64 at = 0; at < frames; at += kBlock)
    {
        for (int i = 0; i < kBlock; ++i)
            block.setSample (0, i, 0.25f * std::sin (static_cast<float> (at + i) * 0.01f)), block.setSample (1, i, block.getSample (0, i));
        // The block is filled whole each time, but the last write takes only the frames still due:
        // 48,992 of 65,536.
        if (! writer->writeFromAudioSampleBuffer (block, 0, static_cast<int> (std::min<juce::int64> (kBlock, frames - at))))
            return false;
    }
    return true;
}

// Builds the layout that all the writers share. Stem 0 must already be in the folder, because the
// other 23 names are linked to it.
KesExportLayout::Layout song (const juce::File& folder)
{
    KesExportLayout::Layout layout;
    layout.ok = true;
    layout.secondsPerBar = kSecondsPerBar;
    const auto first = folder.getChildFile ("stem 0.wav");
    for (int t = 0; t < kTracks; ++t)
    {
        const auto file = folder.getChildFile ("stem " + juce::String (t) + ".wav");
        if (t > 0 && ! file.exists() && ::link (first.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
            std::fprintf (stderr, "could not link %s\n", file.getFullPathName().toRawUTF8());
        layout.tracks.push_back ({ "Track " + juce::String (t + 1), file.getFullPathName(), kBars * kSecondsPerBar, kRate, 2 });
        // Bars count from 1, so clips start at bars 1, 17 and so on up to 305: 20 for each track.
        for (int bar = 1; bar <= kBars; bar += kClipBars)
        {
            KesExportLayout::Clip clip;
            clip.track = t;
            clip.bar = bar;
            clip.startBeats = (bar - 1) * 4.0;
            clip.lengthBeats = kClipBars * 4.0;
            // A clip reads its stem at the time it has in the song. The one at bar 17 starts at
            // beat 64 and at second 30 of the file, and lasts 64 beats or 30 s.
            clip.sourceStart = (bar - 1) * kSecondsPerBar;
            clip.sourceLength = kClipBars * kSecondsPerBar;
            // The integer division numbers the parts from 1: bar 1 gives 0 + 1, bar 17 gives 1 +
            // 1. The markers below use the same formula, so their names match the clips' sections.
            clip.section = "Part " + juce::String (bar / kClipBars + 1);
            layout.clips.push_back (clip);
        }
    }
    for (int bar = 1; bar <= kBars; bar += kClipBars)
        layout.markers.push_back ({ bar, "Part " + juce::String (bar / kClipBars + 1) });
    return layout;
}

// Times kRuns calls and returns the middle one in milliseconds. The first failing call ends the
// series with -1, which no real time can be and which report prints as failed.
double median (const std::function<bool()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
    {
        const auto start = Clock::now();
        if (! run())
            return -1.0;
        times.push_back (std::chrono::duration<double, std::milli> (Clock::now() - start).count());
    }
    std::sort (times.begin(), times.end());
    return times[kRuns / 2];
}

logicfmt::LogicFile resource (const char* data, int size)
{
    return logicfmt::parseLogicFile ({ data, static_cast<std::size_t> (size) });
}

// The ProjectData side of the Logic writer alone: tracks, regions, end and timeline, then the bytes.
bool logicProjectData (const KesExportLayout::Layout& layout)
{
    // Parsed anew in each run because the steps below build this project up; the parsing is
    // therefore part of the measured time.
    auto project = resource (BinaryData::LogicProjectOneTrack_projectdata, BinaryData::LogicProjectOneTrack_projectdataSize);
    const auto two = resource (BinaryData::LogicProjectTwoTracks_projectdata, BinaryData::LogicProjectTwoTracks_projectdataSize);
    const auto regionTemplate = resource (BinaryData::LogicRegions_projectdata, BinaryData::LogicRegions_projectdataSize);
    std::vector<std::string> names;
    for (const auto& track : layout.tracks)
        names.push_back (track.name.toStdString());
    std::string error;
    if (! logicfmt::addLogicAudioTracks (project, two, kTracks, names, error))
        return false;
    std::vector<logicfmt::LogicAudioRegionInput> regions;
    const auto frames = static_cast<std::uint64_t> (kBars * kSecondsPerBar * kRate);
    // Region tracks count from 1 while the layout's count from 0. Positions go in as start and
    // end, beats for the song and seconds for the file. The file size is worked out, not read: 4
    // bytes a frame (two 16-bit channels) plus 44 for a plain WAV header.
    for (const auto& clip : layout.clips)
        regions.push_back ({ clip.track + 1, clip.startBeats, clip.startBeats + clip.lengthBeats, clip.sourceStart, clip.sourceStart + clip.sourceLength,
                             "stem " + std::to_string (clip.track) + ".wav", "WAV", 44100, 2, 16, frames, frames * 4 + 44, false });
    // Fewer regions written than asked for fails the run, so a partial project never passes as a
    // fast one.
    if (logicfmt::fillLogicAudioRegions (project, regionTemplate, regions).written != static_cast<int> (regions.size()))
        return false;
    // At 3840 units a bar, 320 bars end at 1,228,800.
    if (! logicfmt::extendLogicProjectEnd (project, kBars * 3840u, { { 0, 4, 4 } }))
        return false;
    // Markers are placed in beats from zero: bar 17 becomes beat 64.
    logicfmt::LogicMarkers markers;
    for (const auto& marker : layout.markers)
        markers.emplace_back ((marker.bar - 1) * 4.0, marker.name.toStdString());
    // The bytes are produced only when the timeline was set without an error, and an empty result
    // counts as a failure.
    return logicfmt::setLogicTimeline (project, 128.0, 4, 4, markers).error.empty() && ! logicfmt::writeLogicFile (project).empty();
}
} // namespace

int main (int argc, char** argv)
{
    // The work happens in a subfolder of its own, so the recursive deletes here and at the end
    // leave the rest of the given folder alone.
    const auto root = (argc > 1 ? juce::File (argv[1]) : juce::File::getSpecialLocation (juce::File::tempDirectory)).getChildFile ("kes-export-bench");
    root.deleteRecursively();
    const auto stems = root.getChildFile ("stems");
    // Stem 0 has to be complete before song links the other names to it.
    if (! stems.createDirectory() || ! writeStem (stems.getChildFile ("stem 0.wav")))
    {
        std::fprintf (stderr, "could not write the stems into %s\n", stems.getFullPathName().toRawUTF8());
        return 1;
    }
    const auto layout = song (stems);
    const auto out = root.getChildFile ("projects");
    out.createDirectory();
    std::printf ("%d tracks, %d clips, %d markers, %d bars\n", kTracks, static_cast<int> (layout.clips.size()), static_cast<int> (layout.markers.size()), kBars);

    const auto report = [] (const char* name, double ms)
    { std::printf ("%-28s %8.1f ms%s\n", name, ms, ms < 0 ? "  (failed)" : ""); };
    // All five runs write to the same name, so from the second on the target of the run before is
    // already there.
    report ("DAWproject", median ([&]
                                  { return KesDawProject::write (layout, "Song", out.getChildFile ("Song.dawproject")).ok; }));
    report ("REAPER", median ([&]
                              { return KesReaperProject::write (layout, out.getChildFile ("Song.rpp")).ok; }));
    // Builds only the set's XML, without handing it to write, so the next line shows how much the
    // complete file costs beyond that.
    report ("Ableton Live (XML only)", median ([&]
                                               { return KesAbletonSet::setXml (layout, out.getChildFile ("Song.als")).isNotEmpty(); }));
    report ("Ableton Live", median ([&]
                                    { return KesAbletonSet::write (layout, out.getChildFile ("Song.als")).ok; }));
    report ("Logic ProjectData", median ([&]
                                         { return logicProjectData (layout); }));

    const auto bundle = out.getChildFile ("Song.logicx");
    bundle.createDirectory();
    // Timed once instead of as a median: a stem is about 106 MB, so 24 copies come to roughly 2.5
    // GB.
    const auto start = Clock::now();
    const auto written = KesLogicProject::write (layout, bundle, nullptr);
    const double ms = std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    // The time counts only if each of the 480 clips became a region; otherwise -1 marks the line
    // as failed.
    report ("Logic bundle with copies", written.ok && written.regions == static_cast<int> (layout.clips.size()) ? ms : -1.0);
    if (! written.ok)
        std::fprintf (stderr, "%s\n", written.message.toRawUTF8());
    root.deleteRecursively();
    return 0;
}
