/*
 * Builds small XML session documents from string helpers and checks the record that
 * KesLcSession::parseXml or KesLcSession::parse returns for them. The helpers nest, region inside
 * track inside session, and their default arguments give a usable document, so a test writes out
 * just the part it varies. A good session comes back with an empty error and its tracks, sources
 * and warnings filled in; a refused one carries a message. Messages are compared word for word, so
 * rewording one in the reader means changing it here too.
 */
#include "services/KesLcSession.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using KesLcSession::parseXml;

// A region picks its source by this text. These are the two library items the reader should accept
// when used, so the tests tell kept and dropped sources apart by them.
const juce::String kKickUuid = "11111111-aaaa-4000-8000-000000000001";
const juce::String kBassUuid = "22222222-bbbb-4000-8000-000000000002";

// A library element with two used loops and one unused one, placed beside the session element.
juce::String library (const juce::String& extraItem = {})
{
    // Each item has its own flaw or feature: Kick's hash is in upper case and shorter than the
    // reader's result, Bass has a bpm that is no number and no hash, and the 999 of the unused
    // item matters only once a region refers to it. extraItem lands inside the Bass element, so
    // whatever is passed becomes a nested source.
    return "<library><folder>"
           "<CloudItemLite uuid='"
           + kKickUuid + "' name='Kick 01.wav' bpm='124' hash='" + juce::String::repeatedString ("AB", 30) + "'/>"
                                                                                                             "<CloudItemLite uuid='33333333-cccc-4000-8000-000000000003' name='Unused.wav' bpm='999'/>"
                                                                                                             "<CloudItemLite uuid='"
           + kBassUuid + "' name='loops/Bass.Line.aif' bpm='oops'>"
           + extraItem + "</CloudItemLite>"
                         "</folder></library>";
}

juce::String region (const juce::String& uuid, const juce::String& extra = "length='4'")
{
    // extra replaces the default and is not added to it, so a caller passing other attributes must
    // write length again if the region is to keep one.
    return "<region sourceUuid='" + uuid + "' " + extra + "/>";
}

juce::String track (const juce::String& regions, const juce::String& children = "<loopMarkers start='0' end='16'/>", const juce::String& attributes = {})
{
    // children also replaces its default: passing {} yields a track without loop markers, which
    // the reader drops. A caller adding a tempo or effects element has to repeat loopMarkers
    // beside it.
    return "<editorTrack " + attributes + ">" + children + "<sequence>" + regions + "</sequence></editorTrack>";
}

juce::String session (const juce::String& tracks, const juce::String& attributes = "tempo='124' key='A minor'", const juce::String& libraryText = library())
{
    // The editorSession is a direct child of the root, the deepest place where these tests expect
    // it to be found. DamagedFilesGiveTheirErrorAndAnEmptyRecord cuts this text at fixed distances
    // from its end, so a change to the closing tags shifts those cuts.
    return "<?xml version='1.0' encoding='UTF-8'?><project>" + libraryText + "<editorSession " + attributes + "><tracks>" + tracks + "</tracks></editorSession></project>";
}

// The first track holds the negative region values and neutral settings. The second holds what
// raises the three warnings: multiplier 2, loop offset 0.5 and an unmuted fx. That fx sits inside
// a group next to a muted one, so it is found only by looking below the direct children of
// effects.
juce::String goodTracks()
{
    return track (region (kKickUuid, "length='4' startOffset='-2' playbackPosition='8' volume='-0.5' fadeInSeconds='0.01' fadeOutSeconds='-1'"),
                  "<loopMarkers start='0' end='16' offset='0'/><transpose value='-3'/><volume value='0.8'/><tempo multiplier='1'/>")
           + track (region (kKickUuid) + region (kBassUuid, "length='8' volume='0.7' muted='0'"),
                    "<loopMarkers start='4' end='12' offset='0.5'/><tempo multiplier='2'/><effects><fx _muted='1'/><group><fx _muted='0'/></group></effects>");
}

