/*
 * Checks how files left by an interrupted write are found and removed later. A Watch keeps a
 * record of a write's targets and scratch files in the `unfinished` folder of the data folder for
 * as long as it lives; sweep goes through the records left behind, removes what they lead to and
 * returns how many items it removed. To leave a record behind, the tests create a Watch in a
 * forked child that ends without running destructors. Each test then compares the folders before
 * and after, since files of the user beside the leftovers must stay.
 */
#include "pipeline/KesLeftovers.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
using kestro::test::TempFolder;

// Files only, without subfolders. Sorted, because the order in which a folder is listed depends on
// the file system.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}

struct Outputs
{
    // The checks here are EXPECT, since the ASSERT forms return from the function and cannot be
    // used in a constructor.
    explicit Outputs (const juce::File& root)
        : folder (root.getChildFile ("renders"))
    {
        EXPECT_TRUE (folder.createDirectory());
        for (const char* name : { "mix.wav", "mix.wav.0123456789ab.part", "mix.wav_temp1a2b3c.als", "mix.wav.als", "mix.wav.als.fedcba987654.part",
                                  "other.wav.0123456789ab.part", "mix.wav.12345.part", "notes.txt", "mix.wav_tempxyz.als", "temp_1f2e.dawproject" })
            EXPECT_TRUE (folder.getChildFile (name).replaceWithText ("x"));
        EXPECT_TRUE (probe.replaceWithText ("x"));
    }

    // The declaration order matters: probe, targets and files are initialised from folder, and
    // files from probe as well.
    const juce::File folder;
    const juce::File probe{ KesLeftovers::scratchFile (folder, ".dawproject") };
    const juce::Array<juce::File> targets{ folder.getChildFile ("mix.wav"), folder.getChildFile ("mix.wav.als") };
    // A file entry that is not a scratch file of the program's own naming is never removed.
    const juce::Array<juce::File> files{ probe, folder.getChildFile ("notes.txt"), folder.getChildFile ("temp_1f2e.dawproject") };
};

// Runs a Watch in a child process that then ends without any clean-up, as a killed write does.
void killedWrite (const juce::File& data, const juce::Array<juce::File>& targets, const juce::Array<juce::File>& files)
{
    // The child gets a copy of this process, so it can use the same arguments.
    const pid_t child = ::fork();
    if (child == 0)
    {
        // _exit, called while the Watch is still alive, skips its destructor, so the record stays
        // on disk.
        const KesLeftovers::Watch watch (data, targets, files);
        ::_exit (0);
    }
    int status = 0;
    // Waiting makes sure that the child has ended before the caller sweeps; a write still under
    // way would keep its files.
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
}

TEST (KesLeftovers, AStartRemovesWhatAKilledWriteLeftAndNothingElse)
{
    TempFolder temp;
    kestro::test::CapturingLogger log;
    const auto data = temp.file ("data");
    const Outputs outputs (temp.folder());

    killedWrite (data, outputs.targets, outputs.files);
    ASSERT_EQ (data.getChildFile ("unfinished").getNumberOfChildFiles (juce::File::findFiles), 1);

    // The three are the part files of mix.wav and mix.wav.als and the probe. Of 11 files 8 stay,
    // among them a part name with five digits instead of twelve, the part file of a target not
    // listed, and notes.txt, which was listed but is no scratch file.
    EXPECT_EQ (KesLeftovers::sweep (data), 3);
    EXPECT_EQ (namesIn (outputs.folder), juce::StringArray ({ "mix.wav", "mix.wav.12345.part", "mix.wav.als", "mix.wav_temp1a2b3c.als", "mix.wav_tempxyz.als",
                                                              "notes.txt", "other.wav.0123456789ab.part", "temp_1f2e.dawproject" }));
    EXPECT_TRUE (log.lines().contains ("Start | removed an unfinished file | " + outputs.probe.getFullPathName()));
    EXPECT_EQ (data.getChildFile ("unfinished").getNumberOfChildFiles (juce::File::findFiles), 0) << "the record goes too";
    // With the record gone, a second sweep has nothing to go by.
    EXPECT_EQ (KesLeftovers::sweep (data), 0);
}

