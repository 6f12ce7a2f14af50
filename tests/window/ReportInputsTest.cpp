// Report mode and the files it reads: the report never lands on a stem (however the path names it)
// nor on the render; a song folder whose path is not UTF-8 is refused by name instead of analysed
// as another folder; what a killed report run leaves goes at the next start; and the start's usage
// faults. The real program, run headless on synthetic stems.
#include "tests/window/KestrovaProcess.h"

#include "pipeline/KesLeftovers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using kestro::test::Display;
using kestro::test::TempFolder;

constexpr int kBars = 32;
constexpr int kStems = 4; // the synthetic song's four stems

juce::var readReport (const juce::File& file)
{
    return juce::JSON::parse (file.loadFileAsString());
}

juce::String shellQuoted (const juce::String& text)
{
    // A single quote cannot be escaped inside single quotes, so each one closes the quoted part,
    // adds an escaped quote and opens the next part: it's becomes 'it'\''s'.
    return "'" + text.replace ("'", "'\\''") + "'";
}
} // namespace

// Seven command lines, each naming as its report a file the run reads or the render writes. For
// each, the run must end with status 1, log the refusal, and leave the first stem's bytes and the
// render's place untouched.
TEST (ReportInputs, AReportOntoAFileTheRunReadsIsRefusedAndTheFileStaysAsItWas)
{
    TempFolder folder;
    const auto song = folder.file ("Song");
    ASSERT_TRUE (kestro::test::writeSongStems (song, kBars, kStems));
    const auto stems = song.findChildFiles (juce::File::findFiles, false, "*.wav");
    ASSERT_EQ (stems.size(), kStems);
    const auto stem = stems.getFirst();
    juce::MemoryBlock before;
    ASSERT_TRUE (stem.loadFileAsData (before));

    const auto links = folder.file ("links");
    ASSERT_TRUE (links.createDirectory());
    const auto symbolic = links.getChildFile ("link.wav");
    ASSERT_EQ (::symlink (stem.getFullPathName().toRawUTF8(), symbolic.getFullPathName().toRawUTF8()), 0);
    const auto hard = links.getChildFile ("hard.wav");
    // A hard link is a second name for the same file with nothing to resolve, so comparing
    // resolved paths cannot recognise it; the file's identity has to be compared.
    ASSERT_EQ (::link (stem.getFullPathName().toRawUTF8(), hard.getFullPathName().toRawUTF8()), 0);
    // The folder has to exist, or the path through "sub/.." below would not lead to the stem on
    // the file system.
    ASSERT_TRUE (song.getChildFile ("sub").createDirectory());
    // Kept as plain text so that the ".." reaches the command line as written instead of being
    // resolved by the test.
    const auto dotted = song.getFullPathName() + "/sub/../" + stem.getFileName();
    const auto render = folder.file ("out/mix.wav").getFullPathName();

    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        const char* reason;
    };
    // The first five cases aim at an input under different names. The last two aim at the render's
    // output: the mix itself, and the project file written beside it as mix.wav.rpp.
    const std::vector<Case> cases{
        { "the stem itself", { song.getFullPathName(), "--report", stem.getFullPathName() }, "is one of the files being read" },
        { "a link to the stem", { song.getFullPathName(), "--report", symbolic.getFullPathName() }, "is one of the files being read" },
        { "a hard link to the stem", { song.getFullPathName(), "--report", hard.getFullPathName() }, "is one of the files being read" },
        { "the stem through ..", { song.getFullPathName(), "--report", dotted }, "is one of the files being read" },
        { "the single file loaded", { stem.getFullPathName(), "--report", stem.getFullPathName() }, "is one of the files being read" },
        { "the render", { song.getFullPathName(), "--report", render, "--render", render }, "is also the render's target" },
        { "the project beside the render", { song.getFullPathName(), "--report", render + ".rpp", "--render", render }, "is also the render's target" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto run = kestro::test::runKestrova (c.arguments, folder.file ("home"), Display::none, 120000);
        ASSERT_TRUE (run.finished) << run.output;
        EXPECT_EQ (run.exitCode, 1) << run.output;
        EXPECT_TRUE (run.output.contains ("Kestrova: no report written: ")) << run.output;
        EXPECT_TRUE (run.output.contains (c.reason)) << run.output;
        EXPECT_TRUE (run.log.contains ("Report | refused | ")) << run.log;
        EXPECT_FALSE (run.log.contains ("Report | written"));
        EXPECT_FALSE (run.log.contains ("Render | ok"));
        EXPECT_TRUE (run.log.trimEnd().endsWith ("Exit | shut down cleanly"));
        // Read again inside the loop, so that damage is reported under the name of the case that
        // caused it.
        juce::MemoryBlock after;
        ASSERT_TRUE (stem.loadFileAsData (after));
        EXPECT_TRUE (after == before) << "the stem is left as it was";
        EXPECT_FALSE (juce::File (render).exists());
    }
    // Writing a temporary file and renaming it over the link would leave the stem intact but turn
    // the link into a regular file, so the link itself is checked too.
    EXPECT_TRUE (symbolic.isSymbolicLink());
    EXPECT_EQ (song.findChildFiles (juce::File::findFiles, false, "*.wav").size(), kStems) << "nothing new beside the stems";
}

