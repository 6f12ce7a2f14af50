// Every writer meets a full disk and a file-size limit: each must fail, say why, keep the earlier
// file and leave no part of the new one.
#include "export/KesAbletonSet.h"
#include "export/KesDawProject.h"
#include "export/KesExportNotes.h"
#include "export/KesProjectPackage.h"
#include "export/KesReaperProject.h"
#include "pipeline/KesAudioRender.h"
#include "storage/KesDiagnostics.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempFolder.h"

#include <functional>

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBars = 8; // of one second
constexpr size_t kDiskBytes = 8 * 1024 * 1024;
constexpr juce::int64 kPageBytes = 4096;
const char* const kEarlier = "earlier";

// Two stems of eight one-second bars, each played once.
struct Song
{
    // Declared before stems, whose initialiser calls it. Members are destroyed in reverse order,
    // so the folder also outlives the path taken from it.
    kestro::test::TempFolder root;
    juce::File stems = root.file ("stems");
    std::vector<kestro::Track> tracks;
    std::vector<KesAudioLoader::Source> sources;
    KesAnalysis::Result analysis;
    kestro::proposal::Result proposal;
    KesTransitionPrint::Renderer renderer;

    Song()
    {
        stems.createDirectory();
        // One channel of 8 * 44100 = 352800 samples, all 0.25. It is passed twice below as left
        // and right, so a 16-bit stem holds 352800 * 2 * 2 = 1411200 bytes of samples.
        const kestro::test::Signal tone (static_cast<std::size_t> (kBars * kRate), 0.25f);
        for (const char* name : { "Lead", "Bass" })
        {
            const auto file = stems.getChildFile (juce::String (name) + ".wav");
            EXPECT_TRUE (kestro::test::writeAudioFile (file, { tone, tone }, { kestro::test::AudioFileKind::wav, kRate, 16 }));
            tracks.push_back (kestro::buildTrack (name, 1, {}, 0.5));
            sources.push_back ({ file.getFullPathName(), kRate, 2, static_cast<double> (kBars) });
        }
        analysis.measurement.bars = kBars;
        analysis.measurement.barSeconds = 1.0;
        proposal.built = true;
        proposal.clips = { { 0, 1, kBars, 1, 1.0f }, { 1, 1, kBars, 1, 1.0f } };
        // The sections cover bars 1 to 4 and 5 to 8 without a gap, and the last one ends on
        // endBar.
        proposal.planSections = { { "intro", 1, 4, 4 }, { "drop", 5, kBars, 4 } };
        proposal.endBar = kBars;
        renderer.cleanName = [] (const juce::String& name)
        { return name; };
        // Hands back eight seconds of silence and reports success, so a package write that fails
        // cannot have failed in this callback.
        renderer.renderTrack = [] (const KesAudioRender::Input&, int, juce::AudioBuffer<float>& out, double& rate)
        {
            out.setSize (2, static_cast<int> (kBars * kRate));
            out.clear();
            rate = kRate;
            return true;
        };
    }

    // The returned input points at members of this song, so the Song must outlive it. The same
    // holds for printInput.
    KesExportLayout::Input layoutInput() const { return { "Song", &tracks, &sources, &analysis, &proposal }; }
    KesTransitionPrint::Input printInput() const { return { &tracks, &sources, &analysis, &proposal, nullptr, nullptr, "Song", false }; }
};

struct Outcome
{
    bool ok = false;
    juce::String message; // empty for a writer that only says yes or no
};

struct Writer
{
    const char* name;
    const char* file; // the file (or package folder) the earlier export left in the folder
    std::function<Outcome (const Song&, const juce::File& folder)> write;
};

// Brings the report of the three project writers into the common Outcome, so that the test loop
// can treat all rows alike.
Outcome fromReport (const KesDawProject::Report& r)
{
    return { r.ok, r.message };
}

// In each row the file field must name what the lambda really writes. With a wrong name the trial
// export would measure 0 bytes and the size assertion in the test would stop it.
const Writer kWriters[] = {
    { "REAPER", "Song.rpp", [] (const Song& s, const juce::File& f)
      { return fromReport (KesReaperProject::write (s.layoutInput(), f.getChildFile ("Song.rpp"))); } },
    { "DAWproject", "Song.dawproject",
      [] (const Song& s, const juce::File& f)
      { return fromReport (KesDawProject::write (s.layoutInput(), f.getChildFile ("Song.dawproject"))); } },
    { "Live", "Song.als", [] (const Song& s, const juce::File& f)
      { return fromReport (KesAbletonSet::write (s.layoutInput(), f.getChildFile ("Song.als"))); } },
    { "export notes", "Song - export notes.txt",
      [] (const Song&, const juce::File& f)
      {
          // The path passed in is the project's. The notes are expected beside it, under the name
          // given in this row.
          const auto r = KesExportNotes::write (f.getChildFile ("Song.rpp"), "Song", "2027-01-01 00:00:00", "REAPER", { "A warning." });
          return Outcome{ r.ok, r.message };
      } },
    { "Logic package", "Song.logicx",
      [] (const Song& s, const juce::File& f)
      {
          const auto r = KesProjectPackage::write (KesProjectPackage::Format::logic, s.printInput(), f.getChildFile ("Song.logicx"), nullptr, {}, s.renderer);
          return Outcome{ r.ok, r.message };
      } },
    { "zip", "Song.zip",
      [] (const Song& s, const juce::File& f)
      {
          // pack returns an error text instead of a report: an empty text means success, and any
          // other text doubles as the message.
          const auto error = KesDiagnostics::pack (s.stems, f.getChildFile ("Song.zip"));
          return Outcome{ error.isEmpty(), error };
      } },
    { "WAV", "Song.wav",
      [] (const Song&, const juce::File& f)
      {
          juce::AudioBuffer<float> buffer (2, static_cast<int> (kRate));
          for (int i = 0; i < buffer.getNumSamples(); ++i)
              for (int c = 0; c < 2; ++c)
                  buffer.setSample (c, i, 0.25f * std::sin (0.05f * static_cast<float> (i)));
          // writeWav answers only yes or no, so the message stays empty and the test leaves out
          // the check of the reason for this row.
          return Outcome{ KesAudioRender::writeWav (buffer, kRate, f.getChildFile ("Song.wav"), nullptr, {}), {} };
      } },
};