TEST (KesLcSession, WellFormedSessionReadsBackFieldByField)
{
    const auto data = parseXml (session (goodTracks()), "/songs/set.lcsession");

    // Asserted before anything else, so a refused session stops here with its message and the
    // indexing below never reaches into empty lists.
    ASSERT_EQ (data.error, "");
    EXPECT_EQ (data.tempo, 124.0);
    EXPECT_EQ (data.key, "A minor");
    EXPECT_EQ (data.sessionFile, "/songs/set.lcsession");

    ASSERT_EQ (data.tracks.size(), 2u);
    const auto& first = data.tracks[0];
    EXPECT_EQ (first.name, "Kick 01");
    EXPECT_EQ (first.loopEnd, 16.0);
    EXPECT_EQ (first.transpose, -3.0);
    // Compared exactly, without a tolerance: '0.8' in the text has to become the same number as
    // the literal here.
    EXPECT_EQ (first.volume, 0.8);
    EXPECT_EQ (first.tempoMultiplier, 1.0);
    EXPECT_FALSE (first.hasActiveEffects);
    ASSERT_EQ (first.regions.size(), 1u);
    const auto& r = first.regions[0];
    EXPECT_EQ (r.sourceUuid, kKickUuid);
    EXPECT_EQ (r.length, 4.0);
    EXPECT_EQ (r.startOffset, 0.0); // negatives are raised to 0
    EXPECT_EQ (r.playbackPosition, 8.0);
    EXPECT_EQ (r.volume, 0.0);
    EXPECT_EQ (r.fadeInSeconds, 0.01);
    EXPECT_EQ (r.fadeOutSeconds, 0.0);

    const auto& second = data.tracks[1];
    EXPECT_EQ (second.name, "Bass.Line"); // the later region's source wins; folder part and extension dropped
    EXPECT_EQ (second.loopStart, 4.0);
    EXPECT_EQ (second.loopOffset, 0.5);
    EXPECT_EQ (second.tempoMultiplier, 2.0);
    EXPECT_TRUE (second.hasActiveEffects);
    ASSERT_EQ (second.regions.size(), 2u);
    EXPECT_EQ (second.regions[0].volume, 1.0); // absent volume defaults to 1
    EXPECT_EQ (second.regions[1].volume, 0.7);

    // The unused source (with an out-of-range BPM) is dropped; the others keep document order.
    ASSERT_EQ (data.sources.size(), 2u);
    EXPECT_EQ (data.sources[0].uuid, kKickUuid);
    // The source keeps its full file name, while the track named after it loses the extension.
    EXPECT_EQ (data.sources[0].name, "Kick 01.wav");
    EXPECT_EQ (data.sources[0].bpm, 124.0);
    // The file gives 60 digits in upper case; four zeros in front bring them to 64, and the
    // letters come back in lower case.
    EXPECT_EQ (data.sources[0].hash, "0000" + juce::String::repeatedString ("ab", 30));
    EXPECT_EQ (data.sources[1].bpm, 0.0); // not a number
    EXPECT_EQ (data.sources[1].hash, ""); // no digest in the file

    // The order counts in this comparison: multiplier, offset, effects.
    EXPECT_EQ (data.warnings, juce::StringArray ({ "Tempo multipliers are not verified; rendered sound may differ.",
                                                   "Loop marker offsets are not verified; rendered sound may differ.",
                                                   "Active Loopcloud effects are not rendered." }));
}

TEST (KesLcSession, SessionAsDocumentElementAndNestedItemsAndTracks)
{
    // Sources are found at any depth, also inside other sources; tracks inside tracks are read too.
    const auto nestedItem = "<CloudItemLite uuid='inner' name='Inner.flac'/>";
    const auto inner = track (region ("inner"));
    // Comments, CDATA and a '>' in an attribute are not markup to the nesting bound.
    const auto text = "<editorSession tempo='40' key='A > B'><!-- <editorTrack> --><![CDATA[<x><y>]]>" + library (nestedItem)
                      + track (region (kKickUuid), "<loopMarkers start='0' end='4'/><children>" + inner + "</children>") + "</editorSession>";
    const auto data = parseXml (text, {});

    ASSERT_EQ (data.error, "");
    ASSERT_EQ (data.tracks.size(), 2u);
    EXPECT_EQ (data.tracks[0].name, "Kick 01");
    // The outer track is listed first because its element opens first, although the inner one
    // closes before it.
    EXPECT_EQ (data.tracks[1].name, "Inner");
    // Kick and inner are left. Bass is unused and goes, but the item nested inside it stays, so
    // dropping a source must not take its children along.
    ASSERT_EQ (data.sources.size(), 2u);
    EXPECT_EQ (data.sources[1].uuid, "inner");
    EXPECT_EQ (data.key, "A > B");
    EXPECT_TRUE (data.warnings.isEmpty());
}

