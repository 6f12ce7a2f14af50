#include "export/KesReaperProject.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::TempFolder;
using Layout = KesExportLayout::Layout;

KesExportLayout::Clip clip (int track, int bar, double sourceStart, double sourceLength, float gain, const char* section)
{
    KesExportLayout::Clip c;
    c.track = track;
    c.bar = bar;
    c.startBeats = (bar - 1) * 4.0;
    c.lengthBeats = sourceLength / 2.0 * 4.0;
    c.sourceStart = sourceStart;
    c.sourceLength = sourceLength;
    c.gain = gain;
    c.section = juce::CharPointer_UTF8 (section);
    return c;
}

KesExportLayout::Track track (const juce::String& name, const juce::String& file)
{
    KesExportLayout::Track t;
    t.name = name;
    t.file = file;
    t.seconds = 16.0;
    return t;
}

// Two tracks at 120 bpm: plain clips, a tail cut short by the file's end, a printed transition clip.
Layout smallLayout()
{
    Layout layout;
    layout.ok = true;
    layout.secondsPerBar = 2.0;
    layout.tracks = { track ("Kick", "/stems/kick.wav"), track ("Pad", "/stems/pad.flac") };
    layout.markers = { { 1, "Intro" }, { 5, "Drop" } };
    auto tail = clip (0, 7, 12.0, 1.0, 0.5f, "Drop");
    tail.tail = true;
    auto fx = clip (1, 3, 0.0, 2.0, 0.8f, "");
    fx.ownFile = "/fx/pad-1.wav";
    fx.ownFileSeconds = 2.0;
    fx.ownFileSampleRate = 44100.0;
    layout.clips = { clip (0, 1, 0.0, 8.0, 1.0f, "Intro"), clip (0, 5, 8.0, 4.0, 0.5f, "Drop"), tail, fx, clip (1, 4, 3.0, 2.0, 1.0f, "") };
    layout.warnings.add ("Clip was too short to export: Bass");
    return layout;
}

const char* const kGolden =
    "<REAPER_PROJECT 0.1 \"7.0\" 0\n"
    "  TEMPO 120.000000 4 4\n"
    "  MARKER 1 0.000000 \"Intro\" 0\n"
    "  MARKER 2 8.000000 \"Drop\" 0\n"
    "  <TRACK\n"
    "    NAME \"Kick\"\n"
    "    <ITEM\n"
    "      POSITION 0.000000\n"
    "      LENGTH 8.000000\n"
    "      SOFFS 0.000000\n"
    "      VOLPAN 1.000000 0 1 -1\n"
    "      NAME \"Kick · Intro\"\n"
    "      <SOURCE WAVE\n"
    "        FILE \"/stems/kick.wav\"\n"
    "      >\n"
    "    >\n"
    "    <ITEM\n"
    "      POSITION 8.000000\n"
    "      LENGTH 4.000000\n"
    "      SOFFS 8.000000\n"
    "      VOLPAN 0.500000 0 1 -1\n"
    "      NAME \"Kick · Drop\"\n"
    "      <SOURCE WAVE\n"
    "        FILE \"/stems/kick.wav\"\n"
    "      >\n"
    "    >\n"
    "    <ITEM\n"
    "      POSITION 12.000000\n"
    "      LENGTH 1.000000\n"
    "      SOFFS 12.000000\n"
    "      VOLPAN 1.000000 0 1 -1\n"
    "      NAME \"Kick · Drop\"\n"
    "      <SOURCE WAVE\n"
    "        FILE \"/stems/kick.wav\"\n"
    "      >\n"
    "      <VOLENV\n"
    "        ACT 1 -1\n"
    "        VIS 0 1 1\n"
    "        ARM 0\n"
    "        DEFSHAPE 0 -1 -1\n"
    "        PT 0.000000 0.500000 0\n"
    "        PT 0.125000 0.439453 0\n"
    "        PT 0.250000 0.382812 0\n"
    "        PT 0.375000 0.330078 0\n"
    "        PT 0.500000 0.281250 0\n"
    "        PT 0.625000 0.236328 0\n"
    "        PT 0.750000 0.195312 0\n"
    "        PT 0.875000 0.158203 0\n"
    "        PT 1.000000 0.125000 0\n"
    "      >\n"
    "    >\n"
    "  >\n"
    "  <TRACK\n"
    "    NAME \"Pad\"\n"
    "    <ITEM\n"
    "      POSITION 4.000000\n"
    "      LENGTH 2.000000\n"
    "      SOFFS 0.000000\n"
    "      VOLPAN 0.800000 0 1 -1\n"
    "      NAME \"Pad FX\"\n"
    "      <SOURCE WAVE\n"
    "        FILE \"/fx/pad-1.wav\"\n"
    "      >\n"
    "    >\n"
    "    <ITEM\n"
    "      POSITION 6.000000\n"
    "      LENGTH 2.000000\n"
    "      SOFFS 3.000000\n"
    "      VOLPAN 1.000000 0 1 -1\n"
    "      NAME \"Pad\"\n"
    "      <SOURCE FLAC\n"
    "        FILE \"/stems/pad.flac\"\n"
    "      >\n"
    "    >\n"
    "  >\n"
    ">\n";

