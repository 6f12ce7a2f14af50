/*
 * Writes small song layouts as Ableton sets and reads the result back, either from a gzipped file
 * made by KesAbletonSet::write or from the text that setXml returns. Song builds a layout with its
 * stems in a temporary folder; gunzip, at, value and dirs turn the written set into plain strings
 * that can be compared. The later tests build layouts of their own to see how sample files are
 * referenced from different folders, through a link and below awkward names. Relative paths and
 * number formatting are also checked directly, without a set. No test depends on another, and
 * those that touch the disk have their own temporary folder.
 */
#include "export/KesAbletonSet.h"
#include "export/KesAbletonPaths.h"

#include "tests/support/SchemaCheck.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using Clip = KesExportLayout::Clip;
// Three tracks take 3 * 27 = 81 ids, 20342 to 20422, so the counter has to end at 20423. If the
// XML of a track gains or loses a target, this number must follow.
constexpr int kTargetsPerTrack = 27;
constexpr juce::int64 kTemplateNextPointee = 20342;

// Stems in "<root>/stems", the set in "<root>/sets"; three tracks at 128 BPM, the first with a clip at
// gain 0.5 and a tail, the third with a printed transition clip.
struct Song
{
    // Stays the first member: members are initialised in the order of declaration, and stems and
    // target are built from it.
    kestro::test::TempFolder root;
    juce::File stems = root.file ("stems");
    juce::File target = root.file ("sets").getChildFile ("Song.als");
    KesExportLayout::Layout layout;

    Song()
    {
        stems.createDirectory();
        // Only the folder is made, not Song.als, so a test can tell whether a refused write left a
        // file behind.
        target.getParentDirectory().createDirectory();
        // The writer has to accept files that hold no audio. The text is 21 bytes long, the number
        // that FileSize is compared with later.
        for (const char* name : { "Kick.wav", "Bass.wav", "Pad.wav" })
            stems.getChildFile (name).replaceWithText ("not audio, only bytes");
        layout.ok = true;
        // Four beats at 128 BPM last 4 * 60 / 128 = 1.875 s. The writer has to get the tempo back
        // from this value.
        layout.secondsPerBar = 240.0 / 128.0;
        for (const char* name : { "Kick", "Bass", "Pad" })
            layout.tracks.push_back ({ name, stems.getChildFile (juce::String (name) + ".wav").getFullPathName(), 60.0, 44100.0, 2 });
        Clip clip;
        clip.bar = 1;
        // 16 beats are four bars, and 4 * 1.875 s = 7.5 s, so the length in beats and sourceLength
        // describe the same stretch of time.
        clip.lengthBeats = 16.0;
        clip.sourceStart = 0.5;
        clip.sourceLength = 7.5;
        clip.gain = 0.5f;
        clip.section = "Intro";
        // Differs from the clip in the flag alone, so nothing else can be the reason why it is
        // left out.
        Clip tail = clip;
        tail.tail = true;
        Clip bass = clip;
        bass.track = 1;
        bass.gain = 1.0f;
        Clip print = bass;
        print.track = 2;
        // This file is not created. Its length and sample rate are given by hand below, and the
        // write has to succeed all the same.
        print.ownFile = root.file ("FX/Pad - bars 1-4.wav").getFullPathName();
        print.ownFileSeconds = 7.5;
        print.ownFileSampleRate = 48000.0;
        layout.clips = { clip, tail, bass, print };
        layout.markers = { { 1, "Intro" }, { 17, "Drop" } };
    }
};

juce::String gunzip (const juce::File& file)
{
    juce::FileInputStream in (file);
    // The false leaves ownership of the file stream with this function; it is declared first and
    // so outlives the decompressor. The format has to be named because the class expects a zlib
    // stream by default.
    juce::GZIPDecompressorInputStream gzip (&in, false, juce::GZIPDecompressorInputStream::gzipFormat);
    return gzip.readEntireStreamAsString();
}

// Has xmllint judge the text as a second parser beside JUCE's own. The scratch file is
// overwritten. If xmllint cannot be started the result is false, so a machine without it fails the
// test instead of passing unchecked.
bool wellFormed (const juce::String& xml, const juce::File& scratch)
{
    scratch.replaceWithText (xml);
    juce::ChildProcess lint;
    if (! lint.start (juce::StringArray{ "xmllint", "--noout", scratch.getFullPathName() }))
        return false;
    lint.waitForProcessToFinish (60000);
    return lint.getExitCode() == 0;
}

