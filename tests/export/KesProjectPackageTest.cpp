/*
 * Exports a small two-stem song through KesProjectPackage::write in the REAPER, Ableton, Logic and
 * DAWproject formats and checks both the report and the files on disk. Song owns a temporary
 * folder, the stems, the in-memory arrangement and a fake renderer, and hands out pointers to them
 * for each export. Most tests take a snapshot of the folder, force a cancel or a failure, and
 * compare again, so that an earlier export must survive and no staging folder may remain. Tests
 * change the members of Song between writes to steer the next export.
 */
#include "export/KesProjectPackage.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using Format = KesProjectPackage::Format;
constexpr double kRate = 44100.0;
constexpr int kBars = 8; // of one second

// Two stems over 8 bars; a reverse swell before bar 5 on the first. The stand-in render is silence,
// plus 0.5 over the two bars before each swell's drop.
struct Song
{
    // Declared first because the two folders below are initialised from it, and members are built
    // in declaration order.
    kestro::test::TempFolder root;
    juce::File stems = root.file ("stems");
    juce::File projects = root.file ("projects");
    std::vector<kestro::Track> tracks;
    std::vector<KesAudioLoader::Source> sources;
    KesAnalysis::Result analysis;
    kestro::proposal::Result proposal;
    kestro::gestures::Gestures gestures;
    KesTransitionPrint::Renderer renderer;

    Song()
    {
        projects.createDirectory();
        stems.createDirectory();
        // 8 bars of one second at 44.1 kHz make 352,800 samples of constant 0.25.
        const kestro::test::Signal tone (static_cast<std::size_t> (kBars * kRate), 0.25f);
        // The order fixes the indexes used further down: Lead is track 0 and Bass is track 1.
        // tracks and sources grow together and must stay parallel.
        for (const char* name : { "Lead", "Bass" })
        {
            EXPECT_TRUE (kestro::test::writeAudioFile (stems.getChildFile (juce::String (name) + ".wav"), { tone, tone }, { kestro::test::AudioFileKind::wav, kRate, 16 }));
            tracks.push_back (kestro::buildTrack (name, 1, {}, 0.5));
            sources.push_back ({ stems.getChildFile (juce::String (name) + ".wav").getFullPathName(), kRate, 2, static_cast<double> (kBars) });
        }
        analysis.measurement.bars = kBars;
        analysis.measurement.barSeconds = 1.0;
        proposal.built = true;
        proposal.clips = { { 0, 1, kBars, 1, 1.0f }, { 1, 1, kBars, 1, 1.0f } };
        // The intro covers bars 1 to 4 and the drop bars 5 to 8. The swell below aims at the first
        // bar of the drop.
        proposal.planSections = { { "intro", 1, 4, 4 }, { "drop", 5, kBars, 4 } };
        proposal.endBar = kBars;
        kestro::gestures::Swell swell;
        swell.track = 0;
        swell.dropBar = 5;
        gestures.swells = { swell };
        // Names pass through unchanged, so the tests can expect "Lead" literally in the printed
        // file's name.
        renderer.cleanName = [] (const juce::String& name)
        { return name; };
        renderer.renderTrack = [this] (const KesAudioRender::Input& in, int track, juce::AudioBuffer<float>& out, double& rate)
        {
            // The buffer is 100 samples longer than the song, so an export has to cope with a
            // render that does not end exactly on the last bar.
            out.setSize (2, static_cast<int> (kBars * kRate) + 100);
            out.clear();
            // Without gestures the render stays silent. For dropBar 5 the loop fills samples
            // 88,200 up to 176,400, that is seconds 2 to 4, or bars 3 and 4 counted from one. A
            // dropBar below 3 would give a negative sample index, so the tests must not use one.
            if (in.gestures != nullptr)
                for (const auto& s : in.gestures->swells)
                    if (static_cast<int> (s.track) == track)
                        for (int c = 0; c < 2; ++c)
                            for (int i = static_cast<int> ((s.dropBar - 3) * kRate); i < static_cast<int> ((s.dropBar - 1) * kRate); ++i)
                                out.setSample (c, i, 0.5f);
            rate = kRate;
            return true;
        };
    }

    // These are pointers to the members, not copies. A test can therefore change the gestures or
    // the analysis and the next write sees it, and the Song must outlive the export.
    KesTransitionPrint::Input input() const { return { &tracks, &sources, &analysis, &proposal, &gestures, nullptr, "Song", false }; }

