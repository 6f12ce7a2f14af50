// File, folder and track names that the project formats cannot all hold (control characters,
// U+FFFE, line breaks, every quote mark): each written project is read back by a reader other
// than the program's own, and every reference must name the intended file or be listed as left out.
#include "export/KesAbletonSet.h"
#include "export/KesDawProject.h"
#include "export/KesReaperProject.h"

#include "tests/support/SchemaCheck.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using Layout = KesExportLayout::Layout;
// Limits the wait for the exit, which starts once the output has been read to its end.
constexpr int kTimeoutMs = 60000;

// Runs a command-line tool and returns what it printed, errors included, since ChildProcess
// captures both streams by default. An exitCode of -1 means the tool did not start or did not
// finish in time.
juce::String run (const juce::StringArray& command, int& exitCode)
{
    juce::ChildProcess child;
    if (! child.start (command))
    {
        exitCode = -1;
        return {};
    }
    // The output is drained before the wait: a tool that fills the pipe would otherwise block on
    // writing and never exit.
    const auto output = child.readAllProcessOutput();
    exitCode = child.waitForProcessToFinish (kTimeoutMs) ? static_cast<int> (child.getExitCode()) : -1;
    return output;
}

// REAPER's quoting read back by hand: the first character opens the value and the line's last closes it.
juce::StringArray reaperFiles (const juce::String& text, juce::StringArray& problems)
{
    // A name with a raw line break would be cut in two by fromLines, so its FILE line would lack
    // the closing mark and land in problems instead of passing as a shorter name.
    juce::StringArray files;
    for (const auto& raw : juce::StringArray::fromLines (text))
    {
        const auto line = raw.trimStart();
        if (! line.startsWith ("FILE "))
            continue;
        const auto value = line.substring (5);
        const auto open = value[0];
        // Rejects a value that is too short, opens with no known mark, ends with another one, or
        // repeats its mark inside. For example "a"b" is a problem, while 'a"b' gives a"b.
        if (value.length() < 2 || (open != '"' && open != '\'' && open != '`') || value.getLastCharacter() != open
            || value.substring (1, value.length() - 1).containsChar (open))
            problems.add (value);
        else
            files.add (value.substring (1, value.length() - 1));
    }
    return files;
}

// Every file the set refers to, resolved from the set's folder as Live does, read by xmllint.
juce::StringArray liveFiles (const juce::File& xml, const juce::File& setFolder)
{
    const auto read = [&xml] (const juce::String& path)
    { return kestro::test::xpathString (xml, path); };
    juce::StringArray files;
    // xpathString hands back text, so counts are converted here. XPath positions start at 1, hence
    // the loop bounds.
    const int count = read ("count(//AudioClip/SampleRef/FileRef)").getIntValue();
    for (int i = 1; i <= count; ++i)
    {
        // The brackets matter: (//X)[2] is the second match in the whole document, while //X[2]
        // would be the second within its own parent.
        const auto ref = "(//AudioClip/SampleRef/FileRef)[" + juce::String (i) + "]";
        juce::StringArray parts;
        // A relative reference starts from the parts of the set's folder, and an empty Dir climbs
        // one level. From /t/projects, the steps "" and "stems" with the name Pad.wav give
        // /t/stems/Pad.wav. The leading slash survives because the first token of the folder path
        // is empty. The search hint starts from nothing, and there an empty Dir is kept as a part.
        const bool relative = read (ref + "/HasRelativePath/@Value") == "true";
        if (relative)
            parts = juce::StringArray::fromTokens (setFolder.getFullPathName(), "/", "");
        const auto list = relative ? ref + "/RelativePath/RelativePathElement" : ref + "/SearchHint/PathHint/RelativePathElement";
        const int steps = read ("count(" + list + ")").getIntValue();
        for (int j = 1; j <= steps; ++j)
        {
            const auto dir = read (list + "[" + juce::String (j) + "]/@Dir");
            if (relative && dir.isEmpty())
                parts.remove (parts.size() - 1);
            else
                parts.add (dir);
        }
        parts.add (read (ref + "/Name/@Value"));
        files.add (parts.joinIntoString ("/"));
    }
    return files;
}

