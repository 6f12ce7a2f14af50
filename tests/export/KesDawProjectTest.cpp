/*
 * Writes song layouts as .dawproject archives and compares what comes back with exact strings,
 * parsed XML and the format's schemas. handBuilt supplies a layout with a capped gain, tails and a
 * printed clip; most tests change a copy of it, while the smallest cases start from an empty
 * layout. KesDawProject::write produces the archive that readArchive opens again, and projectXml
 * gives the project text without a file. Names and paths full of special characters are sent
 * through the same route to see that they return whole. Failed writes are checked for leaving an
 * existing target as it was.
 */
#include "export/KesDawProject.h"

#include "tests/support/SchemaCheck.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using kestro::test::schemaErrors;
using Clip = KesExportLayout::Clip;

// Two tracks at 128 BPM: Bass has a clip at gain 0.5, one at gain 3 running past its file's end and a tail;
// Pad has one printed transition clip with its own file. Two markers.
KesExportLayout::Layout handBuilt()
{
    KesExportLayout::Layout layout;
    layout.ok = true;
    // A bar lasts 1.875 s; the writer turns this back into 240 / 1.875 = 128 BPM.
    layout.secondsPerBar = 240.0 / 128.0;
    layout.tracks = { { "Bass", "/song/Bass.wav", 60.0, 44100.0, 1 }, { "Pad", "/song/Pad.wav", 90.0, 48000.5, 2 } };

    Clip first;
    first.track = 0;
    first.bar = 1;
    first.startBeats = 0.0;
    first.lengthBeats = 16.0;
    first.sourceStart = 1.0;
    first.sourceLength = 7.5;
    first.gain = 0.5f;
    first.section = "Intro";

    Clip second = first;
    // Bars count from 1 and have four beats, so bar 5 starts at (5 - 1) * 4 = 16 beats. Both
    // fields are set by hand and have to agree.
    second.bar = 5;
    second.startBeats = 16.0;
    second.sourceStart = 55.0;
    second.sourceLength = 7.5; // would run to 62.5 s, past the 60 s file
    second.gain = 3.0f;
    second.section = "Drop";

    Clip tail = second;
    tail.tail = true;
    // A gain unlike that of the other clips, so a tail that slipped into the volume points would
    // be noticed.
    tail.gain = 0.25f;

    // The gain stays at its default of 1, so Pad needs no volume points. Its four beats are one
    // bar, which is the 1.875 s of sourceLength.
    Clip print;
    print.track = 1;
    print.bar = 5;
    print.startBeats = 16.0;
    print.lengthBeats = 4.0;
    print.sourceStart = 0.0;
    print.sourceLength = 1.875;
    print.section = "Drop";
    print.ownFile = "/song/Kestrova FX/Song/Pad 5.wav";
    print.ownFileSeconds = 1.875;
    print.ownFileSampleRate = 44100.0;

    // The tail is in the list twice, before and after the printed clip. Of the five entries three
    // count as clips, and the warning about tails still names Bass once.
    layout.clips = { first, second, tail, print, tail };
    layout.markers = { { 1, "Intro" }, { 5, "Drop" } };
    layout.warnings = { "Clip was too short to export: Pad" };
    return layout;
}

// Holds each document parsed and as text, because the schema check and the comparisons of exact
// lines need the text. A pointer is null if the archive or its XML could not be read.
struct Archive
{
    std::unique_ptr<juce::XmlElement> project;
    std::unique_ptr<juce::XmlElement> metadata;
    juce::String projectText;
    juce::String metadataText;
};

