/*
 * Renders an export layout as a zip archive holding project.xml and metadata.xml. The XML is put
 * together as lines of text and not as an element tree, so correct nesting and escaping rest on
 * the calling code. Structure and arrangement are tied together by ids made from the track index:
 * projectXml declares the tracks and volumes, and writeLanes refers to them. write builds the
 * project text first, then the archive, and after publishing recounts the clips with the test
 * writeLanes used to leave some out.
 */
#include "export/KesDawProject.h"

#include "export/KesExportSplit.h"
#include "storage/KesCheckedWrite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <locale>
#include <sstream>
#include <string>

namespace
{
constexpr int kWriteBufferBytes = 16384;
constexpr int kCompressionLevel = 9;

using Layout = KesExportLayout::Layout;
using Clip = KesExportLayout::Clip;

// The code point starting at bytes[pos] and its byte length; malformed sequences give U+FFFD over one byte.
std::pair<std::uint32_t, int> decodeUtf8 (const unsigned char* bytes, std::size_t size, std::size_t pos)
{
    constexpr std::uint32_t replacement = 0xFFFD;
    const unsigned char lead = bytes[pos];
    if (lead < 0x80)
        return { lead, 1 };

    int length = 0;
    std::uint32_t code = 0;
    // The smallest code point that needs this many bytes. It exposes overlong forms: C0 AF would
    // decode to 0x2F, which is below 0x80 and belongs in one byte.
    std::uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        // Example: E2 82 AC starts with 2 from the lead byte, becomes 0x82 after the second byte
        // and 0x20AC after the third.
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    }
    else
        return { replacement, 1 };