    KesProjectPackage::Report write (Format format, const juce::File& target, const KesTransitionPrint::CancelFlag& cancel = nullptr,
                                     const KesTransitionPrint::Progress& progress = {}) const
    {
        return KesProjectPackage::write (format, input(), target, cancel, progress, renderer);
    }
};

struct Case
{
    Format format;
    const char* file;
};
// Tests that loop over this table build a new Song for each entry, so one format cannot leave
// files behind for the next.
const Case kFormats[] = { { Format::dawProject, "Song.dawproject" }, { Format::reaper, "Song.rpp" }, { Format::ableton, "Song.als" }, { Format::logic, "Song.logicx" } };

// Names of everything in a folder, recursively, with the size of each file.
juce::StringArray snapshot (const juce::File& folder)
{
    juce::StringArray out;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        out.add (entry.getFile().getRelativePathFrom (folder) + " " + juce::String (entry.getFileSize()) + " "
                 + (entry.isDirectory() ? juce::String() : juce::String (entry.getFile().hashCode64())));
    // Directory iteration has no promised order. Sorting lets two snapshots be compared as plain
    // arrays, where an added, removed or resized file shows as a difference.
    out.sort (false);
    return out;
}

bool anyWritingFolder (const juce::File& root)
{
    // Searches the whole tree, because staging may happen next to the project or next to the
    // transition files.
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
        if (entry.getFile().getFileName().contains (" (writing)") || entry.getFile().getFileName().contains (" (old)"))
            return true;
    return false;
}

juce::String projectText (Format format, const juce::File& target)
{
    // Each format needs its own way to reach the text: a REAPER project is plain text, an Ableton
    // set is gzipped XML, and the remaining branch opens a zip and reads project.xml. A Logic
    // target is a folder and must not be passed here.
    if (format == Format::reaper)
        return target.loadFileAsString();
    if (format == Format::ableton)
    {
        juce::FileInputStream in (target);
        // The false leaves ownership of the file stream with the local variable; the decompressor
        // must not delete an object on the stack.
        juce::GZIPDecompressorInputStream gzip (&in, false, juce::GZIPDecompressorInputStream::gzipFormat);
        return gzip.readEntireStreamAsString();
    }
    juce::ZipFile zip (target);
    // The stream is owned by the caller. When the entry is missing the pointer is null and the
    // function returns an empty string, so the text checks fail instead of crashing.
    std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (zip.getIndexOfFileName ("project.xml")));
    return entry != nullptr ? entry->readEntireStreamAsString() : juce::String();
}
} // namespace

TEST (KesProjectPackage, EveryFormatCarriesItsTransitionPrint)
{
    for (const auto& c : kFormats)
    {
        SCOPED_TRACE (c.file);
        Song song;
        const auto target = song.projects.getChildFile (c.file);
        const auto report = song.write (c.format, target);
        ASSERT_TRUE (report.ok) << report.message;
        EXPECT_EQ (report.transitionFiles, 1);
        EXPECT_EQ (report.tracks, 2);
        EXPECT_TRUE (report.warnings.isEmpty()) << report.warnings.joinIntoString ("|");
        EXPECT_FALSE (anyWritingFolder (song.root.folder()));

        // The swell drops at bar 5 and its print covers the two bars before it, hence bars 3-4.
        const juce::String printed = "Lead - bars 3-4.wav";
        if (c.format == Format::logic)
        {
            // A Logic project is a folder that holds its own media, so there is no separate FX
            // folder to report and the print must lie among the package's audio files.
            EXPECT_EQ (report.fxFolder, juce::File());
            EXPECT_TRUE (target.getChildFile ("Media/Audio Files").getChildFile (printed).existsAsFile());
            EXPECT_FALSE (target.getChildFile ("FX").exists());
            EXPECT_TRUE (target.getChildFile ("Alternatives/000/ProjectData").existsAsFile());
            // The reported size must equal the sum of all files in the package. For the other
            // formats it is expected to be 0.
            juce::int64 bytes = 0;
            for (const auto& entry : juce::RangedDirectoryIterator (target, true, "*", juce::File::findFiles))
                bytes += entry.getFileSize();
            EXPECT_EQ (report.bytes, bytes);
            EXPECT_EQ (report.clips, 5); // Lead before, the print, Lead after; Bass cut at the drop
            EXPECT_FALSE (song.stems.getChildFile ("Kestrova FX").exists());
            continue;
        }
        // Each project gets its own subfolder, named after the project file with its extension, so
        // exports of one song in two formats do not share prints.
        const auto fx = song.stems.getChildFile ("Kestrova FX").getChildFile (c.file);
        EXPECT_EQ (report.fxFolder, fx);
        EXPECT_EQ (report.bytes, 0);
        EXPECT_TRUE (fx.getChildFile (printed).existsAsFile());
        const auto text = projectText (c.format, target);
        EXPECT_TRUE (text.contains (fx.getChildFile (printed).getFullPathName()) || text.contains (printed)) << text.substring (0, 400);
        EXPECT_TRUE (text.contains (" FX"));
    }
}