// Uses EXPECT because the ASSERT macros only work in functions that return void. With a wrong
// number of entries it returns null pointers, and the callers stop at their own ASSERT_NE.
Archive readArchive (const juce::File& file)
{
    Archive archive;
    juce::ZipFile zip (file);
    EXPECT_EQ (zip.getNumEntries(), 2);
    if (zip.getNumEntries() != 2)
        return archive;
    EXPECT_EQ (zip.getEntry (0)->filename, "project.xml");
    EXPECT_EQ (zip.getEntry (1)->filename, "metadata.xml");
    const auto read = [&] (int index)
    {
        // The caller owns the stream that createStreamForEntry returns. If it is null the text
        // stays empty, which then fails to parse and leaves a null document.
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
        return in != nullptr ? in->readEntireStreamAsString() : juce::String();
    };
    archive.projectText = read (0);
    archive.metadataText = read (1);
    archive.project = juce::XmlDocument::parse (archive.projectText);
    archive.metadata = juce::XmlDocument::parse (archive.metadataText);
    return archive;
}

TEST (KesDawProject, WritesAValidArchiveThatReadsBack)
{
    kestro::test::TempFolder temp;
    const auto target = temp.file ("Song.dawproject");
    const auto report = KesDawProject::write (handBuilt(), "Song", target);
    ASSERT_TRUE (report.ok) << report.message;
    EXPECT_EQ (report.message, "");
    EXPECT_EQ (report.tracks, 2);
    EXPECT_EQ (report.clips, 3);
    EXPECT_EQ (report.markers, 2);
    // The layout's own warnings come first and the one about tails is added behind them. TRACK is
    // replaced after the translation, so the lookup sees the sentence without a name.
    EXPECT_EQ (report.warnings, juce::StringArray ("Clip was too short to export: Pad", juce::translate ("Tail bars were not included for: TRACK").replace ("TRACK", "Bass")));
    EXPECT_EQ (temp.folder().getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary file left

    const auto archive = readArchive (target);
    ASSERT_NE (archive.project, nullptr);
    ASSERT_NE (archive.metadata, nullptr);
    EXPECT_EQ (schemaErrors (archive.projectText, "Project.xsd", temp), "");
    EXPECT_EQ (schemaErrors (archive.metadataText, "MetaData.xsd", temp), "");
    EXPECT_TRUE (archive.projectText.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project version=\"1.0\">\n"));
    EXPECT_TRUE (archive.projectText.endsWith ("</Project>\n"));
    EXPECT_EQ (archive.metadataText, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MetaData>\n  <Title>Song</Title>\n"
                                     "  <Comment>Built by Kestrova.</Comment>\n</MetaData>\n");

    const auto& project = *archive.project;
    EXPECT_TRUE (archive.projectText.contains ("\n    <Tempo unit=\"bpm\" value=\"128.000000\" min=\"20\" max=\"999\"/>\n"));
    EXPECT_EQ (project.getChildByName ("Transport")->getChildByName ("TimeSignature")->getStringAttribute ("numerator"), "4");

    const auto* structure = project.getChildByName ("Structure");
    // Two tracks and the master channel, which comes last.
    ASSERT_EQ (structure->getNumChildElements(), 3);
    EXPECT_EQ (structure->getChildElement (0)->getStringAttribute ("name"), "Bass");
    EXPECT_EQ (structure->getChildElement (0)->getChildByName ("Channel")->getStringAttribute ("audioChannels"), "1");
    EXPECT_EQ (structure->getChildElement (1)->getStringAttribute ("id"), "t1");
    EXPECT_EQ (structure->getChildElement (2)->getStringAttribute ("id"), "cmaster");

    const auto* lanes = project.getChildByName ("Arrangement")->getChildByName ("Lanes");
    ASSERT_EQ (lanes->getNumChildElements(), 3); // clips0, pts0, clips1: Pad's gains are all 1
    const auto* bassClips = lanes->getChildElement (0);
    ASSERT_EQ (bassClips->getNumChildElements(), 2); // the tail is left out
    const auto* outer = bassClips->getChildElement (1);
    EXPECT_EQ (outer->getStringAttribute ("name"), juce::String::fromUTF8 ("Bass · Drop"));
    EXPECT_EQ (outer->getStringAttribute ("time"), "16.000000");
    // The outer clip places the sound on the timeline in beats; the inner one selects the part of
    // the file in seconds.
    const auto* inner = outer->getChildByName ("Clips")->getChildByName ("Clip");
    EXPECT_EQ (inner->getStringAttribute ("playStart"), "55.000000");
    EXPECT_EQ (inner->getStringAttribute ("playStop"), "60.000000"); // stops at the file's end
    // Audio ids are built from the track index and the clip's index within that track.
    EXPECT_EQ (inner->getChildByName ("Audio")->getStringAttribute ("id"), "a0_1");

    const auto* points = lanes->getChildElement (1);
    EXPECT_EQ (points->getTagName(), "Points");
    // v0 is the id of the first track's Volume element, which ties these points to that fader.
    EXPECT_EQ (points->getChildByName ("Target")->getStringAttribute ("parameter"), "v0");
    // The Target is child 0, followed by one point for each of the two Bass clips, so the points
    // start at index 1.
    ASSERT_EQ (points->getNumChildElements(), 3);
    EXPECT_EQ (points->getChildElement (1)->getStringAttribute ("value"), "0.500000");
    // 2 is the max that the Volume element declares.
    EXPECT_EQ (points->getChildElement (2)->getStringAttribute ("value"), "2.000000"); // gain 3 capped

    // Index 2, because the points of Bass stand between the two clip lanes.
    const auto* printed = lanes->getChildElement (2)->getChildElement (0);
    EXPECT_EQ (printed->getStringAttribute ("name"), juce::String::fromUTF8 ("Pad · Drop FX"));
    const auto* audio = printed->getChildByName ("Clips")->getChildByName ("Clip")->getChildByName ("Audio");
    EXPECT_EQ (audio->getStringAttribute ("channels"), "2");
    // Taken from the printed file at 44100 Hz, not from the Pad stem with its 48000.5 Hz.
    EXPECT_EQ (audio->getStringAttribute ("sampleRate"), "44100");
    EXPECT_EQ (audio->getChildByName ("File")->getStringAttribute ("path"), "/song/Kestrova FX/Song/Pad 5.wav");
    // The printed clip is fourth in the layout but first on its track, so its second number is 0.
    EXPECT_EQ (audio->getStringAttribute ("id"), "a1_0");

    const auto* markers = project.getChildByName ("Arrangement")->getChildByName ("Markers");
    ASSERT_EQ (markers->getNumChildElements(), 2);
    EXPECT_EQ (markers->getChildElement (1)->getStringAttribute ("time"), "16.000000");
    EXPECT_EQ (markers->getChildElement (1)->getStringAttribute ("name"), "Drop");
}