TEST (KesLcSession, DroppedRegionsAndTracks)
{
    // No case below refers to Bass, so a single remaining track named Bass.Line shows that exactly
    // the faulty one went.
    const auto kept = track (region (kBassUuid));
    const struct
    {
        const char* what;
        juce::String track;
    } cases[] = {
        { "muted region", track (region (kKickUuid, "length='4' muted='1'")) },
        { "all-zero uuid", track (region ("00000000-0000-0000-0000-000000000000")) },
        { "empty uuid", track (region ({})) },
        { "zero length", track (region (kKickUuid, "length='0'")) },
        { "region outside sequence", "<editorTrack><loopMarkers start='0' end='4'/>" + region (kKickUuid) + "</editorTrack>" },
        { "muted track", track (region (kKickUuid), "<loopMarkers start='0' end='4'/>", "mute='true'") },
        { "empty loop", track (region (kKickUuid), "<loopMarkers start='4' end='4'/>") },
        { "no loop markers", track (region (kKickUuid), {}) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // With nothing else in the session, dropping the track leaves no tracks at all, and that
        // is what becomes the error.
        const auto alone = parseXml (session (c.track), {});
        EXPECT_EQ (alone.error, "The session contains no usable loop tracks.");
        EXPECT_TRUE (alone.tracks.empty());

        // Beside a usable track the same input is dropped without an error. This is the line
        // between these cases and a multiplier of 0, which refuses the whole session.
        const auto withOther = parseXml (session (c.track + kept), {});
        ASSERT_EQ (withOther.error, "");
        ASSERT_EQ (withOther.tracks.size(), 1u);
        EXPECT_EQ (withOther.tracks[0].name, "Bass.Line");
        ASSERT_EQ (withOther.sources.size(), 1u); // the dropped track's source goes with it
    }
}

TEST (KesLcSession, DamagedFilesGiveTheirErrorAndAnEmptyRecord)
{
    const auto good = track (region (kKickUuid));
    // Every element is closed again, so depth alone is the reason to refuse it. A parser that
    // calls itself for each level could exhaust the stack here.
    const auto deep = juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000);
    // The cuts are counted from the text that session and track write. The closing tags of tracks,
    // editorSession and project take 9 + 16 + 10 = 35 characters, so dropping 40 also removes the
    // last 5 of the editorTrack closing tag and ends inside it. Dropping 10 removes just the
    // project closing tag. Twelve characters from the start of the first region tag end within its
    // sourceUuid attribute name.
    const struct
    {
        // Printed through SCOPED_TRACE when a check fails, since the line number is the same for
        // all cases.
        const char* what;
        // Several values sit just past a limit. 1e999 is too large for a double. In the overflow
        // case both loop ends are finite, but 1.7e308 - (-1.7e308) = 3.4e308 is not. The name '
        // .wav' has only blanks left once its extension is dropped. Tab and line break are written
        // as character references, the form in which the XML standard keeps them in an attribute
        // value.
        juce::String text;
        // One message can cover several causes: depth and entity cases read as invalid XML. A used
        // source with a bpm of 999 or -1 refuses the session, whereas 'oops' in the default
        // library reads as 0 and passes. A region whose uuid is not in the library leaves its
        // track nameless, and this too is an error and not a dropped track.
        juce::String error;
    } cases[] = {
        { "empty", "", "The Loopcloud session is not valid XML." },
        { "not xml", "tempo=120", "The Loopcloud session is not valid XML." },
        { "cut off in a closing tag", session (good).dropLastCharacters (40), "The Loopcloud session is not valid XML." },
        { "cut off after an element", session (good).dropLastCharacters (10), "The Loopcloud session is not valid XML." },
        { "cut off in a tag", session (good).substring (0, session (good).indexOf ("<region") + 12), "The Loopcloud session is not valid XML." },
        { "cut off in a comment", "<editorSession tempo='120'><!-- tracks", "The Loopcloud session is not valid XML." },
        { "stray closing tag", "<editorSession tempo='120'/></editorSession>", "The Loopcloud session is not valid XML." },
        { "deep nesting", "<project>" + deep + "</project>", "The Loopcloud session is not valid XML." },
        { "entity bomb", "<!DOCTYPE p [<!ENTITY a 'x&a;&a;'>]><editorSession tempo='120' key='&a;'/>", "The Loopcloud session is not valid XML." },
        { "external entity", "<!DOCTYPE p SYSTEM '/etc/passwd'><editorSession tempo='120' key='&x;'/>", "The Loopcloud session is not valid XML." },
        { "no session", "<project><editorTrack/></project>", "The Loopcloud session has no editorSession." },
        { "session too deep", "<project><x><editorSession tempo='120'/></x></project>", "The Loopcloud session has no editorSession." },
        { "tempo missing", session (good, {}), "The session tempo must be between 40 and 300 BPM." },
        { "tempo low", session (good, "tempo='39.99'"), "The session tempo must be between 40 and 300 BPM." },
        { "tempo high", session (good, "tempo='300.01'"), "The session tempo must be between 40 and 300 BPM." },
        { "tempo inf", session (good, "tempo='1e999'"), "The session tempo must be between 40 and 300 BPM." },
        { "tempo nan", session (good, "tempo='nan'"), "The session tempo must be between 40 and 300 BPM." },
        { "used source bpm", session (track (region ("33333333-cccc-4000-8000-000000000003"))), "A Loopcloud source has an invalid BPM." },
        { "negative bpm", session (good, "tempo='120'", "<CloudItemLite uuid='" + kKickUuid + "' name='k' bpm='-1'/>"), "A Loopcloud source has an invalid BPM." },
        { "no tracks", session ({}), "The session contains no usable loop tracks." },
        { "zero multiplier", session (track (region (kKickUuid), "<loopMarkers start='0' end='4'/><tempo multiplier='0'/>")), "A Loopcloud track has an invalid tempo or loop-marker range." },
        { "negative multiplier", session (track (region (kKickUuid), "<loopMarkers start='0' end='4'/><tempo multiplier='-2'/>")), "A Loopcloud track has an invalid tempo or loop-marker range." },
        { "track without a source", session (track (region ("44444444-dddd-4000-8000-000000000004"))), "A Loopcloud track has no usable name." },
        { "name with a tab", session (good, "tempo='120'", "<CloudItemLite uuid='" + kKickUuid + "' name='Kick&#9;01.wav'/>"), "A Loopcloud track has no usable name." },
        { "name with a line break", session (good, "tempo='120'", "<CloudItemLite uuid='" + kKickUuid + "' name='a&#10;b.wav'/>"), "A Loopcloud track has no usable name." },
        { "blank name", session (good, "tempo='120'", "<CloudItemLite uuid='" + kKickUuid + "' name='  .wav'/>"), "A Loopcloud track has no usable name." },
        { "hash not hex", session (good, "tempo='120'", "<CloudItemLite uuid='" + kKickUuid + "' name='k' hash='12g4'/>"), "A Loopcloud source has an invalid hash." },
        { "hash with blanks", session (good, "tempo='120'", "<CloudItemLite uuid='" + kKickUuid + "' name='k' hash=' ab'/>"), "A Loopcloud source has an invalid hash." },
        { "loop length overflows", session (track (region (kKickUuid), "<loopMarkers start='-1.7e308' end='1.7e308'/>")), "A Loopcloud track has an invalid tempo or loop-marker range." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto data = parseXml (c.text, "/x.lcsession");
        EXPECT_EQ (data.error, c.error);
        // Many of these sessions have a valid tempo and fail later on, so values read before the
        // failure must not remain in the record. The same holds for the path passed in above.
        EXPECT_EQ (data.tempo, 0.0);
        EXPECT_EQ (data.key, "");
        EXPECT_EQ (data.sessionFile, "");
        EXPECT_TRUE (data.tracks.empty());
        EXPECT_TRUE (data.sources.empty());
        EXPECT_TRUE (data.warnings.isEmpty());
    }
}

// Documents that broke the framework's XML parser or the pre-check before it: a processing
// instruction followed by text (an endless loop), stray quotes that hid markup from the pre-check
// (a heap over-read, a stack overflow past the nesting bound) and deep nesting.
TEST (KesLcSession, DocumentsThatBrokeTheParserAreRefusedQuickly)
{
    const juce::File folder (KES_SERVICES_FIXTURES "/lcsession");
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.lcsession");
    // Guards against a wrong or empty fixtures folder, with which the loop would test little and
    // still pass.
    ASSERT_GE (files.size(), 4);

    kestro::test::TempFolder temp;
    const auto huge = temp.file ("stray-quote-3mb.lcsession");
    // The quote stands inside the start tag, which is never closed, and a million opening tags
    // follow it: 3,000,000 characters that must not be taken for harmless attribute text.
    ASSERT_TRUE (huge.replaceWithText ("<editorSession tempo='120' \"" + juce::String::repeatedString ("<a>", 1000000)));
    files.add (huge);

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto data = KesLcSession::parse (file);
        // The time includes reading the file from disk, so the limit of one second covers the
        // whole call.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
        EXPECT_EQ (data.error, "The Loopcloud session is not valid XML.");
        EXPECT_TRUE (data.tracks.empty());
    }
}