// Makes the comparisons independent of writing order. Duplicates stay in the list, so a file
// referenced twice still shows up as a difference.
juce::StringArray sorted (juce::StringArray list)
{
    list.sort (false);
    return list;
}
} // namespace

TEST (HostileNames, EveryReferenceNamesItsFileOrIsListedAsLeftOut)
{
    kestro::test::TempFolder temp;
    // Expected paths are built from this result and compared as plain strings, so another spelling
    // of the same folder would fail.
    const auto root = KesAbletonSet::echterOrt (temp.folder());
    const auto stems = root.getChildFile ("stems");
    ASSERT_TRUE (stems.createDirectory());
    // The control character sits in the folder here: Bass.wav has a harmless name and must still
    // be left out of the XML formats because of its path.
    const juce::File controlFolder (root.getFullPathName() + "/Stems" + juce::String::charToString (0x02));
    ASSERT_TRUE (controlFolder.createDirectory());

    struct Stem
    {
        juce::File file;
        bool xmlHolds; // DAWproject and Live can refer to it
        bool reaperHolds;
    };
    const auto in = [] (const juce::File& folder, const juce::String& name)
    { return juce::File (folder.getFullPathName() + "/" + name); }; // joined by hand: the names are taken as they are
    // XML 1.0 cannot express U+0001, U+0002, U+FFFE or U+FFFF even as character references, but it
    // can hold tabs and line breaks that way. REAPER's text format differs: a line break would end
    // the FILE line, and a name using all three quote marks leaves none to enclose it. That makes
    // five files held and four left out for XML, six and three for REAPER.
    const std::vector<Stem> cases{
        { in (stems, "Pad.wav"), true, true },
        { in (stems, "Kick" + juce::String::charToString (0x01) + ".wav"), false, true },
        { in (stems, "Snare" + juce::String::charToString (0xFFFE) + ".wav"), false, true },
        { in (stems, "Hat" + juce::String::charToString (0xFFFF) + ".wav"), false, true },
        { in (stems, "Line\nBreak.wav"), true, false },
        { in (stems, "Tab\tand\rreturn.wav"), true, false },
        { in (stems, "Quotes \"'`.wav"), true, false },
        { in (stems, "Amp & <Lt> 'x'.wav"), true, true },
        { in (controlFolder, "Bass.wav"), false, true },
    };

    Layout layout;
    layout.ok = true;
    layout.secondsPerBar = 2.0;
    // Markers and sections carry bad characters too, but they are no files: the XML must stay
    // well-formed without an extra omission or warning for them.
    layout.markers = { { 1, "Intro" + juce::String::charToString (0x07) }, { 2, "Drop" + juce::String::charToString (0xFFFE) } };
    for (const auto& stem : cases)
    {
        ASSERT_TRUE (stem.file.replaceWithText ("x")) << stem.file.getFullPathName();
        KesExportLayout::Clip clip;
        // Taken before the track is pushed, so the size is the index that the track is about to
        // get.
        clip.track = static_cast<int> (layout.tracks.size());
        clip.bar = 1;
        clip.lengthBeats = 4.0;
        clip.sourceLength = 2.0;
        clip.section = "intro" + juce::String::charToString (0x1b);
        layout.clips.push_back (clip);
        layout.tracks.push_back ({ stem.file.getFileNameWithoutExtension(), stem.file.getFullPathName(), 10.0, 44100.0, 2 });
    }
    juce::StringArray all, xmlHeld, xmlLeftOut, reaperHeld, reaperLeftOut;
    for (const auto& stem : cases)
    {
        all.add (stem.file.getFullPathName());
        (stem.xmlHolds ? xmlHeld : xmlLeftOut).add (stem.file.getFullPathName());
        (stem.reaperHolds ? reaperHeld : reaperLeftOut).add (stem.file.getFullPathName());
    }
    const auto out = root.getChildFile ("projects");
    ASSERT_TRUE (out.createDirectory());
    int exitCode = 0;

    {
        SCOPED_TRACE ("REAPER");
        const auto target = out.getChildFile ("Song.rpp");
        const auto report = KesReaperProject::write (layout, target);
        ASSERT_TRUE (report.ok) << report.message;
        juce::StringArray problems;
        // This call also fills problems, so it has to come before the check on them.
        EXPECT_EQ (sorted (reaperFiles (target.loadFileAsString(), problems)), sorted (reaperHeld));
        EXPECT_EQ (problems, juce::StringArray());
        EXPECT_EQ (sorted (report.omittedFiles), sorted (reaperLeftOut));
        EXPECT_EQ (report.clips, reaperHeld.size());
        // One warning for one omitted file: the count would also expose a warning about a file
        // that was kept.
        EXPECT_EQ (report.warnings.size(), reaperLeftOut.size()) << report.warnings.joinIntoString ("\n");
    }
    {
        SCOPED_TRACE ("DAWproject");
        const auto target = out.getChildFile ("Song.dawproject");
        const auto report = KesDawProject::write (layout, "Song" + juce::String::charToString (0x03), target);
        ASSERT_TRUE (report.ok) << report.message;
        const auto xml = temp.file ("project.xml");
        for (const char* entry : { "project.xml", "metadata.xml" })
        {
            const auto text = run ({ "unzip", "-p", target.getFullPathName(), entry }, exitCode);
            ASSERT_EQ (exitCode, 0) << entry;
            ASSERT_TRUE (xml.replaceWithText (text));
            // With --noout the tool prints no document, and its exit code alone tells whether the
            // XML parsed.
            run ({ "xmllint", "--noout", xml.getFullPathName() }, exitCode);
            EXPECT_EQ (exitCode, 0) << entry << " is well-formed XML";
        }
        // The loop reuses one temporary file and ends on metadata.xml, so project.xml is unpacked
        // again before it is queried.
        ASSERT_TRUE (xml.replaceWithText (run ({ "unzip", "-p", target.getFullPathName(), "project.xml" }, exitCode)));
        juce::StringArray files;
        const int count = kestro::test::xpathString (xml, "count(//File)").getIntValue();
        for (int i = 1; i <= count; ++i)
            files.add (kestro::test::xpathString (xml, "(//File)[" + juce::String (i) + "]/@path"));
        EXPECT_EQ (sorted (files), sorted (xmlHeld));
        EXPECT_EQ (sorted (report.omittedFiles), sorted (xmlLeftOut));
        EXPECT_EQ (report.clips, xmlHeld.size());
        EXPECT_EQ (report.warnings.size(), xmlLeftOut.size()) << report.warnings.joinIntoString ("\n");
    }
    {
        SCOPED_TRACE ("Live");
        const auto target = out.getChildFile ("Song.als");
        const auto report = KesAbletonSet::write (layout, target);
        ASSERT_TRUE (report.ok) << report.message;
        const auto xml = temp.file ("set.xml");
        // The set is gzip-compressed XML. The exit code of gzip has to be checked before xmllint
        // overwrites it.
        ASSERT_TRUE (xml.replaceWithText (run ({ "gzip", "-dc", target.getFullPathName() }, exitCode)));
        ASSERT_EQ (exitCode, 0);
        run ({ "xmllint", "--noout", xml.getFullPathName() }, exitCode);
        EXPECT_EQ (exitCode, 0) << "the set is well-formed XML";
        // Relative steps are resolved from the folder of Song.als, not from the temporary folder
        // that holds the unpacked XML.
        EXPECT_EQ (sorted (liveFiles (xml, out)), sorted (xmlHeld));
        EXPECT_EQ (sorted (report.omittedFiles), sorted (xmlLeftOut));
        EXPECT_EQ (report.clips, xmlHeld.size());
        EXPECT_EQ (report.warnings.size(), xmlLeftOut.size()) << report.warnings.joinIntoString ("\n");
    }
    // Leaving a file out of a project must not remove or rename it on disk.
    for (const auto& file : all)
        EXPECT_TRUE (juce::File (file).existsAsFile()) << file;
}