TEST (KesDawProject, LayoutWithoutTracksHasOnlyTheMasterAndEmptyLanes)
{
    kestro::test::TempFolder temp;
    KesExportLayout::Layout layout;
    layout.ok = true;
    layout.secondsPerBar = 2.0;
    const auto text = KesDawProject::projectXml (layout);
    EXPECT_EQ (schemaErrors (text, "Project.xsd", temp), "");
    // One wrong attribute value has to produce an error. Without this line a schema check that
    // returned an empty string for everything would go unnoticed.
    EXPECT_NE (schemaErrors (text.replace ("timeUnit=\"beats\"", "timeUnit=\"bars\""), "Project.xsd", temp), ""); // the check is live
    EXPECT_TRUE (text.contains ("\n    <Lanes timeUnit=\"beats\" id=\"lanes\"/>\n"));
    // Without markers the whole Markers element is left out, whereas the empty Lanes element
    // stays.
    EXPECT_FALSE (text.contains ("<Markers"));
    EXPECT_FALSE (text.contains ("<Clip"));
    EXPECT_TRUE (text.contains ("\n    <Channel id=\"cmaster\" name=\"Master\" role=\"master\" audioChannels=\"2\">\n"));

    // The track still gets its own lane, an empty Clips element that refers to t0.
    layout.tracks = { { "Silent", "/song/Silent.wav", 10.0, 44100.0, 2 } }; // a track without clips
    const auto oneTrack = KesDawProject::projectXml (layout);
    EXPECT_EQ (schemaErrors (oneTrack, "Project.xsd", temp), "");
    EXPECT_TRUE (oneTrack.contains ("\n      <Clips track=\"t0\" id=\"clips0\"/>\n"));
}