    // A sequence cut off by the end of the text must not be read past the buffer.
    if (pos + static_cast<std::size_t> (length) > size)
        return { replacement, 1 };
    for (int k = 1; k < length; ++k)
    {
        const unsigned char next = bytes[pos + static_cast<std::size_t> (k)];
        // Consuming just one byte lets the caller look at the offending byte again as a possible
        // lead, so a plain letter after a broken sequence is not swallowed.
        if ((next & 0xC0) != 0x80)
            return { replacement, 1 };
        code = (code << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, values beyond Unicode's last code point, and surrogates, which UTF-8
    // does not allow.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return { replacement, 1 };
    return { code, length };
}

// Six decimals in the C locale; the non-finite values in their XML Schema spelling.
juce::String decimal (double value)
{
    if (std::isnan (value))
        return "NaN";
    if (std::isinf (value))
        return value > 0 ? "INF" : "-INF";
    std::ostringstream out;
    // Keeps the decimal point whatever the process locale is. Trailing zeros stay, so 1.5 is
    // written as "1.500000".
    out.imbue (std::locale::classic());
    out.setf (std::ios::fixed);
    out.precision (6);
    out << value;
    return juce::String (out.str());
}

// Starts with a space so that calls can be chained right after a tag name. The value goes in as it
// is; free text has to pass through xmlText first.
juce::String attribute (const char* name, const juce::String& value)
{
    return juce::String (" ") + name + "=\"" + value + "\"";
}

// Gains within single-float rounding of 1 count as 1.
bool isUnity (float gain)
{
    // Infinity needs this early exit: its difference from 1 and its scaled tolerance are both
    // infinite, so the comparison below would accept it. NaN gives false as well.
    if (! std::isfinite (gain))
        return gain == 1.0f;
    const double g = gain;
    const double difference = std::abs (g - 1.0);
    // Near 1 the tolerance is 2^-23, about 0.00000012, the step from 1 to the next larger float.
    // That neighbour still counts as 1, while 1.001 does not.
    return difference <= std::max (1.0, std::abs (g)) * std::ldexp (1.0, -23) || difference <= std::ldexp (1.0, -126);
}

// Collects the document text, indenting two spaces per level. It does not check that opened tags
// are closed.
class Lines
{
public:
    void add (int level, const juce::String& element) { text << juce::String::repeatedString ("  ", level) << element << "\n"; }
    juce::String text;
};

// Writes two nested clips: the outer one places the clip on the timeline in beats, the inner one
// selects a part of the audio file in seconds. trackIndex must be a valid index into the layout's
// tracks.
void writeClip (Lines& lines, const Layout& layout, const Clip& clip, int trackIndex, int n)
{
    const auto& track = layout.tracks[static_cast<std::size_t> (trackIndex)];
    // A clip with its own file takes length and sample rate from its own fields and is written
    // with two channels; other clips take all three from the track.
    const bool own = clip.ownFile.isNotEmpty();
    const auto& file = own ? clip.ownFile : track.file;
    const double seconds = own ? clip.ownFileSeconds : track.seconds;
    const double rate = own ? clip.ownFileSampleRate : track.sampleRate;
    const int channels = own ? 2 : track.channels;
    const auto name = KesExportSplit::clipDisplayName (track.name, clip.section) + (own ? " FX" : "");
    // Converting infinity or NaN to an integer is undefined, so such a rate becomes 0; a fraction
    // is cut off.
    const auto wholeRate = std::isfinite (rate) ? static_cast<juce::int64> (rate) : juce::int64{ 0 };

    lines.add (4, "<Clip" + attribute ("time", decimal (clip.startBeats)) + attribute ("duration", decimal (clip.lengthBeats))
                      + attribute ("name", KesDawProject::xmlText (name)) + attribute ("playStart", "0") + ">");
    lines.add (5, "<Clips>");
    // The stop is held to the end of the file: source start 10 and length 8 in a 16 s file give
    // min(16, 18) = 16. The duration in beats is not shortened with it.
    lines.add (6, "<Clip" + attribute ("time", "0") + attribute ("duration", decimal (clip.lengthBeats))
                      + attribute ("contentTimeUnit", "seconds") + attribute ("playStart", decimal (clip.sourceStart))
                      + attribute ("playStop", decimal (std::min (seconds, clip.sourceStart + clip.sourceLength))) + ">");
    // The id joins the track index and the clip's place among the track's written clips, as in
    // "a2_0", which keeps it unique in the document.
    lines.add (7, "<Audio" + attribute ("algorithm", "raw") + attribute ("channels", juce::String (channels))
                      + attribute ("sampleRate", juce::String (wholeRate)) + attribute ("duration", decimal (seconds))
                      + attribute ("id", "a" + juce::String (trackIndex) + "_" + juce::String (n)) + ">");
    // The audio stays outside the archive, hence external; write packs just the two XML texts.
    lines.add (8, "<File" + attribute ("path", KesDawProject::xmlText (file)) + attribute ("external", "true") + "/>");
    lines.add (7, "</Audio>");
    lines.add (6, "</Clip>");
    lines.add (5, "</Clips>");
    lines.add (4, "</Clip>");
}

const juce::String& fileOf (const Layout& layout, const Clip& clip)
{
    return clip.ownFile.isNotEmpty() ? clip.ownFile : layout.tracks[static_cast<std::size_t> (clip.track)].file;
}

// Writes one clip lane per track and, where a gain calls for it, a list of volume points. The ids
// it refers to, "t" and "v" with the track index, are declared by projectXml.
void writeLanes (Lines& lines, const Layout& layout, juce::StringArray* warnings, juce::StringArray* omitted)
{
    if (layout.tracks.empty())
    {
        lines.add (2, "<Lanes" + attribute ("timeUnit", "beats") + attribute ("id", "lanes") + "/>");
        return;
    }
    lines.add (2, "<Lanes" + attribute ("timeUnit", "beats") + attribute ("id", "lanes") + ">");
    for (std::size_t t = 0; t < layout.tracks.size(); ++t)
    {
        const int i = static_cast<int> (t);
        // Collected before writing because the lane's tag depends on whether any clip remains, and
        // because the points below must cover the same clips. The pointers lead into layout.clips,
        // which does not change here.
        std::vector<const Clip*> written;
        for (const auto& clip : layout.clips)
        {
            // The comparison with i also drops clips whose track index lies outside the layout.
            if (clip.track != i || clip.tail)
                continue;
            // A path XML cannot hold would name another file once its characters are dropped: the clip is left out, with a word.
            if (! KesDawProject::xmlCanHold (fileOf (layout, clip)))
            {
                if (warnings != nullptr)
                    warnings->add (juce::translate ("Clip omitted because the project cannot store the name of its file: TRACK").replace ("TRACK", layout.tracks[t].name));
                if (omitted != nullptr)
                    omitted->addIfNotAlreadyThere (fileOf (layout, clip));
                continue;
            }
            written.push_back (&clip);
        }

        // A track without written clips still gets its lane, as a self-closing element.
        const auto head = "<Clips" + attribute ("track", "t" + juce::String (i)) + attribute ("id", "clips" + juce::String (i));
        if (written.empty())
            lines.add (3, head + "/>");
        else
        {
            lines.add (3, head + ">");
            for (std::size_t n = 0; n < written.size(); ++n)
                writeClip (lines, layout, *written[n], i, static_cast<int> (n));
            lines.add (3, "</Clips>");
        }

        // With all gains at 1 the track's fixed volume of 1 is already right and no points are
        // needed. all_of is true for an empty list, so tracks without clips end here too.
        if (std::all_of (written.begin(), written.end(), [] (const Clip* c)
                         { return isUnity (c->gain); }))
            continue;
        lines.add (3, "<Points" + attribute ("unit", "linear") + attribute ("timeUnit", "beats") + attribute ("id", "pts" + juce::String (i)) + ">");
        lines.add (4, "<Target" + attribute ("parameter", "v" + juce::String (i)) + "/>");
        // Every clip gets a point, even at gain 1, since a held value lasts until the next point:
        // with gain 0.5 at beat 0 and gain 1 at beat 16, leaving out the second point would keep
        // the later clip at 0.5. Gains above 2 are cut to the maximum that projectXml declares for
        // the volume.
        for (const auto* clip : written)
            lines.add (4, "<RealPoint" + attribute ("time", decimal (clip->startBeats)) + attribute ("value", decimal (std::min (clip->gain, 2.0f)))
                              + attribute ("interpolation", "hold") + "/>");
        lines.add (3, "</Points>");
    }
    lines.add (2, "</Lanes>");
}

juce::String declaration()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

KesDawProject::Report failure (const juce::String& message)
{
    KesDawProject::Report report;
    report.message = message;
    return report;
}
} // namespace

// Looks at whole code points and stops at the first one that does not fit; empty text passes.
// Paths are tested with it, since they must be stored exactly or not at all.
bool KesDawProject::xmlCanHold (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = static_cast<juce::uint32> (p.getAndAdvance());
        if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return false;
    }
    return true;
}

