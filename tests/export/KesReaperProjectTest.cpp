/*
 * Checks the REAPER project text made from a KesExportLayout::Layout, and the file that write puts
 * on disk. smallLayout supplies a known arrangement, which is compared as a whole with a golden
 * text; other tests change a copy of it and look at the part that should differ. Where an exact
 * text would prove little, as with odd tempos and odd file names, the output is read back by a
 * small parser that shares no code with the writer. Its helpers split lines into tokens, nest the
 * blocks and look up children and keys.
 */
#include "export/KesReaperProject.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace
{
using kestro::test::TempFolder;
using Layout = KesExportLayout::Layout;

// Builds a clip whose beats agree with its bar and its length in seconds, assuming the two-second
// bars of smallLayout.
KesExportLayout::Clip clip (int track, int bar, double sourceStart, double sourceLength, float gain, const char* section)
{
    KesExportLayout::Clip c;
    c.track = track;
    c.bar = bar;
    c.startBeats = (bar - 1) * 4.0;
    // The 2.0 is the bar length in seconds: 8 s are 4 bars, or 16 beats. A test that changes
    // secondsPerBar afterwards leaves these beats as they are and takes its expected times from
    // bar and sourceLength.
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
    // Four beats in two seconds give 4 * 60 / 2 = 120 bpm.
    layout.secondsPerBar = 2.0;
    layout.tracks = { track ("Kick", "/stems/kick.wav"), track ("Pad", "/stems/pad.flac") };
    // Bars count from one, so the marker at bar 5 stands at (5 - 1) * 2 = 8 s.
    layout.markers = { { 1, "Intro" }, { 5, "Drop" } };
    // Starts at 12 s and lasts half a bar. Marked as a tail, it gets a falling volume envelope
    // instead of a fixed gain.
    auto tail = clip (0, 7, 12.0, 1.0, 0.5f, "Drop");
    tail.tail = true;
    // Lies on the Pad track, whose stem is FLAC, but plays its own WAV file from the start. The
    // source type must therefore come from the clip's file and not from the track's.
    auto fx = clip (1, 3, 0.0, 2.0, 0.8f, "");
    fx.ownFile = "/fx/pad-1.wav";
    fx.ownFileSeconds = 2.0;
    fx.ownFileSampleRate = 44100.0;
    layout.clips = { clip (0, 1, 0.0, 8.0, 1.0f, "Intro"), clip (0, 5, 8.0, 4.0, 0.5f, "Drop"), tail, fx, clip (1, 4, 3.0, 2.0, 1.0f, "") };
    // A warning already in the layout, which the writer has to pass on.
    layout.warnings.add ("Clip was too short to export: Bass");
    return layout;
}

// The tail shows the one volume rule that differs: VOLPAN stays at 1 and the gain moves into
// VOLENV, with a point each sixteenth of a bar. A point's value is gain * (1 - t / bar)^2, so at
// 0.125 s it is 0.5 * 0.9375^2 = 0.439453, and at 1 s it is 0.5 * 0.25 = 0.125. An item is named
// after track and section, after the track alone when the section is empty, or with FX when it has
// its own file.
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

// An independent reader of the project format: nested "<TAG values" blocks closed by ">", one
// element a line, values separated by blanks and quoted with ", ' or `.
struct RppNode
{
    std::vector<std::string> head; // the tag and its values
    std::vector<std::vector<std::string>> lines; // key and values of each plain line
    std::vector<RppNode> children;
};

std::vector<std::string> rppTokens (const std::string& line)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == ' ')
        {
            ++i;
            continue;
        }
        // A quote counts as one only at the start of a token; inside an unquoted token it is an
        // ordinary character.
        if (line[i] == '"' || line[i] == '\'' || line[i] == '`')
        {
            // The value ends at the next character of the same kind, so the other two kinds may
            // occur inside it: '12" mix' gives 12" mix. There is no escape sequence.
            const auto close = line.find (line[i], i + 1);
            EXPECT_NE (close, std::string::npos) << line;
            tokens.push_back (line.substr (i + 1, close - i - 1));
            // With no closing quote the rest of the line becomes the token, and jumping to the end
            // makes sure that the loop stops.
            i = close == std::string::npos ? line.size() : close + 1;
            continue;
        }
        // For the last token find returns npos, which min turns into the end of the line.
        const auto end = std::min (line.find (' ', i), line.size());
        tokens.push_back (line.substr (i, end - i));
        i = end;
    }
    return tokens;
}