TEST (KesLcSession, BoundsOfNestingAndSizeHoldExactly)
{
    const auto nested = [] (int levels)
    {
        // levels counts the editorSession itself, hence one a element fewer. The track adds three
        // more levels, so nested (253) reaches 1 + 252 + 3 = 256.
        return "<editorSession tempo='120'>" + library() + juce::String::repeatedString ("<a>", levels - 1) + track (region (kKickUuid))
               + juce::String::repeatedString ("</a>", levels - 1) + "</editorSession>";
    };
    // Depth 256 is the most: the session, the a elements, then editorTrack, sequence and region.
    EXPECT_EQ (parseXml (nested (256 - 3), {}).error, "");
    // One level more gives 1 + 253 + 3 = 257, the first depth to be refused.
    EXPECT_EQ (parseXml (nested (256 - 2), {}).error, "The Loopcloud session is not valid XML.");

    // Text the reader never keeps costs nothing but its bytes.
    const auto padded = session (track (region (kKickUuid))).replace ("<tracks>", "<tracks>" + juce::String::repeatedString ("x", 1 << 20));
    EXPECT_EQ (parseXml (padded, {}).error, "");
}

TEST (KesLcSession, TempoBoundsAndLenientNumbers)
{
    // Both bounds belong to the range; 39.99 and 300.01 are refused above. Blanks around a number
    // and a leading plus are accepted, unlike blanks in a hash.
    for (const auto* tempo : { "40", "300", " +120 " })
    {
        SCOPED_TRACE (tempo);
        EXPECT_EQ (parseXml (session (track (region (kKickUuid)), juce::String ("tempo='") + tempo + "'"), {}).error, "");
    }

    // A multiplier that is not a number takes its default of 1 and warns nothing.
    const auto data = parseXml (session (track (region (kKickUuid, "length='4' volume='loud'"), "<loopMarkers start='0' end='4' offset='1e-10'/><tempo multiplier='inf'/>")), {});
    ASSERT_EQ (data.error, "");
    EXPECT_EQ (data.tracks[0].tempoMultiplier, 1.0);
    // Text that is no number counts like an absent volume.
    EXPECT_EQ (data.tracks[0].regions[0].volume, 1.0);
    // The offset of 1e-10 is not exactly zero and still warns nothing, so the reader has to allow
    // a small tolerance, where 0.5 does warn.
    EXPECT_TRUE (data.warnings.isEmpty());
}