// Prepares free text for an attribute or element. Characters XML cannot hold are dropped, and
// malformed bytes become U+FFFD. Apply it once per value: a second pass would escape the
// ampersands of the first.
juce::String KesDawProject::xmlText (const juce::String& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto size = text.getNumBytesAsUTF8();
    std::string out;
    out.reserve (size);
    // decodeUtf8 reports a length of at least one, so the position advances on each pass and the
    // loop ends, on malformed input too.
    for (std::size_t pos = 0; pos < size;)
    {
        const auto [code, length] = decodeUtf8 (bytes, size, pos);
        const bool keep = (code >= 0x20 || code == 0x09 || code == 0x0A || code == 0x0D)
                          && code != 0xFFFE && code != 0xFFFF; // not XML characters either
        if (keep)
        {
            switch (code)
            {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                case '\'':
                    out += "&apos;";
                    break;
                // A reader folds a literal line break or tab in an attribute into a space.
                case 0x09:
                    out += "&#9;";
                    break;
                case 0x0A:
                    out += "&#10;";
                    break;
                case 0x0D:
                    out += "&#13;";
                    break;
                default:
                    // A length of 1 tells a malformed byte from a real U+FFFD, which takes three
                    // bytes. Copying the malformed byte itself would leave the output invalid; the
                    // real character is copied below like any other.
                    if (code == 0xFFFD && length == 1)
                        out += "\xEF\xBF\xBD";
                    else
                        out.append (reinterpret_cast<const char*> (bytes + pos), static_cast<std::size_t> (length));
            }
        }
        pos += static_cast<std::size_t> (length);
    }
    return juce::String::fromUTF8 (out.data(), static_cast<int> (out.size()));
}