TEST (KesProjectPackage, ACancelOrAFailureKeepsTheEarlierProjectAndLeavesNoStaging)
{
    for (const auto& c : kFormats)
    {
        SCOPED_TRACE (c.file);
        Song song;
        const auto target = song.projects.getChildFile (c.file);
        // A complete first export gives the cancelled one something to damage.
        ASSERT_TRUE (song.write (c.format, target).ok);
        const auto before = snapshot (song.root.folder());

        // The progress callback and the exporter share this flag. The first progress report sets
        // it, so the cancel arrives after work has begun and not before the call.
        auto cancel = std::make_shared<std::atomic<bool>> (false);
        const auto report = song.write (c.format, target, cancel, [cancel] (int, int, juce::String)
                                        { cancel->store (true); });
        EXPECT_FALSE (report.ok);
        EXPECT_EQ (report.message, "Cancelled.");
        EXPECT_EQ (snapshot (song.root.folder()), before);
        EXPECT_FALSE (anyWritingFolder (song.root.folder()));

        // A failed export as well: without a bar length there is nothing to export.
        song.analysis.measurement.barSeconds = 0.0;
        // The input points at the changed analysis, so this export sees a bar length of zero and
        // must refuse before it touches the files.
        const auto failed = song.write (c.format, target);
        EXPECT_EQ (failed.message, "There is no measured arrangement to export.");
        EXPECT_EQ (snapshot (song.root.folder()), before);
        EXPECT_FALSE (anyWritingFolder (song.root.folder()));
    }
}

TEST (KesProjectPackage, AFailedLogicExportKeepsTheEarlierPackage)
{
    Song song;
    const auto target = song.projects.getChildFile ("Song.logicx");
    ASSERT_TRUE (song.write (Format::logic, target).ok);
    const auto before = snapshot (song.root.folder());

    // The stems are no longer audio and nothing is printed: nothing can be written into the project.
    for (const char* name : { "Lead.wav", "Bass.wav" })
        song.stems.getChildFile (name).replaceWithText ("not audio");
    song.gestures.swells.clear();
    // The test itself has just overwritten the stems, so the whole tree is compared with this
    // later snapshot. The package alone is compared with the first one.
    const auto after = snapshot (song.root.folder());
    const auto report = song.write (Format::logic, target);
    EXPECT_FALSE (report.ok);
    EXPECT_EQ (report.message, TRANS ("There is no clip to write into a Logic project."));
    EXPECT_EQ (snapshot (song.root.folder()), after);
    EXPECT_FALSE (anyWritingFolder (song.root.folder()));
    // The lambda picks the package's lines out of the snapshot of the whole root and cuts off the
    // common prefix, which makes them relative to the package like those of snapshot (target).
    // Removing the same prefix from every line keeps the sort order.
    EXPECT_EQ (snapshot (target), [&before]
               {
        juce::StringArray inside;
        for (const auto& line : before)
            if (line.startsWith ("projects/Song.logicx/"))
                inside.add (line.fromFirstOccurrenceOf ("projects/Song.logicx/", false, false));
        return inside; }());
}