// Size of everything an export wrote. A package is a folder, so its files are added up at all
// depths. The full-disk case uses this sum because all the files share the same free space.
juce::int64 productBytes (const juce::File& product)
{
    if (! product.isDirectory())
        return product.getSize();
    juce::int64 bytes = 0;
    for (const auto& file : product.findChildFiles (juce::File::findFiles, true))
        bytes += file.getSize();
    return bytes;
}

// Size of the biggest single file of an export. A file-size limit applies to files one by one, so
// a limit taken from the sum of a package might stop none of its files.
juce::int64 largestFile (const juce::File& product)
{
    if (! product.isDirectory())
        return product.getSize();
    juce::int64 largest = 0;
    for (const auto& file : product.findChildFiles (juce::File::findFiles, true))
        largest = std::max (largest, file.getSize());
    return largest;
}

// The earlier export: a file, or for a package a folder holding one file.
bool writeEarlier (const juce::File& product)
{
    if (juce::String (product.getFileExtension()) == ".logicx")
        return product.createDirectory().wasOk() && product.getChildFile ("earlier.txt").replaceWithText (kEarlier);
    return product.replaceWithText (kEarlier);
}

// A product that has vanished reads as an empty text, which differs from kEarlier, so a lost
// earlier file fails the comparison too.
juce::String earlierText (const juce::File& product)
{
    return product.isDirectory() ? product.getChildFile ("earlier.txt").loadFileAsString() : product.loadFileAsString();
}

// Lists files and folders at all depths as relative paths, hidden ones included, so a leftover
// temporary file shows up as an extra name. The list is sorted because a folder scan promises no
// order.
juce::StringArray namesBelow (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        if (file.getFileName() != "filler")
            names.add (file.getRelativePathFrom (folder));
    names.sort (false);
    return names;
}
} // namespace

TEST (WriteFailures, EveryWriterFailsOnAFullDiskAndUnderASizeLimitAndKeepsTheEarlierFile)
{
    const Song song;
    kestro::test::TempFolder temp;
    // One small disk serves all writers, so each pass has to give back the room it took.
    kestro::test::SmallDisk disk (temp.file ("small disk"), kDiskBytes);
    for (const auto& writer : kWriters)
    {
        SCOPED_TRACE (writer.name);
        // A write with room to spare gives the size the failing writes cannot reach.
        const auto free = temp.file (juce::String ("free ") + writer.name);
        ASSERT_TRUE (free.createDirectory());
        const auto fine = writer.write (song, free);
        ASSERT_TRUE (fine.ok) << fine.message;
        const auto total = productBytes (free.getChildFile (writer.file));
        const auto largest = largestFile (free.getChildFile (writer.file));
        // The limit below is half of this size; a largest file of 0 or 1 bytes would make it 0.
        ASSERT_GT (largest, 1);

        for (const bool fullDisk : { false, true })
        {
            SCOPED_TRACE (fullDisk ? "a nearly full disk" : "a file-size limit");
            // Without the small disk the full-disk half cannot run. That counts as a failure
            // rather than a silent skip, and continue still lets the remaining writers run against
            // the size limit.
            if (fullDisk && ! disk.ok)
            {
                ADD_FAILURE() << "no small disk: " << disk.why;
                continue;
            }
            const auto folder = fullDisk ? disk.folder.getChildFile (writer.name) : temp.file (juce::String ("limited ") + writer.name);
            ASSERT_TRUE (folder.createDirectory());
            const auto product = folder.getChildFile (writer.file);
            // The earlier product has to exist before the disk is filled or the limit is set,
            // because writing it needs room as well.
            ASSERT_TRUE (writeEarlier (product));
            const auto before = namesBelow (folder);

            Outcome outcome;
            if (fullDisk)
            {
                // Half of the product, rounded down to whole pages: a total of 100000 bytes gives
                // 50000 / 4096 = 12 pages, or 49152 bytes. A total below 8192 gives 0.
                ASSERT_TRUE (disk.fill (static_cast<size_t> ((total / 2) / kPageBytes * kPageBytes)));
                outcome = writer.write (song, folder);
                // Frees the disk before the next writer, which must create its folder and earlier
                // file there.
                ASSERT_TRUE (disk.folder.getChildFile ("filler").deleteFile());
            }
            else
            {
                // The limit object lives only inside this block, so the checks below run after it
                // has been destroyed.
                const kestro::test::FileSizeLimit limit (static_cast<rlim_t> (largest / 2));
                ASSERT_TRUE (limit.ok);
                outcome = writer.write (song, folder);
            }
            EXPECT_FALSE (outcome.ok);
            const juce::String reason = fullDisk ? "The disk is full." : "The file would be larger than the size this system allows for a file.";
            if (writer.name != juce::String ("WAV"))
            {
                // The line break is part of the expected text: the reason must start a line of its
                // own in the message.
                EXPECT_TRUE (outcome.message.contains ("\n" + reason)) << outcome.message;
            }
            EXPECT_EQ (earlierText (product), kEarlier);
            EXPECT_EQ (namesBelow (folder), before) << "nothing of the failed write is left";
        }
    }
}