// Passes no lists, so clips left out for their paths are not reported to this caller.
juce::String KesDawProject::projectXml (const KesExportLayout::Input& input)
{
    return projectXml (KesExportLayout::build (input));
}

juce::String KesDawProject::projectXml (const Layout& layout, juce::StringArray* warnings, juce::StringArray* omitted)
{
    // Empty text is the sign of failure that write checks for.
    if (! layout.ok)
        return {};

    Lines lines;
    lines.add (0, "<Project" + attribute ("version", "1.0") + ">");
    lines.add (1, "<Application" + attribute ("name", "Kestrova") + attribute ("version", "1.0") + "/>");
    lines.add (1, "<Transport>");
    // Four beats of 60 seconds over the bar length: a bar of 1.5 s gives 160 bpm.
    lines.add (2, "<Tempo" + attribute ("unit", "bpm") + attribute ("value", decimal (240.0 / layout.secondsPerBar)) + attribute ("min", "20")
                      + attribute ("max", "999") + "/>");
    lines.add (2, "<TimeSignature" + attribute ("numerator", "4") + attribute ("denominator", "4") + "/>");
    lines.add (1, "</Transport>");

    lines.add (1, "<Structure>");
    for (std::size_t t = 0; t < layout.tracks.size(); ++t)
    {
        const auto& track = layout.tracks[t];
        // The index ties the parts together: track 2 gets "t2", "c2", "p2" and "v2". Changing a
        // prefix here means changing it in writeLanes as well.
        const auto i = juce::String (static_cast<int> (t));
        lines.add (2, "<Track" + attribute ("id", "t" + i) + attribute ("name", xmlText (track.name)) + attribute ("contentType", "audio")
                          + attribute ("loaded", "true") + ">");
        // Every track feeds "cmaster", the master channel declared after this loop.
        lines.add (3, "<Channel" + attribute ("id", "c" + i) + attribute ("audioChannels", juce::String (track.channels)) + attribute ("role", "regular")
                          + attribute ("destination", "cmaster") + ">");
        lines.add (4, "<Pan" + attribute ("id", "p" + i) + attribute ("unit", "normalized") + attribute ("value", "0.5") + attribute ("min", "0")
                          + attribute ("max", "1") + "/>");
        // The volume stays at 1 because clip gains are written as points on this id. The maximum
        // of 2 matches the limit writeLanes puts on them.
        lines.add (4, "<Volume" + attribute ("id", "v" + i) + attribute ("unit", "linear") + attribute ("value", "1") + attribute ("min", "0")
                          + attribute ("max", "2") + "/>");
        lines.add (3, "</Channel>");
        lines.add (2, "</Track>");
    }
    lines.add (2, "<Channel" + attribute ("id", "cmaster") + attribute ("name", "Master") + attribute ("role", "master") + attribute ("audioChannels", "2") + ">");
    lines.add (3, "<Volume" + attribute ("id", "vmaster") + attribute ("unit", "linear") + attribute ("value", "1") + attribute ("min", "0")
                      + attribute ("max", "2") + "/>");
    lines.add (2, "</Channel>");
    lines.add (1, "</Structure>");

    lines.add (1, "<Arrangement" + attribute ("id", "arrangement") + ">");
    writeLanes (lines, layout, warnings, omitted);
    // Without markers the element is left out altogether, unlike the lanes, which are written even
    // when empty.
    if (! layout.markers.empty())
    {
        lines.add (2, "<Markers" + attribute ("timeUnit", "beats") + attribute ("id", "marker") + ">");
        // Bars count from 1 and have four beats, so bar 9 lies at beat 32.
        for (const auto& marker : layout.markers)
            lines.add (3, "<Marker" + attribute ("time", decimal ((marker.bar - 1) * 4.0)) + attribute ("name", xmlText (marker.name)) + "/>");
        lines.add (2, "</Markers>");
    }
    lines.add (1, "</Arrangement>");
    lines.add (0, "</Project>");
    return declaration() + lines.text;
}