// The root block, with a test failure for unbalanced blocks.
RppNode readRpp (const std::string& text)
{
    RppNode top;
    // A stack of the blocks still open. The entry at the bottom is no real block; it collects the
    // root as its child, so the root is handled like any other block.
    std::vector<RppNode> open;
    open.push_back ({});
    std::size_t start = 0;
    while (start < text.size())
    {
        const auto end = std::min (text.find ('\n', start), text.size());
        auto line = text.substr (start, end - start);
        start = end + 1;
        // Indentation carries no meaning for the reader. A line of blanks alone gives npos here,
        // which erases all of it, and it is then skipped as empty.
        line.erase (0, line.find_first_not_of (' '));
        if (line.empty())
            continue;
        if (line[0] == '<')
        {
            RppNode node;
            node.head = rppTokens (line.substr (1));
            open.push_back (node);
        }
        else if (line == ">")
        {
            // With one entry left there is just the collecting node, and popping it would leave
            // nothing to attach to.
            if (open.size() < 2)
            {
                ADD_FAILURE() << "a \">\" closes nothing";
                break;
            }
            // The finished block is moved out before the pop, since the pop destroys its place;
            // after it, back() is the parent.
            auto done = std::move (open.back());
            open.pop_back();
            open.back().children.push_back (std::move (done));
        }
        else
            open.back().lines.push_back (rppTokens (line));
    }
    EXPECT_EQ (open.size(), 1u) << "unclosed blocks";
    EXPECT_EQ (open.front().children.size(), 1u) << "one root block";
    // Without any root the result is an empty node, so a caller has to check head before it reads
    // the tag.
    return open.front().children.empty() ? top : open.front().children.front();
}

// The value of a token that must be a plain decimal with a point (nothing a locale could add).
double strictDecimal (const std::string& token)
{
    // Accepts 126.500000 and -3, but not 126,5 or 1e-05. A decimal comma or an exponent is thus
    // reported even if the number could still be read.
    static const std::regex decimal{ R"(-?\d+(\.\d+)?)" };
    EXPECT_TRUE (std::regex_match (token, decimal)) << "not a plain decimal: " << token;
    // from_chars leaves the value alone when it fails, so the result stays NaN and every
    // comparison with a tolerance fails. It also ignores the locale, unlike strtod.
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars (token.data(), token.data() + token.size(), value);
    return value;
}

const RppNode* child (const RppNode& node, const char* tag, int which = 0)
{
    // The countdown is last in the condition, so it runs only for children with the right tag:
    // which = 1 skips one match and returns the second. The pointer leads into the given node and
    // lasts no longer than it. Null means there are no more matches, which callers use to end
    // their loops.
    for (const auto& c : node.children)
        if (! c.head.empty() && c.head[0] == tag && which-- == 0)
            return &c;
    return nullptr;
}

const std::vector<std::string>* line (const RppNode& node, const char* key)
{
    for (const auto& l : node.lines)
        if (! l.empty() && l[0] == key)
            return &l;
    return nullptr;
}

int countLines (const juce::String& text, const juce::String& line)
{
    int n = 0;
    // The whole line must match, indentation included. That is how "  >" counts the ends of tracks
    // without those of items or sources.
    for (const auto& l : juce::StringArray::fromLines (text))
        n += l == line ? 1 : 0;
    return n;
}
} // namespace

TEST (KesReaperProject, WritesTheSmallLayoutExactly)
{
    // The old entry must be gone afterwards: projectText replaces the contents of the array and
    // does not append to them.
    juce::StringArray warnings{ "stale" };
    EXPECT_EQ (KesReaperProject::projectText (smallLayout(), &warnings), juce::String (juce::CharPointer_UTF8 (kGolden)));
    EXPECT_EQ (warnings, juce::StringArray ("Clip was too short to export: Bass"));

    TempFolder temp;
    const auto target = temp.file ("Song.rpp");
    // An existing file must be replaced completely, with nothing left of its old content.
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

// The quote is chosen by what the name contains: double quotes by default, single quotes if it
// holds a double one, and backticks if it holds both. In the last case backticks inside the name
// become single quotes, since nothing else is left to enclose them. Line breaks are dropped.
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
    // Holds all three quotes and two line breaks. If the breaks survived, the text after them
    // would read as the end of a track and the start of a new one.
    layout.tracks[0].name = "Kick\"\n  >\n  <TRACK 'x' `";
    const auto text = KesReaperProject::projectText (layout);
    EXPECT_TRUE (text.contains ("    NAME `Kick\"  >  <TRACK 'x' '`\n"));
    // The counts stay at the two real tracks, because the copied tags now sit inside a quoted
    // value.
    EXPECT_EQ (countLines (text, "  <TRACK"), 2);
    EXPECT_EQ (countLines (text, "  >"), 2);
}