// Adds an element's id before it goes down into the children, so the ids come out in document
// order. The caller relies on that when it compares them with a rising counter.
void collectTargets (const juce::XmlElement& element, std::vector<juce::int64>& ids)
{
    if (element.getTagName().endsWith ("Target") && element.hasAttribute ("Id"))
        ids.push_back (element.getStringAttribute ("Id").getLargeIntValue());
    for (auto* c : element.getChildIterator())
        collectTargets (*c, ids);
}

// Follows a path such as Name/EffectiveName from child to child, taking the first child of each
// name; the starting element is not part of the path. After a step that finds nothing, e stays
// null to the end, so callers can follow long paths without checks in between.
juce::XmlElement* at (juce::XmlElement* e, const char* path)
{
    for (const auto& step : juce::StringArray::fromTokens (path, "/", ""))
        e = e == nullptr ? nullptr : e->getChildByName (step);
    return e;
}

// The text for a missing element differs from the empty string that an element without a Value
// attribute gives, so a failed comparison shows which of the two happened.
juce::String value (juce::XmlElement* e, const char* path)
{
    auto* found = at (e, path);
    return found == nullptr ? "(missing)" : found->getStringAttribute ("Value");
}

// Null gives an empty list, the same as an element without children. Empty Dir values are kept
// because in a RelativePath they mean one folder up.
juce::StringArray dirs (juce::XmlElement* e)
{
    juce::StringArray out;
    if (e != nullptr)
        for (auto* d : e->getChildIterator())
            out.add (d->getStringAttribute ("Dir"));
    return out;
}
} // namespace