TEST (KesLeftovers, AWriteStillUnderWayKeepsItsFilesAndAFinishedOneLeavesNoRecord)
{
    TempFolder temp;
    const auto data = temp.file ("data");
    const Outputs outputs (temp.folder());
    const auto before = namesIn (outputs.folder);
    {
        // This Watch lives in the test's own process, so its write counts as under way until the
        // block ends.
        const KesLeftovers::Watch watch (data, outputs.targets, outputs.files);
        EXPECT_EQ (KesLeftovers::sweep (data), 0);
        EXPECT_EQ (namesIn (outputs.folder), before);
    }
    EXPECT_EQ (data.getChildFile ("unfinished").getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_EQ (KesLeftovers::sweep (data), 0);
    // The part files are still there: without a record sweep does not go looking for them.
    EXPECT_EQ (namesIn (outputs.folder), before);
    EXPECT_EQ (KesLeftovers::sweep (juce::File()), 0);
}

TEST (KesLeftovers, ATargetWithALineBreakCostsNoFileOutsideItsOwnRecord)
{
    TempFolder temp;
    kestro::test::CapturingLogger log;
    const auto data = temp.file ("data");
    // The user's files that a broken record would name, each with a part-like neighbour of another target.
    const auto victims = temp.file ("victims");
    ASSERT_TRUE (victims.createDirectory());
    for (const char* name : { "thesis.doc", "Song.wav", "Song.wav.0123456789ab.part" })
        ASSERT_TRUE (victims.getChildFile (name).replaceWithText ("mine"));
    const auto before = namesIn (victims);

    struct Case
    {
        const char* name;
        juce::String folderName; // the export folder's name, line breaks and all
    };
    const auto victim = victims.getFullPathName();
    // Each folder name carries a line break followed by text shaped like a record entry, so a
    // record holding plain paths would be read as naming the victims. The names contain slashes,
    // so createDirectory makes nested folders.
    const Case cases[] = {
        { "a file line", "Exports\nfile " + victim + "/thesis.doc\n" },
        { "a part line", "Exports\npart " + victim + "/Song.wav" },
        { "old temp and file lines, CR LF", "Exports\r\ntemp " + victim + "/Song.wav\r\nfile " + victim + "/thesis.doc" },
        { "the new form's kind and hex", "Exports\npart " + juce::String::toHexString (victim.toRawUTF8(), static_cast<int> (victim.getNumBytesAsUTF8()), 0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto exports = temp.folder().getChildFile (c.folderName);
        ASSERT_TRUE (exports.createDirectory());
        const auto target = exports.getChildFile ("Song.wav");
        const auto ownPart = exports.getChildFile ("Song.wav.a1b2c3d4e5f6.part");
        ASSERT_TRUE (ownPart.replaceWithText ("half a render"));
        // thesis.doc is also listed outright as a file of the write, and must survive because its
        // name is not that of a scratch file.
        killedWrite (data, { target }, { victims.getChildFile ("thesis.doc") });

        // Only ownPart counts. The record is removed in each round, so the next case starts with
        // an empty record folder.
        EXPECT_EQ (KesLeftovers::sweep (data), 1);
        EXPECT_FALSE (ownPart.exists()) << "the target's own part file goes, wherever it lies";
        EXPECT_EQ (namesIn (victims), before);
        EXPECT_EQ (victims.getChildFile ("thesis.doc").loadFileAsString(), "mine");
        ASSERT_TRUE (exports.deleteRecursively());
    }
}

TEST (KesLeftovers, ARecordOfAnEarlierFormIsRemovedUnread)
{
    TempFolder temp;
    kestro::test::CapturingLogger log;
    const auto data = temp.file ("data");
    const Outputs outputs (temp.folder());
    const auto before = namesIn (outputs.folder);
    const auto record = data.getChildFile ("unfinished").getChildFile ("0123.record");
    ASSERT_TRUE (record.getParentDirectory().createDirectory());
    const auto mix = outputs.folder.getChildFile ("mix.wav").getFullPathName();
    // A record in plain text that names existing files, the probe and the finished mix among them.
    // If it were acted on, at least the probe would go.
    ASSERT_TRUE (record.replaceWithText ("part " + mix + "\ntemp " + mix + "\nfile " + outputs.probe.getFullPathName() + "\nfile " + mix + "\n"));

    // Removing the record itself does not add to the count.
    EXPECT_EQ (KesLeftovers::sweep (data), 0);
    EXPECT_EQ (namesIn (outputs.folder), before);
    EXPECT_FALSE (record.exists());
    EXPECT_TRUE (log.lines().contains ("Start | ignored an old record of an unfinished write | " + record.getFullPathName()));
}

TEST (KesLeftovers, TemporaryNamesAreTheFrameworksBesideTheTarget)
{
    const juce::File target ("/songs/Mix.dawproject");
    // A temporary name is the target's name without extension, then _temp, at least one hex digit
    // in either case, and the target's own extension.
    const struct
    {
        const char* name;
        bool temporary;
    } cases[] = {
        { "Mix_temp1a2b.dawproject", true },
        { "Mix_tempFFFF.dawproject", true },
        { "Mix_temp.dawproject", false },
        { "Mix_tempzz.dawproject", false },
        { "Mix_temp1a2b.als", false },
        { "Other_temp1a2b.dawproject", false },
        { "Mix.dawproject", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KesLeftovers::isTemporaryNameOf (c.name, target), c.temporary) << c.name;
}
} // namespace

TEST (KesLeftovers, AStartRemovesTheStagingFoldersOfAKilledPackageExportOnly)
{
    TempFolder temp;
    kestro::test::CapturingLogger log;
    const auto data = temp.file ("data");
    const auto out = temp.file ("out");
    const auto package = out.getChildFile ("Song.fx.logicx");
    const auto fx = temp.file ("stems/Kestrova FX/Song.rpp");
    // What the package and its transition files had staged when the kill came, a link named like a
    // staging folder, and a user's folders beside them.
    for (const auto& file : { package.getSiblingFile ("Song.fx.logicx (writing)").getChildFile ("FX/Kick.wav"),
                              fx.getSiblingFile ("Song.rpp (writing)").getChildFile ("Kick.wav"), out.getChildFile ("Other (writing)/keep.txt"),
                              out.getChildFile ("Song.fx.logicx (old)/keep.txt"), temp.file ("elsewhere/keep.txt") })
        ASSERT_TRUE (file.getParentDirectory().createDirectory() && file.replaceWithText ("x"));
    // Linked.rpp is listed as a target below, so this link has the very name of its staging
    // folder; only its being a link keeps keep.txt from being removed.
    const auto linked = out.getChildFile ("Linked.rpp (writing)");
    ASSERT_TRUE (temp.file ("elsewhere").createSymbolicLink (linked, false));

    const pid_t child = ::fork();
    if (child == 0)
    {
        // Other is not listed, so its folder must stay although it ends in (writing).
        const KesLeftovers::Watch watch (data, { package, fx, out.getChildFile ("Linked.rpp") }, {});
        ::_exit (0);
    }
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);

    // The FX subfolder inside the package's staging folder is removed with it but not counted on
    // its own.
    EXPECT_EQ (KesLeftovers::sweep (data), 2 + 2) << "each staging folder and the file in it";
    EXPECT_FALSE (package.getSiblingFile ("Song.fx.logicx (writing)").exists());
    EXPECT_FALSE (fx.getSiblingFile ("Song.rpp (writing)").exists());
    EXPECT_TRUE (out.getChildFile ("Other (writing)/keep.txt").existsAsFile());
    EXPECT_TRUE (out.getChildFile ("Song.fx.logicx (old)/keep.txt").existsAsFile()) << "the earlier export set aside stays";
    EXPECT_TRUE (temp.file ("elsewhere/keep.txt").existsAsFile()) << "a link is not followed";
    EXPECT_TRUE (log.lines().contains ("Start | removed an unfinished folder | " + fx.getFullPathName() + " (writing) | 1 files"));
    // An empty path has no staging folder and gives 0.
    EXPECT_EQ (KesLeftovers::removeStagingOf (juce::File()), 0);
}