TEST (KesReaperProject, SourceTypesByExtension)
{
    // The ending is compared without regard to case, and AIFF shares the WAVE type. A path such as
    // /a/wav has no ending, so it gives an empty type like an unsupported one.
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
    // The three plain clips of Kick and the one of Pad disappear. The printed clip stays because
    // its own file is a WAV.
    EXPECT_EQ (countLines (text, "    <ITEM"), 1); // only the printed transition clip of Pad
    EXPECT_TRUE (text.contains ("  <TRACK\n    NAME \"Kick\"\n  >\n"));
    EXPECT_TRUE (text.contains ("      NAME \"Pad FX\"\n      <SOURCE WAVE\n"));
    const auto unsupported = juce::translate ("Track has an unsupported audio file ending: TRACK");
    // One warning for each track, although Kick loses three clips, and they come after the warning
    // from the layout.
    EXPECT_EQ (warnings, juce::StringArray ("Clip was too short to export: Bass", unsupported.replace ("TRACK", "Kick"), unsupported.replace ("TRACK", "Pad")));
}

TEST (KesReaperProject, FullBarTailHasSeventeenPoints)
{
    auto layout = smallLayout();
    // Entry 2 is the tail, which now lasts a whole bar: 16 steps of 0.125 s make 17 points, and
    // the last one reaches zero.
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
    // The layout does hold a warning, but a refused export does not report it.
    EXPECT_TRUE (report.warnings.isEmpty());
    EXPECT_EQ (target.loadFileAsString(), "old");

    // This writer does not make folders; it refuses and names the missing one. Making them is
    // expected of KesProjectPackage::write.
    const auto inMissingFolder = temp.file ("missing").getChildFile ("Song.rpp");
    report = KesReaperProject::write (smallLayout(), inMissingFolder);
    EXPECT_FALSE (report.ok);
    EXPECT_EQ (report.message,
               "Could not write " + inMissingFolder.getFullPathName() + "\nThe folder " + inMissingFolder.getParentDirectory().getFullPathName() + " does not exist.");
}

TEST (KesReaperProject, AFractionalTempoReadsBackWithAnIndependentReader)
{
    // 126.5 bpm: every time has long decimals, and a decimal-comma locale would show in each.
    auto layout = smallLayout();
    // Four beats at 126.5 bpm last 240 / 126.5, about 1.897233 s, which no six-decimal text can
    // hold exactly. Hence the tolerances of 1e-6.
    const double spb = 240.0 / 126.5;
    layout.secondsPerBar = spb;
    // Shifts the source start but not the position, so a mix-up of POSITION and SOFFS would show.
    for (auto& c : layout.clips)
        c.sourceStart += 0.37;

    const auto text = KesReaperProject::projectText (layout, nullptr).toStdString();
    const auto root = readRpp (text);
    ASSERT_FALSE (root.head.empty());
    EXPECT_EQ (root.head[0], "REAPER_PROJECT");

    const auto* tempo = line (root, "TEMPO");
    ASSERT_NE (tempo, nullptr);
    ASSERT_EQ (tempo->size(), 4u);
    EXPECT_NEAR (strictDecimal ((*tempo)[1]), 126.5, 1e-6);
    for (const auto& l : root.lines)
        if (l[0] == "MARKER")
        {
            ASSERT_EQ (l.size(), 5u);
            // Intro is at bar 1 and Drop four bars later, at about 7.588933 s.
            EXPECT_NEAR (strictDecimal (l[2]), (l[3] == "Intro" ? 0 : 4) * spb, 1e-6) << l[3];
        }

    int items = 0;
    for (int t = 0; t < 2; ++t)
    {
        const auto* track = child (root, "TRACK", t);
        ASSERT_NE (track, nullptr);
        for (const auto& item : track->children)
        {
            ++items;
            // Finds the clip that an item came from by its track and position. This is unambiguous
            // because no two clips of a track in smallLayout start at the same bar.
            const auto& clip = *std::find_if (layout.clips.begin(), layout.clips.end(), [&] (const auto& c)
                                              { return c.track == t && std::abs ((c.bar - 1) * spb - strictDecimal (line (item, "POSITION")->at (1))) < 1e-6; });
            EXPECT_NEAR (strictDecimal (line (item, "LENGTH")->at (1)), clip.sourceLength, 1e-6);
            EXPECT_NEAR (strictDecimal (line (item, "SOFFS")->at (1)), clip.sourceStart, 1e-6);
            const auto* volpan = line (item, "VOLPAN");
            ASSERT_EQ (volpan->size(), 5u);
            EXPECT_NEAR (strictDecimal ((*volpan)[1]), clip.tail ? 1.0 : clip.gain, 1e-6);
            if (const auto* envelope = child (item, "VOLENV"))
                for (const auto& point : envelope->lines)
                    if (point[0] == "PT")
                    {
                        ASSERT_EQ (point.size(), 4u);
                        const double at = strictDecimal (point[1]);
                        // The fall is measured against a whole bar, not the clip's length, so a
                        // tail that ends early stops above zero. Half a bar in, it is 0.5 and the
                        // volume is a quarter of the gain.
                        const double fall = 1.0 - at / spb;
                        EXPECT_NEAR (strictDecimal (point[2]), clip.gain * fall * fall, 1e-6);
                    }
        }
    }
    // Every clip must have produced an item; otherwise the loops above would have checked too
    // little.
    EXPECT_EQ (items, static_cast<int> (layout.clips.size()));
}