TEST (KesAbletonSet, WritesAGzippedSetWithRenumberedTracksTargetsLocatorsAndTempo)
{
    Song song;
    const auto report = KesAbletonSet::write (song.layout, song.target);
    ASSERT_TRUE (report.ok) << report.message;
    EXPECT_EQ (report.tracks, 3);
    EXPECT_EQ (report.clips, 3); // the tail is left out
    EXPECT_EQ (report.markers, 2);

    const auto xml = gunzip (song.target);
    ASSERT_TRUE (xml.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (wellFormed (xml, song.root.file ("set.xml")));
    const auto document = juce::XmlDocument::parse (xml);
    ASSERT_NE (document, nullptr);
    auto* liveSet = document->getChildByName ("LiveSet");

    auto* tracks = at (liveSet, "Tracks");
    // The layout's three tracks, numbered from 16 in layout order, come before two return tracks.
    // The count is asserted because the loop below uses all five children without a null check.
    ASSERT_EQ (tracks->getNumChildElements(), 5);
    const char* const expected[][2] = { { "AudioTrack", "16" }, { "AudioTrack", "17" }, { "AudioTrack", "18" }, { "ReturnTrack", "2" }, { "ReturnTrack", "3" } };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (tracks->getChildElement (i)->getTagName(), expected[i][0]);
        EXPECT_EQ (tracks->getChildElement (i)->getStringAttribute ("Id"), expected[i][1]);
    }

    // Every track's 27 targets take the next pointee ids in document order; the counter ends behind them.
    juce::int64 next = kTemplateNextPointee;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        auto* track = tracks->getChildElement (i);
        EXPECT_EQ (value (track, "Name/EffectiveName"), song.layout.tracks[static_cast<std::size_t> (i)].name);
        EXPECT_EQ (value (track, "Name/UserName"), song.layout.tracks[static_cast<std::size_t> (i)].name);
        std::vector<juce::int64> ids;
        collectTargets (*track, ids);
        ASSERT_EQ (ids.size(), static_cast<std::size_t> (kTargetsPerTrack));
        // next is not reset between tracks, so a missing, repeated or swapped id fails here, also
        // at the border between two tracks: the first ends at 20368 and the second begins at
        // 20369.
        for (auto id : ids)
            EXPECT_EQ (id, next++);
    }
    EXPECT_EQ (value (liveSet, "NextPointeeId"), juce::String (kTemplateNextPointee + 3 * kTargetsPerTrack));

    // The tempo is stored twice, as the mixer's manual value and as an event in the master track's
    // automation. Both have to say 240 / 1.875 = 128.
    EXPECT_EQ (value (liveSet, "MasterTrack/DeviceChain/Mixer/Tempo/Manual"), "128");
    EXPECT_EQ (at (liveSet, "MasterTrack/AutomationEnvelopes/Envelopes/AutomationEnvelope/Automation/Events/FloatEvent")->getStringAttribute ("Value"), "128");

    auto* locators = at (liveSet, "Locators/Locators");
    ASSERT_EQ (locators->getNumChildElements(), 2);
    EXPECT_EQ (locators->getChildElement (1)->getStringAttribute ("Id"), "1");
    // Marker bars count from 1 and a bar has four beats, so bar 17 lies at (17 - 1) * 4 = 64.
    EXPECT_EQ (value (locators->getChildElement (1), "Time"), "64");
    EXPECT_EQ (value (locators->getChildElement (1), "Name"), "Drop");
    EXPECT_EQ (value (locators->getChildElement (1), "IsSongStart"), "false");

    auto* kick = at (tracks->getChildElement (0), "DeviceChain/MainSequencer/Sample/ArrangerAutomation/Events/AudioClip");
    ASSERT_NE (kick, nullptr);
    EXPECT_EQ (kick->getStringAttribute ("Id"), "0");
    EXPECT_EQ (value (kick, "CurrentEnd"), "16");
    // The loop values are seconds within the file: from sourceStart at 0.5 to 0.5 + 7.5 = 8.
    // OutMarker is the length of the whole file, 60 s.
    EXPECT_EQ (value (kick, "Loop/LoopStart"), "0.5");
    EXPECT_EQ (value (kick, "Loop/LoopEnd"), "8");
    EXPECT_EQ (value (kick, "Loop/OutMarker"), "60");
    EXPECT_EQ (value (kick, "Name"), juce::String::fromUTF8 ("Kick \xc2\xb7 Intro"));
    EXPECT_EQ (value (kick, "SampleVolume"), "0.5");
    EXPECT_EQ (value (kick, "IsWarped"), "false");
    // 60 s * 44100 Hz = 2646000 sample frames. Both factors come from the layout, since the stem
    // on disk is only a line of text.
    EXPECT_EQ (value (kick, "SampleRef/DefaultDuration"), "2646000");
    EXPECT_EQ (value (kick, "SampleRef/FileRef/SearchHint/FileSize"), "21");
    auto* warp = kick->getChildByName ("WarpMarkers");
    EXPECT_EQ (warp->getChildElement (1)->getStringAttribute ("SecTime"), "0.514648"); // 0.5 + 1.875 / 128
    // 0.03125 beats at 128 BPM last 0.03125 * 60 / 128 = 0.014648 s, so both attributes name the
    // same moment, counted from the clip's start at 0.5 s.
    EXPECT_EQ (warp->getChildElement (1)->getStringAttribute ("BeatTime"), "0.03125");

    auto* pad = at (tracks->getChildElement (2), "DeviceChain/MainSequencer/Sample/ArrangerAutomation/Events/AudioClip");
    // A printed clip is still named after its track and section, with FX added, while sample rate
    // and file name come from its own file. 44100 or Pad.wav below would mean that the stem was
    // referenced instead.
    EXPECT_EQ (value (pad, "Name"), juce::String::fromUTF8 ("Pad \xc2\xb7 Intro FX"));
    EXPECT_EQ (value (pad, "SampleRef/DefaultSampleRate"), "48000");
    EXPECT_EQ (value (pad, "SampleRef/FileRef/Name"), "Pad - bars 1-4.wav");
}

TEST (KesAbletonSet, InputFormNamesTailsAndAnEmptyLayoutFails)
{
    Song song;
    // A layout left at its defaults is refused. Song has already made the target folder, so a
    // missing folder cannot be the cause.
    KesExportLayout::Layout empty;
    const auto failed = KesAbletonSet::write (empty, song.target);
    EXPECT_FALSE (failed.ok);
    EXPECT_EQ (failed.message, "There is no measured arrangement to export.");
    EXPECT_FALSE (song.target.exists());

    // A set already in place survives a failed write.
    song.target.replaceWithText ("earlier");
    EXPECT_FALSE (KesAbletonSet::write (empty, song.target).ok);
    EXPECT_EQ (song.target.loadFileAsString(), "earlier");
    // A count of one shows that no temporary file was left beside the earlier set.
    EXPECT_EQ (song.target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);

    std::vector<kestro::Track> tracks{ kestro::buildTrack ("Kick", 1, {}, 0.5) };
    std::vector<KesAudioLoader::Source> sources{ { song.stems.getChildFile ("Kick.wav").getFullPathName(), 44100.0, 2, 80.0 } };
    KesAnalysis::Result analysis;
    analysis.measurement.bars = 16;
    analysis.measurement.barSeconds = 2.0;
    kestro::proposal::Result proposal;
    proposal.built = true;
    proposal.clips = { { 0, 1, 8, 1, 1.0f } };
    // Both tails belong to the only track. They do not count as clips, and the warning names Kick
    // once, not twice.
    proposal.tails = { { 0, 9, 8, 0.5f }, { 0, 12, 8, 0.5f } };
    proposal.planSections = { { "intro", 1, 16, 16 } };
    proposal.endBar = 16;
    // Input holds pointers to these four locals, so they have to live until write returns.
    const auto report = KesAbletonSet::write (KesExportLayout::Input{ "Song", &tracks, &sources, &analysis, &proposal }, song.target);
    ASSERT_TRUE (report.ok) << report.message;
    EXPECT_EQ (report.clips, 1);
    EXPECT_EQ (report.warnings.joinIntoString ("|"), TRANS ("Tail bars were not included for: TRACK").replace ("TRACK", "Kick"));
}