TEST (KesDawProject, HostileNamesGiveValidXml)
{
    // Tab, line feed and carriage return become character references, because an XML parser turns
    // the bare characters into spaces inside an attribute. The other controls, here 0x01 and 0x1f,
    // are not allowed in XML 1.0 in any form and are dropped.
    EXPECT_EQ (KesDawProject::xmlText (juce::String::fromUTF8 ("a&b<c>\"d'\te\x01\x1f\n\r")), "a&amp;b&lt;c&gt;&quot;d&apos;&#9;e&#10;&#13;");
    // Text that already looks like an entity is escaped again; otherwise a name containing "&amp;"
    // would read back as "&".
    EXPECT_EQ (KesDawProject::xmlText ("&amp;"), "&amp;amp;");
    EXPECT_EQ (KesDawProject::xmlText (juce::String::fromUTF8 ("K\xc3\xb6rper \xe2\x82\xac")), juce::String::fromUTF8 ("K\xc3\xb6rper \xe2\x82\xac"));

    kestro::test::TempFolder temp;
    // Used as title, track name, section and marker name, so it passes through element text as
    // well as attributes. The escape character goes, but the "]0;" behind it is ordinary text and
    // stays.
    const juce::String hostile = juce::String::fromUTF8 ("\"Kick\" <&> 'x'\x02\x1b]0;\x07\tend");
    auto layout = handBuilt();
    layout.tracks[0].name = hostile;
    layout.tracks[1].file = "/song/<&>\"'\x01.wav";
    layout.clips[0].section = hostile;
    layout.markers[0].name = hostile;
    const auto target = temp.file ("Hostile.dawproject");
    const auto report = KesDawProject::write (layout, hostile, target);
    ASSERT_TRUE (report.ok) << report.message;

    const auto archive = readArchive (target);
    ASSERT_NE (archive.project, nullptr);
    ASSERT_NE (archive.metadata, nullptr);
    EXPECT_EQ (schemaErrors (archive.projectText, "Project.xsd", temp), "");
    EXPECT_EQ (schemaErrors (archive.metadataText, "MetaData.xsd", temp), "");

    // The controls are gone and the tab is kept.
    const juce::String clean = "\"Kick\" <&> 'x']0;\tend";
    EXPECT_EQ (archive.metadata->getChildByName ("Title")->getAllSubText(), clean);
    EXPECT_EQ (archive.project->getChildByName ("Structure")->getChildElement (0)->getStringAttribute ("name"), clean);
    EXPECT_EQ (archive.project->getChildByName ("Arrangement")->getChildByName ("Markers")->getChildElement (0)->getStringAttribute ("name"),
               clean);
}