// A track name may be altered to fit its quotes, but a changed path would point at another file. A
// path that cannot be stored exactly must therefore cost its clip, with a warning, while all
// others have to read back unchanged.
TEST (KesReaperProject, HostileFileNamesStillPointAtTheirFiles)
{
    struct Case
    {
        const char* name;
        // False for a name that holds all three quotes, since none is left to enclose it, and for
        // one with a line break, since a value must fit on one line.
        bool storable;
    };
    const Case cases[] = {
        { "double \"quoted\".wav", true },
        { "it's.wav", true },
        { "back`tick.wav", true },
        { "both \"a\" 'b'.wav", true },
        { "quote \" and `tick.wav", true },
        { "single ' and `tick.wav", true },
        { "all three \" ' `.wav", false },
        { "line\nbreak.wav", false },
        { "  spaces  around  .wav", true },
        { "#hash ;semicolon <angle> >.wav", true },
        { "tab\there.wav", true },
        { "H\xc3\xb6he \xe6\x97\xa5.wav", true },
        { "back\\slash.wav", true },
    };
    TempFolder temp;
    Layout layout;
    layout.ok = true;
    layout.secondsPerBar = 2.0;
    juce::StringArray expected;
    for (const auto& c : cases)
    {
        const auto file = temp.file (juce::CharPointer_UTF8 (c.name));
        ASSERT_TRUE (file.replaceWithText ("stand-in")) << c.name;
        // The clip goes in before its track, so the current number of tracks is the index that the
        // new track is about to get.
        layout.clips.push_back (clip (static_cast<int> (layout.tracks.size()), 1, 0.0, 2.0, 1.0f, ""));
        layout.tracks.push_back (track ("T" + juce::String (layout.tracks.size()), file.getFullPathName()));
        if (c.storable)
            expected.add (file.getFullPathName());
    }

    juce::StringArray warnings;
    const auto text = KesReaperProject::projectText (layout, &warnings);
    const auto root = readRpp (text.toStdString());
    juce::StringArray files;
    // Both loops run until child returns null, so the test needs no count of the items that were
    // kept.
    for (int t = 0; const auto* tr = child (root, "TRACK", t); ++t)
        for (int i = 0; const auto* item = child (*tr, "ITEM", i); ++i)
        {
            const auto* source = child (*item, "SOURCE");
            ASSERT_NE (source, nullptr);
            const auto* file = line (*source, "FILE");
            ASSERT_NE (file, nullptr);
            // The key and one value. A path with blanks that was not quoted properly would split
            // into more tokens.
            ASSERT_EQ (file->size(), 2u) << "one value";
            // The tokens are raw bytes, so they are decoded as UTF-8 to match the names outside
            // ASCII.
            files.add (juce::String (juce::CharPointer_UTF8 ((*file)[1].c_str())));
        }
    // Compares content and order, so a path that is missing, changed or attached to the wrong
    // track is noticed.
    EXPECT_EQ (files, expected);
    for (const auto& f : files)
        EXPECT_TRUE (juce::File (f).existsAsFile()) << f;
    const auto omitted = TRANS ("Clip omitted because a REAPER project cannot store the name of its file: TRACK");
    juce::StringArray expectedWarnings;
    // Tracks are numbered from zero, so T6 is the name with all three quotes and T7 the one with
    // the line break.
    expectedWarnings.add (omitted.replace ("TRACK", "T6"));
    expectedWarnings.add (omitted.replace ("TRACK", "T7"));
    EXPECT_EQ (warnings, expectedWarnings);
}