TEST (KesAbletonSet, NumbersDropTrailingZerosAndNegativeZero)
{
    // Values are rounded to six decimals: 1.23456789 becomes 1.234568, and -0.0000001 becomes zero
    // and loses its sign as well. Large values are written out without an exponent.
    const std::pair<double, const char*> cases[] = { { 128.0, "128" }, { 0.5, "0.5" }, { -0.0000001, "0" }, { -0.0, "0" }, { 1.23456789, "1.234568" }, { -2.5, "-2.5" }, { 1.0e7, "10000000" } };
    for (const auto& [number, text] : cases)
        EXPECT_EQ (KesAbletonSet::number (number), text) << number;
}

TEST (KesAbletonPaths, RelativePathsFollowTheDriveAndVolumeRules)
{
    // base is read as a folder, so going from /songs/a/sets to /songs/a/kick.wav takes one step
    // up. ignoreCase is set for each case, so both ways of comparing names are covered on one
    // machine.
    struct Case
    {
        const char* base;
        const char* target;
        bool ignoreCase;
        const char* expected;
    };
    // A relative result climbs from base to the last shared folder and then goes down, with
    // forward slashes even for back-slash input. Without a shared root the target comes back as it
    // was given. Below /Volumes and on a server the first two names must match: //server/share and
    // //server/other have no relative path although the server is the same.
    const Case cases[] = {
        { "/songs/a", "/songs/a/kick.wav", false, "kick.wav" },
        { "/songs/a", "/songs/a/stems/kick.wav", false, "stems/kick.wav" },
        { "/songs/a/sets", "/songs/a/kick.wav", false, "../kick.wav" },
        { "/songs/a/sets", "/songs/a/stems/kick.wav", false, "../stems/kick.wav" },
        { "/songs/a", "/songs/a", false, "" },
        { "/songs/a", "/other/kick.wav", false, "/other/kick.wav" }, // nothing in common
        { "/Songs/A", "/songs/a/kick.wav", false, "/songs/a/kick.wav" },
        { "/Songs/A", "/songs/a/kick.wav", true, "kick.wav" },
        { "C:\\songs\\a", "C:\\songs\\b\\kick.wav", false, "../b/kick.wav" },
        { "C:/songs", "D:/songs/kick.wav", false, "D:/songs/kick.wav" }, // another drive
        { "C:/songs", "c:/songs/kick.wav", false, "c:/songs/kick.wav" },
        { "C:/songs", "c:/songs/kick.wav", true, "kick.wav" },
        { "C:/songs", "/songs/kick.wav", false, "/songs/kick.wav" }, // a drive against none counts from the start
        { "/Volumes/One/sets", "/Volumes/Two/kick.wav", false, "/Volumes/Two/kick.wav" }, // only "Volumes" in common
        { "/Volumes/One/sets", "/Volumes/One/stems/kick.wav", false, "../stems/kick.wav" },
        { "//server/share/sets", "//server/other/kick.wav", false, "//server/other/kick.wav" },
        { "//server/share/sets", "//server/share/kick.wav", false, "../kick.wav" },
        // Outside Windows paths a back-slash is part of a name.
        { "/songs/a", "/songs/a\\..\\b/kick.wav", false, "../a\\..\\b/kick.wav" },
        { "/songs/a\\..\\b", "/songs/kick.wav", false, "../kick.wav" },
        { "/songs/sets", "/songs/x\\y/kick.wav", false, "../x\\y/kick.wav" },
        { "\\\\server\\share\\sets", "\\\\server\\share\\kick.wav", false, "../kick.wav" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KesAbletonPaths::relativePath (c.base, c.target, c.ignoreCase), c.expected) << c.base << " -> " << c.target;
}

TEST (KesAbletonSet, FileReferencesBesideBelowAboveAndOnAnotherVolume)
{
    kestro::test::TempFolder root;
    const auto real = KesAbletonSet::echterOrt (root.folder()); // the temporary folder may itself lie behind a link
    const auto setFolder = real.getChildFile ("song");
    setFolder.createDirectory();
    struct Case
    {
        // steps lists the expected Dir values. An empty one followed by "other" leads from song up
        // to its parent and down into the folder beside it.
        juce::File file;
        const char* hasRelative;
        juce::StringArray steps;
    };
    const Case cases[] = {
        { setFolder.getChildFile ("kick.wav"), "true", {} },
        { setFolder.getChildFile ("stems/drums/kick.wav"), "true", { "stems", "drums" } },
        { real.getChildFile ("kick.wav"), "true", { "" } },
        { real.getChildFile ("other/kick.wav"), "true", { "", "other" } },
        { juce::File ("/Volumes/Elsewhere/kick.wav"), "false", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName().toStdString());
        KesExportLayout::Layout layout;
        layout.ok = true;
        layout.secondsPerBar = 2.0;
        layout.tracks = { { "Kick", c.file.getFullPathName(), 10.0, 44100.0, 2 } };
        Clip clip;
        clip.bar = 1;
        clip.lengthBeats = 4.0;
        clip.sourceLength = 2.0;
        layout.clips = { clip };
        // setXml returns the text without packing it. None of the kick.wav files is created here,
        // so the references have to be built from the paths alone.
        const auto document = juce::XmlDocument::parse (KesAbletonSet::setXml (layout, setFolder.getChildFile ("Song.als")));
        ASSERT_NE (document, nullptr);
        auto* ref = at (document.get(), "LiveSet/Tracks/AudioTrack/DeviceChain/MainSequencer/Sample/ArrangerAutomation/Events/AudioClip/SampleRef/FileRef");
        ASSERT_NE (ref, nullptr);
        EXPECT_EQ (value (ref, "HasRelativePath"), c.hasRelative);
        EXPECT_EQ (dirs (ref->getChildByName ("RelativePath")), c.steps);
        EXPECT_EQ (value (ref, "Name"), "kick.wav");
        // The hint is the absolute folder with one Dir for each name, also where no relative path
        // exists. Splitting at the leading slash gives an empty first entry, and the hint has to
        // hold that too.
        auto hint = juce::StringArray::fromTokens (c.file.getParentDirectory().getFullPathName(), "/", "");
        EXPECT_EQ (dirs (at (ref, "SearchHint/PathHint")), hint);
    }
}

TEST (KesAbletonSet, FilesReachedThroughASymbolicLinkAreReferencedWhereTheyAre)
{
    kestro::test::TempFolder root;
    const auto real = KesAbletonSet::echterOrt (root.folder());
    const auto stems = real.getChildFile ("real stems");
    stems.createDirectory();
    stems.getChildFile ("kick.wav").replaceWithText ("x");
    const auto link = real.getChildFile ("link");
    ASSERT_EQ (::symlink (stems.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    // The link is a folder in the middle of the path and kick.wav is a plain file, so a check of
    // the last part alone would not find the link.
    EXPECT_EQ (KesAbletonSet::echterOrt (link.getChildFile ("kick.wav")), stems.getChildFile ("kick.wav"));
    // Missing parts behind the last existing folder are kept as they were named.
    EXPECT_EQ (KesAbletonSet::echterOrt (link.getChildFile ("new/kick.wav")), stems.getChildFile ("new/kick.wav"));

    const auto sets = real.getChildFile ("sets");
    sets.createDirectory();
    KesExportLayout::Layout layout;
    layout.ok = true;
    layout.secondsPerBar = 2.0;
    // The layout names the file through the link, yet the reference below has to lead from sets
    // one step up and into "real stems".
    layout.tracks = { { "Kick", link.getChildFile ("kick.wav").getFullPathName(), 10.0, 44100.0, 2 } };
    Clip clip;
    clip.lengthBeats = 4.0;
    clip.sourceLength = 2.0;
    layout.clips = { clip };
    const auto document = juce::XmlDocument::parse (KesAbletonSet::setXml (layout, sets.getChildFile ("Song.als")));
    auto* ref = at (document.get(), "LiveSet/Tracks/AudioTrack/DeviceChain/MainSequencer/Sample/ArrangerAutomation/Events/AudioClip/SampleRef/FileRef");
    ASSERT_NE (ref, nullptr);
    EXPECT_EQ (dirs (ref->getChildByName ("RelativePath")), juce::StringArray ({ "", "real stems" }));
    EXPECT_EQ (dirs (at (ref, "SearchHint/PathHint")).joinIntoString ("/"), stems.getFullPathName());
}

TEST (KesAbletonSet, HostileFolderNamesResolveToTheirFiles)
{
    // Each entry is one single folder name, however much it looks like a path: "..\..\escape" is
    // not two steps up. Quotes, angle brackets, the line break and the outer spaces also have to
    // survive as XML attributes.
    const char* const folders[] = {
        "a\\..\\b",
        "..\\..\\escape",
        "quote \" ' `",
        "line\nbreak",
        "  spaced  ",
        "<angle> & amp;",
        "H\xc3\xb6he",
        "~tilde",
        "...",
    };
    kestro::test::TempFolder root;
    const auto real = KesAbletonSet::echterOrt (root.folder());
    const auto setFolder = real.getChildFile ("set");
    ASSERT_TRUE (setFolder.createDirectory());
    KesExportLayout::Layout layout;
    layout.ok = true;
    layout.secondsPerBar = 2.0;
    juce::StringArray expected;
    for (const char* folder : folders)
    {
        // Joined by hand: the framework reads a name beginning with "~" as a home folder path.
        const juce::File dir (real.getFullPathName() + "/" + juce::String::fromUTF8 (folder));
        ASSERT_TRUE (dir.createDirectory()) << folder;
        const juce::File file (dir.getFullPathName() + "/kick.wav");
        ASSERT_TRUE (file.replaceWithText ("x"));
        Clip clip;
        // Read before the track is added, so the size is the index the new track will get. Each
        // folder thus has its own track with one clip.
        clip.track = static_cast<int> (layout.tracks.size());
        clip.bar = 1;
        clip.lengthBeats = 4.0;
        clip.sourceLength = 2.0;
        layout.clips.push_back (clip);
        layout.tracks.push_back ({ "Kick", file.getFullPathName(), 10.0, 44100.0, 2 });
        expected.add (file.getFullPathName());
    }
    const auto target = setFolder.getChildFile ("Song.als");
    const auto report = KesAbletonSet::write (layout, target);
    ASSERT_TRUE (report.ok) << report.message;

    // Unpacked and read by xmllint; each reference is resolved from the set's folder.
    const auto text = gunzip (target);
    ASSERT_TRUE (text.isNotEmpty());
    const auto xml = root.file ("set.xml");
    ASSERT_TRUE (xml.replaceWithText (text));
    const auto read = [&xml] (const juce::String& path)
    { return kestro::test::xpathString (xml, path); };
    juce::StringArray resolved;
    for (int i = 1; i <= static_cast<int> (std::size (folders)); ++i)
    {
        // XPath counts from 1. The parentheses number the references across the whole document;
        // without them the index would count within each SampleRef.
        const auto ref = "(//AudioClip/SampleRef/FileRef)[" + juce::String (i) + "]";
        EXPECT_EQ (read (ref + "/HasRelativePath/@Value"), "true");
        // Replays the reference from the set's folder: an empty Dir drops the last name, any other
        // is added. For the first folder, <root>/set becomes <root>, then <root>/a\..\b, and Name
        // adds kick.wav.
        juce::StringArray parts = juce::StringArray::fromTokens (setFolder.getFullPathName(), "/", "");
        const int steps = read ("count(" + ref + "/RelativePath/RelativePathElement)").getIntValue();
        for (int j = 1; j <= steps; ++j)
        {
            const auto dir = read (ref + "/RelativePath/RelativePathElement[" + juce::String (j) + "]/@Dir");
            // Two folders packed into one Dir would still join to the right path below, so a slash
            // is looked for here.
            EXPECT_FALSE (dir.containsChar ('/')) << dir;
            if (dir.isEmpty())
                parts.remove (parts.size() - 1);
            else
                parts.add (dir);
        }
        parts.add (read (ref + "/Name/@Value"));
        resolved.add (parts.joinIntoString ("/"));
    }
    // Sorting both lists keeps the order of the references out of the comparison, while a lost or
    // doubled one still shows.
    resolved.sort (false);
    expected.sort (false);
    EXPECT_EQ (resolved, expected);
}