TEST (KesLcSession, WarningsAreGivenOnceAcrossTracks)
{
    // The value 'yes' must not be taken as muted: the effects warning is expected below although
    // this element holds no fx.
    const auto doubled = track (region (kKickUuid), "<loopMarkers start='0' end='4'/><tempo multiplier='2'/><effects _muted='yes'/>");
    const auto data = parseXml (session (doubled + doubled), {});
    ASSERT_EQ (data.error, "");
    // Each of the two tracks gives cause for both warnings, so without merging there would be four
    // entries.
    EXPECT_EQ (data.warnings, juce::StringArray ({ "Tempo multipliers are not verified; rendered sound may differ.", "Active Loopcloud effects are not rendered." }));
}

TEST (KesLcSession, ParseChecksTheFileAndItsExtension)
{
    kestro::test::TempFolder temp;
    const auto upper = temp.file ("Set.LCSESSION");
    ASSERT_TRUE (upper.replaceWithText (session (track (region (kKickUuid)))));

    const auto data = KesLcSession::parse (upper);
    EXPECT_EQ (data.error, "");
    EXPECT_EQ (data.sessionFile, upper.getFullPathName());

    // The content is the same valid session as above, so the extension is all that can refuse it.
    const auto wrong = temp.file ("Set.xml");
    ASSERT_TRUE (wrong.replaceWithText (session (track (region (kKickUuid)))));
    // A folder with the right extension: matching the name is not enough, it must be a file.
    const auto folder = temp.file ("folder.lcsession");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& file : { wrong, temp.file ("missing.lcsession"), folder, temp.file ("lcsession") })
    {
        SCOPED_TRACE (file.getFileName());
        EXPECT_EQ (KesLcSession::parse (file).error, "Choose a .lcsession file.");
    }
}
} // namespace
