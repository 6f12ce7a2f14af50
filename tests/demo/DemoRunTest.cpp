// The README's main job without its script: the demo song written, the real program run on it in
// report mode with a render and no display, and the report summarised.
#include "demo/DemoSongWriter.h"
#include "demo/ReportSummary.h"

#include "tests/window/KestrovaProcess.h"

#include <gtest/gtest.h>

TEST (DemoRun, ReportModeOnTheDemoSongGivesASummaryOfWhatItFound)
{
    kestro::test::TempFolder temp;
    const auto song = kestro::demo::demoSong();
    const auto folder = temp.file ("Midnight Circuit");
    ASSERT_EQ (kestro::demo::writeDemoSong (song, folder), juce::String());

    const kestro::demo::RunFiles files{ temp.file ("report.json"), temp.file ("mix.wav") };
    const auto run = kestro::test::runKestrova ({ folder.getFullPathName(), "--report", files.report.getFullPathName(), "--render", files.render.getFullPathName() },
                                                temp.file ("home"));
    ASSERT_TRUE (run.finished) << run.output;
    EXPECT_EQ (run.exitCode, 0) << run.output;

    const auto read = kestro::demo::readReport (files.report);
    ASSERT_EQ (read.error, juce::String());
    const auto lines = juce::StringArray::fromLines (kestro::demo::summariseReport (read.report, files));
    SCOPED_TRACE (lines.joinIntoString ("\n"));

    EXPECT_EQ (lines[0], "Midnight Circuit: analysed, 10 tracks (10 used)");
    EXPECT_EQ (lines[1], "  Tempo     124.00 bpm, one bar 1.935 s, bar 1 at 0.000 s");
    EXPECT_EQ (lines[2], "  Bars      120 (3:52)");
    // One line for every section, finding and version the report holds, each version with its plan.
    const auto count = [&read] (const char* key)
    { return read.report.getProperty (key, {}).size(); };
    ASSERT_GE (count ("section_list"), 5);
    ASSERT_GE (count ("versions"), 2);
    EXPECT_EQ (lines.indexOf ("  Sections  " + juce::String (count ("section_list"))), 3);
    const int findings = 4 + count ("section_list");
    EXPECT_EQ (lines[findings], "  Findings  " + juce::String (count ("finding_list")));
    const int versions = findings + 1 + count ("finding_list");
    EXPECT_TRUE (lines[versions].startsWith ("  Versions  " + juce::String (count ("versions")) + " (the Original and ")) << lines[versions];
    EXPECT_TRUE (lines[versions + 2].contains ("seed ")) << lines[versions + 2];
    EXPECT_TRUE (lines[versions + 3].startsWith ("          intro 1, ")) << lines[versions + 3];

    // The demo's true form, and built versions that read differently: each says what sets it apart.
    juce::StringArray names;
    for (const auto& s : *read.report.getProperty ("section_list", {}).getArray())
        names.add (s.getProperty ("name", {}).toString());
    EXPECT_EQ (names.joinIntoString (", "), "Intro, Buildup, Drop, Breakdown, Buildup, Drop, Outro");
    // The lines under each built version (its plan and what sets it apart); its seed alone does not count.
    juce::StringArray versionTexts;
    for (int i = versions + 2; i < lines.size() && ! lines[i].startsWith ("  Files"); ++i)
    {
        if (! lines[i].startsWith ("          "))
            versionTexts.add ({});
        else
            versionTexts.set (versionTexts.size() - 1, versionTexts[versionTexts.size() - 1] + lines[i] + "\n");
    }
    ASSERT_GE (versionTexts.size(), 2) << versionTexts.joinIntoString ("\n");
    for (int i = 1; i < versionTexts.size(); ++i)
        EXPECT_NE (versionTexts[i], versionTexts[i - 1]) << i;

    // The render and the REAPER project are written, and named as written.
    EXPECT_TRUE (lines.contains ("    mix           " + files.render.getFullPathName()));
    EXPECT_TRUE (lines.contains ("    reaper        " + files.render.getFullPathName() + ".rpp"));
}