juce::String KesDawProject::metadataXml (const juce::String& title)
{
    Lines lines;
    lines.add (0, "<MetaData>");
    lines.add (1, "<Title>" + xmlText (title) + "</Title>");
    lines.add (1, "<Comment>Built by Kestrova.</Comment>");
    lines.add (0, "</MetaData>");
    return declaration() + lines.text;
}

// The input's name becomes the title in the metadata.
KesDawProject::Report KesDawProject::write (const KesExportLayout::Input& input, const juce::File& target)
{
    return write (KesExportLayout::build (input), input.name, target);
}

KesDawProject::Report KesDawProject::write (const Layout& layout, const juce::String& title, const juce::File& target)
{
    juce::StringArray omissions;
    juce::StringArray omitted;
    const auto project = projectXml (layout, &omissions, &omitted);
    // Checked before the output is created, so a layout that is not ok leaves the target alone.
    if (project.isEmpty())
        return failure ("There is no measured arrangement to export.");

    // Taken once, so both entries carry the same time.
    const auto now = juce::Time::getCurrentTime();
    juce::ZipFile::Builder builder;
    const auto addEntry = [&] (const juce::String& text, const char* name)
    {
        // True makes the stream copy the bytes. That is needed because the builder reads them
        // later, in writeToStream, when the temporary metadata text is already gone. The builder
        // owns the stream.
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), kCompressionLevel, name, now);
    };
    addEntry (project, "project.xml");
    addEntry (metadataXml (title), "metadata.xml");

    // The part file is removed on every failure; the target is touched only by the final move.
    KesCheckedWrite::Output out (target, kWriteBufferBytes);
    // This general message is for a failure the output stream did not record. If the stream itself
    // failed, control goes on to publish, whose result carries the more precise reason; an output
    // that did not open takes the same way.
    if (out.openedOk() && ! builder.writeToStream (out.stream(), nullptr) && ! out.failed())
        return failure ("Could not build the project archive.");
    if (const auto written = out.publish(); ! written.ok)
        return failure (KesCheckedWrite::message (target, written));

    Report report;
    report.ok = true;
    report.tracks = static_cast<int> (layout.tracks.size());
    report.markers = static_cast<int> (layout.markers.size());
    report.warnings = layout.warnings;
    // Counts come from the layout and not from the text, so this loop has to apply the same
    // conditions as writeLanes: a valid track, no tail, and a path XML can hold.
    for (const auto& clip : layout.clips)
    {
        if (clip.track < 0 || static_cast<std::size_t> (clip.track) >= layout.tracks.size())
            continue; // the layout never makes these; they are not written either
        if (! clip.tail)
            report.clips += xmlCanHold (fileOf (layout, clip)) ? 1 : 0;
        else
            report.warnings.add (juce::translate ("Tail bars were not included for: TRACK").replace ("TRACK", layout.tracks[static_cast<std::size_t> (clip.track)].name));
    }
    report.warnings.addArray (omissions);
    // Several tails or omitted clips on one track produce the same sentence, which is kept once.
    // The comparison is case-sensitive.
    report.warnings.removeDuplicates (false);
    report.omittedFiles = omitted;
    return report;
}