TEST (KesDawProject, FailuresLeaveTheTargetAlone)
{
    kestro::test::TempFolder temp;
    const auto target = temp.file ("Song.dawproject");
    ASSERT_TRUE (target.replaceWithText ("old"));

    // Tracks and clips are still there; the ok flag alone makes the writer refuse.
    auto empty = handBuilt();
    empty.ok = false;
    auto report = KesDawProject::write (empty, "Song", target);
    EXPECT_FALSE (report.ok);
    EXPECT_EQ (report.message, "There is no measured arrangement to export.");
    // The layout carries a warning, but a refused write does not pass it on.
    EXPECT_TRUE (report.warnings.isEmpty());
    EXPECT_EQ (KesDawProject::projectXml (empty), "");
    EXPECT_EQ (target.loadFileAsString(), "old");

    // The writer does not create a missing folder. It reports the file and the folder by full path
    // and leaves the counts at 0.
    const auto missing = temp.file ("no such folder").getChildFile ("Song.dawproject");
    report = KesDawProject::write (handBuilt(), "Song", missing);
    EXPECT_FALSE (report.ok);
    EXPECT_EQ (report.message, "Could not write " + missing.getFullPathName() + "\nThe folder " + missing.getParentDirectory().getFullPathName() + " does not exist.");
    EXPECT_EQ (report.tracks, 0);

    report = KesDawProject::write (handBuilt(), "Song", target);
    ASSERT_TRUE (report.ok) << report.message;
    EXPECT_NE (target.loadFileAsString(), "old");
    // Counted after two failed writes and one that replaced the old file, so none of them may
    // leave a temporary file behind.
    EXPECT_EQ (temp.folder().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (KesDawProject, GainsWithinFloatRoundingOfOneWriteNoPoints)
{
    auto layout = handBuilt();
    // The next float above 1, about 1.00000012. An exact comparison with 1 would write points for
    // it.
    layout.clips[0].gain = std::nextafter (1.0f, 2.0f);
    layout.clips[1].gain = 1.0f;
    // The two tails of Bass still have gain 0.25 here, so this also shows that tails do not count
    // when the need for points is decided.
    EXPECT_FALSE (KesDawProject::projectXml (layout).contains ("<Points"));
    // A single clip at 0.999 is far enough from 1 to bring the points back.
    layout.clips[1].gain = 0.999f;
    EXPECT_TRUE (KesDawProject::projectXml (layout).contains ("<Points unit=\"linear\" timeUnit=\"beats\" id=\"pts0\">"));
}

TEST (KesDawProject, OneClipProjectIsWrittenLineByLine)
{
    KesExportLayout::Layout layout;
    layout.ok = true;
    layout.secondsPerBar = 2.0;
    layout.tracks = { { "Kick", "/song/Kick.wav", 30.0, 48000.0, 2 } };
    Clip clip;
    // With no section set, the clip is named "Kick" alone, without a dot or a second part.
    clip.startBeats = 4.0;
    clip.lengthBeats = 8.0;
    clip.sourceStart = 2.5;
    clip.sourceLength = 4.0;
    layout.clips = { clip };
    // Bar 3 starts at (3 - 1) * 4 = 8 beats.
    layout.markers = { { 3, "Drop" } };

    // Fixes order, indentation and number format, so a deliberate change to the writer has to be
    // repeated here. Computed values have six decimals: the tempo is 240 / 2 = 120.000000 and
    // playStop is 2.5 + 4 = 6.500000. Constants such as the volume range are written short.
    const juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<Project version=\"1.0\">\n"
                                  "  <Application name=\"Kestrova\" version=\"1.0\"/>\n"
                                  "  <Transport>\n"
                                  "    <Tempo unit=\"bpm\" value=\"120.000000\" min=\"20\" max=\"999\"/>\n"
                                  "    <TimeSignature numerator=\"4\" denominator=\"4\"/>\n"
                                  "  </Transport>\n"
                                  "  <Structure>\n"
                                  "    <Track id=\"t0\" name=\"Kick\" contentType=\"audio\" loaded=\"true\">\n"
                                  "      <Channel id=\"c0\" audioChannels=\"2\" role=\"regular\" destination=\"cmaster\">\n"
                                  "        <Pan id=\"p0\" unit=\"normalized\" value=\"0.5\" min=\"0\" max=\"1\"/>\n"
                                  "        <Volume id=\"v0\" unit=\"linear\" value=\"1\" min=\"0\" max=\"2\"/>\n"
                                  "      </Channel>\n"
                                  "    </Track>\n"
                                  "    <Channel id=\"cmaster\" name=\"Master\" role=\"master\" audioChannels=\"2\">\n"
                                  "      <Volume id=\"vmaster\" unit=\"linear\" value=\"1\" min=\"0\" max=\"2\"/>\n"
                                  "    </Channel>\n"
                                  "  </Structure>\n"
                                  "  <Arrangement id=\"arrangement\">\n"
                                  "    <Lanes timeUnit=\"beats\" id=\"lanes\">\n"
                                  "      <Clips track=\"t0\" id=\"clips0\">\n"
                                  "        <Clip time=\"4.000000\" duration=\"8.000000\" name=\"Kick\" playStart=\"0\">\n"
                                  "          <Clips>\n"
                                  "            <Clip time=\"0\" duration=\"8.000000\" contentTimeUnit=\"seconds\" playStart=\"2.500000\" playStop=\"6.500000\">\n"
                                  "              <Audio algorithm=\"raw\" channels=\"2\" sampleRate=\"48000\" duration=\"30.000000\" id=\"a0_0\">\n"
                                  "                <File path=\"/song/Kick.wav\" external=\"true\"/>\n"
                                  "              </Audio>\n"
                                  "            </Clip>\n"
                                  "          </Clips>\n"
                                  "        </Clip>\n"
                                  "      </Clips>\n"
                                  "    </Lanes>\n"
                                  "    <Markers timeUnit=\"beats\" id=\"marker\">\n"
                                  "      <Marker time=\"8.000000\" name=\"Drop\"/>\n"
                                  "    </Markers>\n"
                                  "  </Arrangement>\n"
                                  "</Project>\n";
    EXPECT_EQ (KesDawProject::projectXml (layout), expected);
}
} // namespace

TEST (KesDawProject, HostileFilePathsReadBackWhole)
{
    // The line feed, carriage return and tab are the hard cases, since they only survive in an
    // attribute as character references. The runs of spaces must not be collapsed either, and
    // back-slashes stay as they are.
    const char* const paths[] = {
        "/song/line\nbreak.wav",
        "/song/carriage\rreturn.wav",
        "/song/tab\there.wav",
        "/song/  two  spaces  .wav",
        "/song/\"double\" 'single' `back`.wav",
        "/song/<angle> & amp;.wav",
        "/song/H\xc3\xb6he \xf0\x9f\x8e\xb9.wav",
        "/song/back\\slash/..\\up.wav",
    };
    kestro::test::TempFolder temp;
    auto layout = handBuilt();
    layout.tracks.clear();
    // Keeps the first Bass clip as a pattern. It has no file of its own, so the path written for
    // it is that of its track.
    layout.clips.resize (1);
    std::vector<Clip> clips;
    for (const char* path : paths)
    {
        auto c = layout.clips.front();
        // Read before the track is added, so it is the index the new track will get.
        c.track = static_cast<int> (layout.tracks.size());
        clips.push_back (c);
        layout.tracks.push_back ({ "T", juce::String::fromUTF8 (path), 60.0, 44100.0, 1 });
    }
    layout.clips = clips;
    const auto target = temp.file ("Paths.dawproject");
    const auto report = KesDawProject::write (layout, "Paths", target);
    ASSERT_TRUE (report.ok) << report.message;
    const auto archive = readArchive (target);
    ASSERT_NE (archive.project, nullptr);
    EXPECT_EQ (schemaErrors (archive.projectText, "Project.xsd", temp), "");
    const auto xml = temp.file ("project.xml");
    // The line ending is given explicitly so that the copy keeps the plain line feeds of the
    // archived text.
    ASSERT_TRUE (xml.replaceWithText (archive.projectText, false, false, "\n"));
    // The File elements are matched by position, so they must stand in track order. XPath counts
    // from 1, hence i + 1.
    for (int i = 0; i < static_cast<int> (std::size (paths)); ++i)
        EXPECT_EQ (kestro::test::xpathString (xml, "(//File)[" + juce::String (i + 1) + "]/@path"), juce::String::fromUTF8 (paths[i])) << paths[i];
}