TEST (ReportInputs, ASongPathThatIsNotUtf8IsRefusedByNameNotAnalysedAsAnotherFolder)
{
    TempFolder folder;
    // As old Latin-1 archives unpack: the folder, or a folder above it, named in single bytes.
    struct Case
    {
        const char* name;
        const char* made; // the byte path below the temporary folder that holds the stems
        const char* given; // the same path in the shell's printf notation
    };
    // Both notations give the same byte: hexadecimal fc is octal 374, and c4 is 304. The first is
    // used for the system calls, the second for the shell's printf.
    const std::vector<Case> cases{
        { "a Latin-1 folder", "M\xfcller Stems", "M\\374ller Stems" },
        { "a Latin-1 parent", "\xc4rger/Song", "\\304rger/Song" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The stems are written under a plain name first and renamed afterwards, since a
        // juce::String holds Unicode text and cannot carry a lone Latin-1 byte as a path.
        const auto plain = folder.file ("plain");
        ASSERT_TRUE (kestro::test::writeSongStems (plain, kBars, kStems));
        const std::string base = folder.folder().getFullPathName().toStdString() + "/";
        const std::string target = base + c.made;
        // Only the second case has a slash: its parent folder must be made before the rename,
        // which does not create folders.
        if (const auto slash = std::string (c.made).find ('/'); slash != std::string::npos)
        {
            ASSERT_EQ (::mkdir ((base + std::string (c.made).substr (0, slash)).c_str(), 0755), 0);
        }
        // The rename also frees the name "plain" for the next case.
        ASSERT_EQ (::rename (plain.getFullPathName().toRawUTF8(), target.c_str()), 0);

        const auto report = folder.file (juce::String (c.name).replace (" ", "-") + ".json");
        // The command stays ASCII: printf turns the octal escape into the byte, and the double
        // quotes keep a space in the result from splitting the argument. The temporary folder's
        // path passes through printf as well, so it must hold no percent sign or backslash. With
        // exec the program takes the shell's place.
        const juce::String command = "exec '" KESTROVA_EXECUTABLE "' \"$(printf " + shellQuoted (folder.folder().getFullPathName() + "/" + c.given)
                                     + ")\" --report " + shellQuoted (report.getFullPathName()) + " --render "
                                     + shellQuoted (folder.file ("mix.wav").getFullPathName());
        const auto run = kestro::test::runKestrova ({ "sh", "-c", command }, folder.file ("home"), Display::none, 120000, {}, false);
        ASSERT_TRUE (run.finished) << run.output;
        EXPECT_EQ (run.exitCode, 0) << "a load that cannot start still ends in its report " << run.output;
        const auto parsed = readReport (report);
        EXPECT_FALSE ((bool) parsed["ok"]);
        EXPECT_TRUE (parsed["error"].toString().contains ("is not valid UTF-8")) << parsed["error"].toString();
        EXPECT_EQ ((int) parsed["tracks"], 0);
        EXPECT_FALSE ((bool) parsed["proposal_built"]);
        EXPECT_TRUE (run.log.contains ("Load | refused | The path ")) << run.log;
        EXPECT_FALSE (folder.file ("mix.wav").exists()) << "nothing is rendered from a folder that was not read";
        EXPECT_TRUE (run.log.trimEnd().endsWith ("Exit | shut down cleanly"));
    }
}

TEST (ReportInputs, WhatAKilledReportRunLeftGoesAtTheNextStart)
{
    TempFolder folder;
    const auto song = folder.file ("Song");
    ASSERT_TRUE (kestro::test::writeSongStems (song, kBars, kStems));
    const auto home = folder.file ("home");
    const auto out = folder.file ("out");
    ASSERT_TRUE (out.createDirectory());
    const auto report = out.getChildFile ("report.json");
    // The report's temporary file as a write cut off by the kill leaves it, and one of a package's staging folders.
    const auto temporary = out.getChildFile ("report.json.4f2a91c0be17.part");
    // The middle part "mine" is what sets this file apart from the temporary one, whose name has
    // twelve hexadecimal digits there.
    const auto unrelated = out.getChildFile ("report.json.mine.part");
    ASSERT_TRUE (unrelated.replaceWithText ("the user's own"));

    // A report run killed while it works: the log shows the load under way, then SIGKILL.
    juce::ChildProcess process;
    const auto logFile = kestro::test::dataFolderIn (home).getChildFile ("logs/kestrova.log");
    // Started directly, not through the helper, because the test needs the process handle to kill
    // it. env removes DISPLAY and sets the home folder and the silent audio device for this
    // process alone.
    const juce::StringArray command{ "env", "-u", "DISPLAY", "HOME=" + home.getFullPathName(), "KESTRO_AUDIO_DEVICE=null", KESTROVA_EXECUTABLE,
                                     song.getFullPathName(), "--report", report.getFullPathName() };
    ASSERT_TRUE (process.start (command));
    // The wait below ends when the load is logged, when a minute has passed or when the process
    // has ended. The later check for a running process catches the last of these.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (! logFile.loadFileAsString().contains ("Load |") && juce::Time::getMillisecondCounter() < deadline && process.isRunning())
        juce::Thread::sleep (5);
    // Written while the run is under way, so that its own start cannot be what removes the file;
    // the removal has to come from the next start.
    ASSERT_TRUE (temporary.replaceWithText ("{\"cut\": "));
    ASSERT_TRUE (process.isRunning()) << "the run ended before it could be killed";
    ASSERT_TRUE (process.kill());
    (void) process.waitForProcessToFinish (10000);
    ASSERT_TRUE (temporary.existsAsFile());

    // The next start, another report run.
    const auto run = kestro::test::runKestrova ({ song.getFullPathName(), "--report", out.getChildFile ("next.json").getFullPathName() }, home,
                                                Display::none, 120000);
    ASSERT_TRUE (run.finished) << run.output;
    EXPECT_EQ (run.exitCode, 0) << run.output;
    // The second run reports to next.json, so the file cannot have gone through a new write of
    // report.json.
    EXPECT_FALSE (temporary.exists()) << run.log;
    EXPECT_TRUE (unrelated.existsAsFile()) << "a file not named as the writer names its temporary file stays";
    EXPECT_TRUE (run.log.contains ("Start | removed an unfinished file | " + temporary.getFullPathName())) << run.log;
}

TEST (ReportInputs, UsageFaultsAndPathsNamedLikeOptionsOrHome)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("--report"), kBars, kStems));
    // Joined by hand: the framework takes a "~" in front for the home folder.
    ASSERT_TRUE (kestro::test::writeSongStems (juce::File (folder.folder().getFullPathName() + "/~"), kBars, kStems));
    // The arguments are pasted into the command as they are, so a caller adds whatever shell
    // quoting they need; '~' is passed in quotes to keep the shell from expanding it.
    const auto inFolder = [&folder] (const juce::String& arguments)
    { return juce::StringArray{ "sh", "-c", "cd " + shellQuoted (folder.folder().getFullPathName()) + " && exec '" KESTROVA_EXECUTABLE "' " + arguments }; };

    // An option that needs a path and has none: the usage line, status 1, in any display state.
    for (const auto& arguments : { juce::String ("--report"), juce::String ("./--report --report") })
    {
        SCOPED_TRACE (arguments);
        const auto run = kestro::test::runKestrova (inFolder (arguments), folder.file ("home"), Display::none, 30000, {}, false);
        ASSERT_TRUE (run.finished) << run.output;
        EXPECT_EQ (run.exitCode, 1);
        // In the second case the first --report is a folder, because of the "./" before it, and
        // the last one is the option that lacks its path.
        EXPECT_TRUE (run.output.contains ("Kestrova: --report needs a path after it.")) << run.output;
        EXPECT_TRUE (run.output.contains ("Usage: kestrova")) << run.output;
        // The run has no display either, so this shows that the usage fault is found before the
        // display is looked for.
        EXPECT_FALSE (run.output.contains ("no display")) << run.output;
    }

    // The folders named "--report" and "~", given as ./--report and a quoted ~, are loaded as folders.
    for (const auto& name : { juce::String ("./--report"), juce::String ("'~'") })
    {
        SCOPED_TRACE (name);
        // Both names report to the same file. It is deleted first, so a run that writes nothing
        // cannot pass on the report of the one before.
        const auto report = folder.file ("r.json");
        (void) report.deleteFile();
        const auto run = kestro::test::runKestrova (inFolder (name + " --report r.json"), folder.file ("home"), Display::none, 120000, {}, false);
        ASSERT_TRUE (run.finished) << run.output;
        EXPECT_EQ (run.exitCode, 0) << run.output;
        const auto parsed = readReport (report);
        EXPECT_TRUE ((bool) parsed["ok"]) << parsed["error"].toString();
        EXPECT_EQ ((int) parsed["tracks"], kStems);
    }
}