int countLines (const juce::String& text, const juce::String& line)
{
    int n = 0;
    for (const auto& l : juce::StringArray::fromLines (text))
        n += l == line ? 1 : 0;
    return n;
}
} // namespace

TEST (KesReaperProject, WritesTheSmallLayoutExactly)
{
    juce::StringArray warnings{ "stale" };
    EXPECT_EQ (KesReaperProject::projectText (smallLayout(), &warnings), juce::String (juce::CharPointer_UTF8 (kGolden)));
    EXPECT_EQ (warnings, juce::StringArray ("Clip was too short to export: Bass"));

    TempFolder temp;
    const auto target = temp.file ("Song.rpp");
    ASSERT_TRUE (target.replaceWithText ("old"));
    const auto report = KesReaperProject::write (smallLayout(), target);
    ASSERT_TRUE (report.ok) << report.message;
    EXPECT_TRUE (report.message.isEmpty());
    EXPECT_EQ (report.tracks, 2);
    EXPECT_EQ (report.clips, 5);
    EXPECT_EQ (report.markers, 2);
    EXPECT_EQ (report.warnings, juce::StringArray ("Clip was too short to export: Bass"));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), juce::String (juce::CharPointer_UTF8 (kGolden))); // LF only, no byte-order mark
    EXPECT_EQ (temp.folder().getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary left behind
}

TEST (KesReaperProject, QuotesEveryNameSoItStaysOneValue)
{
    struct Case
    {
        const char* name;
        const char* quoted;
    };
    const Case cases[] = {
        { "Lead", "\"Lead\"" },
        { "It's", "\"It's\"" },
        { "12\" mix", "'12\" mix'" },
        { "Say \"hi\" it's `x`", "`Say \"hi\" it's 'x'`" },
        { "two\r\nlines\n", "\"twolines\"" },
        { "", "\"\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KesReaperProject::quoted (c.name), juce::String (c.quoted)) << c.name;

    // A hostile track name cannot open a new line or element in the project.
    auto layout = smallLayout();
    layout.tracks[0].name = "Kick\"\n  >\n  <TRACK 'x' `";
    const auto text = KesReaperProject::projectText (layout);
    EXPECT_TRUE (text.contains ("    NAME `Kick\"  >  <TRACK 'x' '`\n"));
    EXPECT_EQ (countLines (text, "  <TRACK"), 2);
    EXPECT_EQ (countLines (text, "  >"), 2);
}

TEST (KesReaperProject, SourceTypesByExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        { "/a/b.wav", "WAVE" },
        { "/a/B.AIFF", "WAVE" },
        { "/a/b.aif", "WAVE" },
        { "/a/b.Flac", "FLAC" },
        { "/a/b.mp3", "MP3" },
        { "/a/b.ogg", "" },
        { "/a/wav", "" },
        { "", "" },
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ (KesReaperProject::sourceType (path), juce::String (type)) << path;
}

TEST (KesReaperProject, UnsupportedEndingGivesAnEmptyTrackButKeepsPrintedClips)
{
    auto layout = smallLayout();
    layout.tracks[0].file = "/stems/kick.ogg";
    layout.tracks[1].file = "/stems/pad.ogg";
    juce::StringArray warnings;
    const auto text = KesReaperProject::projectText (layout, &warnings);
    EXPECT_EQ (countLines (text, "    <ITEM"), 1); // only the printed transition clip of Pad
    EXPECT_TRUE (text.contains ("  <TRACK\n    NAME \"Kick\"\n  >\n"));
    EXPECT_TRUE (text.contains ("      NAME \"Pad FX\"\n      <SOURCE WAVE\n"));
    EXPECT_EQ (warnings, juce::StringArray ({ "Clip was too short to export: Bass", "Track has an unsupported audio file ending: Kick",
                                              "Track has an unsupported audio file ending: Pad" }));
}

TEST (KesReaperProject, FullBarTailHasSeventeenPoints)
{
    auto layout = smallLayout();
    layout.clips[2].sourceLength = 2.0;
    const auto text = KesReaperProject::projectText (layout);
    EXPECT_EQ (countLines (text, "        PT 0.000000 0.500000 0"), 1);
    EXPECT_EQ (countLines (text, "        PT 2.000000 0.000000 0"), 1);
    int points = 0;
    for (const auto& l : juce::StringArray::fromLines (text))
        points += l.startsWith ("        PT ") ? 1 : 0;
    EXPECT_EQ (points, 17);
}

TEST (KesReaperProject, FailuresLeaveTheTargetAlone)
{
    TempFolder temp;
    auto empty = smallLayout();
    empty.ok = false;
    const auto target = temp.file ("Song.rpp");
    ASSERT_TRUE (target.replaceWithText ("old"));
    auto report = KesReaperProject::write (empty, target);
    EXPECT_FALSE (report.ok);
    EXPECT_EQ (report.message, "There is no measured arrangement to export.");
    EXPECT_TRUE (report.warnings.isEmpty());
    EXPECT_EQ (target.loadFileAsString(), "old");

    const auto inMissingFolder = temp.file ("missing").getChildFile ("Song.rpp");
    report = KesReaperProject::write (smallLayout(), inMissingFolder);
    EXPECT_FALSE (report.ok);
    EXPECT_EQ (report.message, "Could not write " + inMissingFolder.getFullPathName());
}