// A set stores the size and date of each sample it refers to. The test reads them back from the
// XML and compares them with the files in the final FX folder, which catches values taken from a
// staged or earlier file.
TEST (KesProjectPackage, ALiveSetRecordsTheRealSizeAndDateOfItsTransitionFiles)
{
    Song song;
    const auto target = song.projects.getChildFile ("Song.als");
    // Twice: the second export must not record the files of the first one either.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE (run);
        // The print now covers bars 5 and 6 instead of 3 and 4, while the first run's files are
        // still on disk when the export starts.
        if (run == 1)
            song.gestures.swells.front().dropBar = 7;
        const auto report = song.write (Format::ableton, target);
        ASSERT_TRUE (report.ok) << report.message;
        const auto set = juce::parseXML (projectText (Format::ableton, target));
        ASSERT_NE (set, nullptr);
        int printed = 0;
        // A std::function held by reference lets the lambda call itself and so reach sample
        // references at any depth of the XML.
        std::function<void (const juce::XmlElement&)> visit = [&] (const juce::XmlElement& e)
        {
            if (e.hasTagName ("SampleRef"))
                if (const auto* ref = e.getChildByName ("FileRef"))
                {
                    const auto name = ref->getChildByName ("Name")->getStringAttribute ("Value");
                    const auto file = report.fxFolder.getChildFile (name);
                    // References to the stems also pass through here. Their names do not exist in
                    // the FX folder, so they are skipped.
                    if (file.existsAsFile())
                    {
                        ++printed;
                        SCOPED_TRACE (name);
                        EXPECT_GT (file.getSize(), 0);
                        EXPECT_EQ (ref->getChildByName ("SearchHint")->getChildByName ("FileSize")->getStringAttribute ("Value"), juce::String (file.getSize()));
                        // JUCE gives milliseconds and the set holds whole seconds, so the division
                        // cuts off the fraction: 1,999 ms becomes 1.
                        EXPECT_EQ (e.getChildByName ("LastModDate")->getStringAttribute ("Value"),
                                   juce::String (file.getLastModificationTime().toMilliseconds() / 1000));
                    }
                }
            for (const auto* child : e.getChildIterator())
                visit (*child);
        };
        visit (*set);
        // Without this count the test would pass when no reference matched and nothing was
        // compared.
        EXPECT_GE (printed, 1);
    }
}

TEST (KesProjectPackage, EveryFormatMakesAMissingFolderAndExplainsOneItCannotMake)
{
    for (const auto& c : kFormats)
    {
        SCOPED_TRACE (c.file);
        Song song;
        // Two levels are missing, so making just the direct parent would not be enough.
        const auto target = song.projects.getChildFile ("new").getChildFile ("deeper").getChildFile (c.file);
        const auto report = song.write (c.format, target);
        ASSERT_TRUE (report.ok) << report.message;
        EXPECT_TRUE (target.exists());

        // An ordinary file stands where the folder should be. The message must name the target,
        // the folder that cannot be made and the file that blocks it.
        const auto blocker = song.projects.getChildFile ("a file");
        ASSERT_TRUE (blocker.replaceWithText ("x"));
        const auto below = blocker.getChildFile (c.file);
        const auto refused = song.write (c.format, below);
        EXPECT_FALSE (refused.ok);
        EXPECT_EQ (refused.message, "Could not write " + below.getFullPathName() + "\nThe folder " + blocker.getFullPathName() + " cannot be made: "
                                        + blocker.getFullPathName() + " is a file.");
        EXPECT_FALSE (anyWritingFolder (song.root.folder()));

        // Nor may a project take the place of a stem.
        const juce::File stem (song.sources[0].path);
        const auto bytes = stem.getSize();
        const auto over = song.write (c.format, stem);
        EXPECT_FALSE (over.ok);
        EXPECT_EQ (over.message, "Could not write " + stem.getFullPathName() + "\nIt is one of the stems being exported; choose another name.");
        EXPECT_EQ (stem.getSize(), bytes);
    }
}

// The transition files are published before the set is put in place. When that last step fails,
// the published folder has to be rolled back to the state of the first export.
TEST (KesProjectPackage, ALiveSetThatCannotBeWrittenLeavesTheEarlierTransitionFolderAsItWas)
{
    Song song;
    const auto target = song.projects.getChildFile ("Song.als");
    const auto first = song.write (Format::ableton, target);
    ASSERT_TRUE (first.ok) << first.message;
    ASSERT_GE (first.transitionFiles, 1);
    const auto before = snapshot (first.fxFolder);
    ASSERT_FALSE (before.isEmpty());

    // The transition files move to other bars, and a folder in the set's place stops the set once they are published.
    for (const int dropBar : { 7, 0 })
    {
        SCOPED_TRACE (dropBar);
        if (dropBar == 0)
            song.gestures.swells.clear(); // a print of no file at all
        else
            song.gestures.swells.front().dropBar = dropBar;
        // Replaces the set with a folder that is not empty, so that moving the finished file over
        // it fails.
        ASSERT_TRUE (target.deleteFile());
        ASSERT_TRUE (target.getChildFile ("in the way").create().wasOk());
        const auto report = song.write (Format::ableton, target);
        EXPECT_FALSE (report.ok);
        EXPECT_TRUE (report.message.startsWith ("Could not replace " + target.getFullPathName())) << report.message;
        EXPECT_EQ (snapshot (first.fxFolder), before);
        EXPECT_FALSE (anyWritingFolder (song.root.folder()));
        // Clears the obstacle and puts a file back, so the next pass starts again with a file at
        // the target.
        ASSERT_TRUE (target.deleteRecursively());
        ASSERT_TRUE (target.replaceWithText ("x"));
    }
}
