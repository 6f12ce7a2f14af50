// A Loopcloud session given on the command line in report mode: the real program parses it,
// finds the loops beside it, renders them and loads the rendered stems, or fails the report with
// the import's error when nothing could be rendered.
#include "tests/window/KestrovaProcess.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::Display;
using kestro::test::TempFolder;

constexpr int kBars = 64;
constexpr int kStems = 4;
const char* const kStemNames[] = { "Kick", "Hats", "Bass", "Lead" };

// A session of one track per named loop, each loop running the whole song at the song's tempo.
juce::String sessionText (const juce::StringArray& loopNames)
{
    const auto beats = juce::String (kBars * 4);
    juce::String library = "<library><folder>";
    juce::String tracks;
    for (int i = 0; i < loopNames.size(); ++i)
    {
        const auto uuid = "0000000" + juce::String (i) + "-aaaa-4000-8000-00000000000" + juce::String (i);
        library << "<CloudItemLite uuid='" << uuid << "' name='" << loopNames[i] << ".wav' bpm='128'/>";
        tracks << "<editorTrack><loopMarkers start='0' end='" << beats << "'/><sequence><region sourceUuid='" << uuid << "' length='" << beats
               << "'/></sequence></editorTrack>";
    }
    library << "</folder></library>";
    return "<?xml version='1.0' encoding='UTF-8'?><project>" + library + "<editorSession tempo='128' key='A minor'><tracks>" + tracks
           + "</tracks></editorSession></project>";
}

TEST (LoopcloudReport, RenderedStemsAreLoadedOrTheErrorFailsTheReport)
{
    struct Case
    {
        const char* name;
        juce::StringArray loops; // named by the session; only the song's stems exist as files
        bool ok;
        juce::String error;
        int tracks;
    };
    const Case cases[] = {
        { "all loops found", juce::StringArray (kStemNames, kStems), true, "", kStems },
        { "every loop missing", { "Gone 1", "Gone 2" }, false, "No session loops were found in the selected folder.", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder folder;
        ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("loops"), kBars, kStems));
        const auto session = folder.file ("Night Set.lcsession");
        ASSERT_TRUE (session.replaceWithText (sessionText (c.loops)));

        const auto run = kestro::test::runKestrova ({ session.getFullPathName(), "--report", folder.file ("r.json").getFullPathName() },
                                                    folder.file ("home"), Display::none, 180000);
        ASSERT_TRUE (run.finished) << run.output;
        EXPECT_EQ (run.exitCode, 0) << run.output;
        const auto report = juce::JSON::parse (folder.file ("r.json").loadFileAsString());
        ASSERT_TRUE (report.isObject()) << run.output << run.log;
        EXPECT_EQ ((bool) report["ok"], c.ok) << run.log;
        EXPECT_EQ (report["error"].toString(), c.error);
        EXPECT_EQ ((int) report["tracks"], c.tracks);
        EXPECT_FALSE (run.log.contains ("cannot be imported"));

        const auto rendered = kestro::test::dataFolderIn (folder.file ("home")).getChildFile ("LoopcloudSessions");
        if (c.ok)
        {
            EXPECT_EQ (rendered.getNumberOfChildFiles (juce::File::findDirectories), 1);
            EXPECT_TRUE (run.log.contains ("Load | Loopcloud session | " + session.getFullPathName()));
        }
        else
        {
            EXPECT_FALSE (rendered.isDirectory() && rendered.getNumberOfChildFiles (juce::File::findDirectories) > 0);
        }
    }
}
} // namespace
