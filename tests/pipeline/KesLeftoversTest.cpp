#include "pipeline/KesLeftovers.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
using kestro::test::TempFolder;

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
    explicit Outputs (const juce::File& root)
        : folder (root.getChildFile ("renders"))
    {
        EXPECT_TRUE (folder.createDirectory());
        for (const char* name : { "mix.wav", "mix.wav.0123456789ab.part", "mix.wav_temp1a2b3c.als", "mix.wav.als", "other.wav.0123456789ab.part",
                                  "mix.wav.12345.part", "notes.txt", "mix.wav_tempxyz.als" })
            EXPECT_TRUE (folder.getChildFile (name).replaceWithText ("x"));
        EXPECT_TRUE (probe.replaceWithText ("x"));
    }

    const juce::File folder;
    const juce::File probe{ folder.getChildFile ("temp_1f2e.dawproject") };
    const juce::Array<juce::File> targets{ folder.getChildFile ("mix.wav"), folder.getChildFile ("mix.wav.als") };
};

TEST (KesLeftovers, AStartRemovesWhatAKilledWriteLeftAndNothingElse)
{
    TempFolder temp;
    kestro::test::CapturingLogger log;
    const auto data = temp.file ("data");
    const Outputs outputs (temp.folder());

    // A write killed half-way: its process ends without any clean-up.
    const pid_t child = ::fork();
    if (child == 0)
    {
        const KesLeftovers::Watch watch (data, outputs.targets, { outputs.probe });
        ::_exit (0);
    }
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    ASSERT_EQ (data.getChildFile ("unfinished").getNumberOfChildFiles (juce::File::findFiles), 1);

    EXPECT_EQ (KesLeftovers::sweep (data), 3);
    EXPECT_EQ (namesIn (outputs.folder), juce::StringArray ({ "mix.wav", "mix.wav.12345.part", "mix.wav.als", "mix.wav_tempxyz.als", "notes.txt",
                                                              "other.wav.0123456789ab.part" }));
    EXPECT_TRUE (log.lines().contains ("Start | removed an unfinished file | " + outputs.probe.getFullPathName()));
    EXPECT_EQ (data.getChildFile ("unfinished").getNumberOfChildFiles (juce::File::findFiles), 0) << "the record goes too";
    EXPECT_EQ (KesLeftovers::sweep (data), 0);
}

TEST (KesLeftovers, AWriteStillUnderWayKeepsItsFilesAndAFinishedOneLeavesNoRecord)
{
    TempFolder temp;
    const auto data = temp.file ("data");
    const Outputs outputs (temp.folder());
    const auto before = namesIn (outputs.folder);
    {
        const KesLeftovers::Watch watch (data, outputs.targets, { outputs.probe });
        EXPECT_EQ (KesLeftovers::sweep (data), 0);
        EXPECT_EQ (namesIn (outputs.folder), before);
    }
    EXPECT_EQ (data.getChildFile ("unfinished").getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_EQ (KesLeftovers::sweep (data), 0);
    EXPECT_EQ (namesIn (outputs.folder), before);
    EXPECT_EQ (KesLeftovers::sweep (juce::File()), 0);
}

TEST (KesLeftovers, TemporaryNamesAreTheFrameworksBesideTheTarget)
{
    const juce::File target ("/songs/Mix.dawproject");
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
    const auto linked = out.getChildFile ("Linked.rpp (writing)");
    ASSERT_TRUE (temp.file ("elsewhere").createSymbolicLink (linked, false));

    const pid_t child = ::fork();
    if (child == 0)
    {
        const KesLeftovers::Watch watch (data, { package, fx, out.getChildFile ("Linked.rpp") }, {});
        ::_exit (0);
    }
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);

    EXPECT_EQ (KesLeftovers::sweep (data), 2 + 2) << "each staging folder and the file in it";
    EXPECT_FALSE (package.getSiblingFile ("Song.fx.logicx (writing)").exists());
    EXPECT_FALSE (fx.getSiblingFile ("Song.rpp (writing)").exists());
    EXPECT_TRUE (out.getChildFile ("Other (writing)/keep.txt").existsAsFile());
    EXPECT_TRUE (out.getChildFile ("Song.fx.logicx (old)/keep.txt").existsAsFile()) << "the earlier export set aside stays";
    EXPECT_TRUE (temp.file ("elsewhere/keep.txt").existsAsFile()) << "a link is not followed";
    EXPECT_TRUE (log.lines().contains ("Start | removed an unfinished folder | " + fx.getFullPathName() + " (writing) | 1 files"));
    EXPECT_EQ (KesLeftovers::removeStagingOf (juce::File()), 0);
}
