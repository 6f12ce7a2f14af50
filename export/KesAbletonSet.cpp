/*
 * Turns an export layout into a gzip-compressed Live set by editing a template document held in
 * the binary data. setXml takes the template's audio track out as a pattern, copies it per layout
 * track and its first clip per layout clip, and runs a single pointee id counter through the track
 * copies before storing it back. The helpers edit elements that already exist and mostly skip
 * missing ones; a template without the essential parts yields empty text instead. write asks for
 * that text before it opens an output, so a refused layout does not touch the target, and it takes
 * its counts from the finished text.
 */
#include "export/KesAbletonSet.h"

#include "export/KesAbletonPaths.h"
#include "export/KesExportSplit.h"
#include "storage/KesCheckedWrite.h"
#include "storage/KesChildFile.h"

#include <BinaryData.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <memory>
#include <sstream>
#include <string_view>

namespace
{
constexpr int kWriteBufferBytes = 16384;
constexpr int kCompressionLevel = 9;
constexpr int kLineWrapLength = 1048576; // attribute lists stay on their line
// 60 seconds divided by 32 is 1.875. At 120 bpm that gives 1.875 / 120 = 0.015625 s, which is how
// long 0.03125 beats last at half a second per beat.
constexpr double kWarpSecondsPerTempo = 1.875; // one 32nd of a beat at the tempo, in seconds x bpm
// Relative to an AudioTrack element. setXml uses it to find the pattern clip and again to find the
// event list in each track copy.
constexpr const char* kClipEvents = "DeviceChain/MainSequencer/Sample/ArrangerAutomation/Events";

using Layout = KesExportLayout::Layout;

// The child elements along a slash-separated path of names; null when a step is missing.
juce::XmlElement* child (juce::XmlElement* element, const juce::String& path)
{
    for (const auto& step : juce::StringArray::fromTokens (path, "/", ""))
    {
        // Tested before each step, so a null start and a gap in the middle both end in null.
        // Callers can therefore chain lookups and test only the last result.
        if (element == nullptr)
            return nullptr;
        element = element->getChildByName (step);
    }
    return element;
}

// Changes an existing element and creates none. fillClip ignores the result, so a field the
// template lacks is skipped; setTempo treats false as failure.
bool setValue (juce::XmlElement* element, const juce::String& path, const juce::String& value)
{
    auto* target = child (element, path);
    if (target == nullptr)
        return false;
    target->setAttribute ("Value", value);
    return true;
}

// In document order, every element named "...Target" with an Id takes the next pointee id.
void renumberTargets (juce::XmlElement& element, juce::int64& next)
{
    // The counter is shared by reference, so numbering continues from one track copy to the next:
    // starting at 100, a track with three targets takes 100 to 102 and the next track begins at
    // 103. Targets without an Id stay as they are.
    if (element.getTagName().endsWith ("Target") && element.hasAttribute ("Id"))
        element.setAttribute ("Id", juce::String (next++));
    for (auto* c : element.getChildIterator())
        renumberTargets (*c, next);
}

// Replaces the whole list, with Ids counting from 0. An empty dirs leaves the element in place
// without children, which is how fillClip clears the template's own relative path.
void fillDirs (juce::XmlElement* element, const juce::StringArray& dirs)
{
    if (element == nullptr)
        return;
    element->deleteAllChildElements();
    for (int i = 0; i < dirs.size(); ++i)
    {
        auto* dir = element->createNewChildElement ("RelativePathElement");
        dir->setAttribute ("Id", i);
        dir->setAttribute ("Dir", dirs[i]);
    }
}

// Gives -1 when there are no children, so adding one yields 0. A child without an Id reads as 0.
juce::int64 largestId (juce::XmlElement& tracks)
{
    juce::int64 largest = -1;
    for (auto* c : tracks.getChildIterator())
        largest = std::max (largest, c->getStringAttribute ("Id").getLargeIntValue());
    return largest;
}

// The file a clip plays, with the length and sample rate the layout states for it; neither is read
// from the file here.
struct AudioFile
{
    juce::File file;
    double seconds = 0.0;
    double rate = 0.0;
};

// A name with the characters XML cannot hold (control characters other than tab, LF and CR, U+FFFE, U+FFFF) left out.
juce::String heldText (const juce::String& text)
{
    if (KesDawProject::xmlCanHold (text))
        return text;
    juce::String kept;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        // Advances by a whole code point, so a character that takes several bytes is tested and
        // kept as one.
        const auto c = p.getAndAdvance();
        if (KesDawProject::xmlCanHold (juce::String::charToString (c)))
            kept += juce::String::charToString (c);
    }
    return kept;
}

// Overwrites a copy of the template clip. Arrangement positions are in beats and source positions
// in seconds: start 8 and length 16 give CurrentStart 8 and CurrentEnd 24, while source start 4
// and source length 8 give LoopStart 4 and LoopEnd 12.
void fillClip (juce::XmlElement& clip, const KesExportLayout::Clip& c, const juce::String& trackName, const AudioFile& audio, int id, double tempo,
               const juce::File& setFolder)
{
    using N = KesAbletonSet;
    clip.setAttribute ("Id", id);
    clip.setAttribute ("Time", N::number (c.startBeats));
    setValue (&clip, "CurrentStart", N::number (c.startBeats));
    setValue (&clip, "CurrentEnd", N::number (c.startBeats + c.lengthBeats));
    setValue (&clip, "Loop/LoopStart", N::number (c.sourceStart));
    setValue (&clip, "Loop/LoopEnd", N::number (c.sourceStart + c.sourceLength));
    setValue (&clip, "Loop/StartRelative", "0");
    setValue (&clip, "Loop/LoopOn", "false");
    // The out marker and the hidden loop span the full file, while LoopStart and LoopEnd above
    // mark the part the clip plays.
    setValue (&clip, "Loop/OutMarker", N::number (audio.seconds));
    setValue (&clip, "Loop/HiddenLoopStart", "0");
    setValue (&clip, "Loop/HiddenLoopEnd", N::number (audio.seconds));
    setValue (&clip, "Name", heldText (KesExportSplit::clipDisplayName (trackName, c.section) + (c.ownFile.isNotEmpty() ? " FX" : "")));
    setValue (&clip, "IsWarped", "false");
    setValue (&clip, "SampleVolume", N::number (c.gain));

    if (auto* ref = child (&clip, "SampleRef/FileRef"))
    {
        const auto path = audio.file.getFullPathName();
        const auto rel = KesAbletonPaths::relativePath (setFolder.getFullPathName(), path, false);
        // The path helper's answer may still be absolute, so three forms are tested: absolute for
        // this platform, a leading backslash, and a drive letter with a colon. In those cases the
        // set says it has no relative path and the list is emptied.
        const bool absolute = juce::File::isAbsolutePath (rel) || rel.startsWithChar ('\\')
                              || (rel.length() > 2 && juce::CharacterFunctions::isLetter (rel[0]) && rel[1] == ':');
        setValue (ref, "HasRelativePath", absolute ? "false" : "true");
        fillDirs (ref->getChildByName ("RelativePath"), absolute ? juce::StringArray() : KesAbletonSet::relativeDirs (setFolder, audio.file));
        setValue (ref, "RelativePathType", "1");
        setValue (ref, "Name", audio.file.getFileName());
        // A leading slash makes the first step empty: "/mnt/audio" becomes "", "mnt", "audio". The
        // root "/" splits into two empty steps, of which the lines below keep one.
        auto hint = juce::StringArray::fromTokens (audio.file.getParentDirectory().getFullPathName(), "/", "");
        if (hint.size() > 1 && hint[hint.size() - 1].isEmpty())
            hint.remove (hint.size() - 1); // the root folder itself
        fillDirs (child (ref, "SearchHint/PathHint"), hint);
        setValue (ref, "SearchHint/FileSize", juce::String (audio.file.getSize()));
    }
    // The file time comes in milliseconds and is stored in whole seconds.
    setValue (&clip, "SampleRef/LastModDate", juce::String (audio.file.getLastModificationTime().toMilliseconds() / 1000));
    // Length in sample frames: 2.5 s at 48000 Hz gives 120000. Rounding keeps a product just under
    // a whole number from losing a frame.
    setValue (&clip, "SampleRef/DefaultDuration", juce::String (static_cast<juce::int64> (std::round (audio.seconds * audio.rate))));
    // Infinity and NaN have no integer value to convert to, so such a rate is written as 0.
    setValue (&clip, "SampleRef/DefaultSampleRate", juce::String (std::isfinite (audio.rate) ? static_cast<juce::int64> (audio.rate) : 0));

    // Two markers are needed to define a time-to-beat slope. The first ties beat 0 to the source
    // start, the second lies a 32nd of a beat later at the set's tempo; further markers in the
    // template keep their values.
    if (auto* warp = clip.getChildByName ("WarpMarkers"); warp != nullptr && warp->getNumChildElements() >= 2)
    {
        auto* first = warp->getChildElement (0);
        auto* second = warp->getChildElement (1);
        first->setAttribute ("SecTime", N::number (c.sourceStart));
        first->setAttribute ("BeatTime", "0");
        second->setAttribute ("SecTime", N::number (c.sourceStart + kWarpSecondsPerTempo / tempo));
        second->setAttribute ("BeatTime", "0.03125");
    }
}

// The tempo is held twice in the master track: as the mixer's manual value and as an event in the
// envelope whose pointee id equals the tempo target's Id. Both must be found and changed,
// otherwise the result is false and setXml drops the document.
bool setTempo (juce::XmlElement& liveSet, double tempo)
{
    auto* master = liveSet.getChildByName ("MasterTrack");
    auto* tempoElement = child (master, "DeviceChain/Mixer/Tempo");
    auto* target = child (tempoElement, "AutomationTarget");
    if (target == nullptr || ! setValue (tempoElement, "Manual", KesAbletonSet::number (tempo)))
        return false;
    auto* envelopes = child (master, "AutomationEnvelopes/Envelopes");
    if (envelopes == nullptr || envelopes->getNumChildElements() == 0)
        return false;
    bool matched = false;
    // Does not stop at the first match; in every envelope that points at the tempo, the first
    // float event is changed.
    for (auto* envelope : envelopes->getChildIterator())
    {
        auto* pointee = child (envelope, "EnvelopeTarget/PointeeId");
        auto* event = child (envelope, "Automation/Events/FloatEvent");
        if (pointee != nullptr && event != nullptr && pointee->getStringAttribute ("Value") == target->getStringAttribute ("Id"))
        {
            event->setAttribute ("Value", KesAbletonSet::number (tempo));
            matched = true;
        }
    }
    return matched;
}

// Counted in the UTF-8 bytes: the framework's indexOf from a start index walks from the front each time.
int occurrences (std::string_view text, std::string_view what)
{
    int count = 0;
    // The patterns begin with "<", which the XML writer escapes inside attribute values, so a
    // track or clip name cannot add to the count. Their trailing space keeps longer tag names out.
    for (auto at = text.find (what); at != std::string_view::npos; at = text.find (what, at + 1))
        ++count;
    return count;
}

KesAbletonSet::Report failure (const juce::String& message)
{
    KesAbletonSet::Report report;
    report.message = message;
    return report;
}
} // namespace

juce::String KesAbletonSet::number (double value)
{
    std::ostringstream out;
    // The process locale may use a decimal comma; the classic one writes a point.
    out.imbue (std::locale::classic());
    out.setf (std::ios::fixed);
    out.precision (6);
    out << value;
    auto text = out.str();
    // Without this test the zeros of a whole number could be stripped. 0.5 goes from "0.500000" to
    // "0.5", and 120 from "120.000000" to "120." and then "120". Non-finite values have no point
    // and pass as printed.
    if (text.find ('.') != std::string::npos)
    {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // A tiny negative such as -0.0000001 prints as "-0.000000" and is stripped to "-0".
    if (text == "-0")
        text = "0";
    return juce::String (text);
}

juce::File KesAbletonSet::echterOrt (const juce::File& file)
{
    juce::StringArray missing;
    auto existing = file;
    // realpath needs an existing path, so this climbs to the nearest existing ancestor and stops
    // at the root, which is its own parent. If /link leads to /data and "new" does not exist,
    // /link/new/a.wav resolves /link and becomes /data/new/a.wav.
    while (! existing.exists() && existing.getParentDirectory() != existing)
    {
        // Inserted at the front, because the climb meets the deepest name first and the names are
        // appended again from the top down.
        missing.insert (0, existing.getFileName());
        existing = existing.getParentDirectory();
    }
    // Given a null buffer, realpath allocates the result with malloc, so it must be released with
    // free.
    std::unique_ptr<char, decltype (&std::free)> resolved (::realpath (existing.getFullPathName().toRawUTF8(), nullptr), &std::free);
    if (resolved == nullptr)
        return file;
    auto real = juce::File (juce::String::fromUTF8 (resolved.get()));
    for (const auto& name : missing)
        real = KesChildFile::inside (real, name);
    return real;
}

juce::StringArray KesAbletonSet::relativeDirs (const juce::File& baseFolder, const juce::File& file)
{
    const auto p = KesAbletonPaths::relativePath (baseFolder.getFullPathName(), file.getParentDirectory().getFullPathName(), false);
    // No steps apply when the path is empty or still starts from a root or drive.
    if (p.isEmpty() || juce::File::isAbsolutePath (p) || KesAbletonPaths::driveRoot (p).isNotEmpty())
        return {};
    juce::StringArray dirs;
    // "../../Audio/Kicks" becomes "", "", "Audio", "Kicks".
    for (const auto& step : juce::StringArray::fromTokens (p, "/", ""))
        dirs.add (step == ".." ? juce::String() : step);
    return dirs;
}

// Passes no lists, so the caller gets the text without word of clips left out.
juce::String KesAbletonSet::setXml (const KesExportLayout::Input& input, const juce::File& target)
{
    return setXml (KesExportLayout::build (input), target);
}

juce::String KesAbletonSet::setXml (const Layout& layout, const juce::File& target, juce::StringArray* warnings, juce::StringArray* omitted)
{
    if (! layout.ok)
        return {};
    auto document = juce::XmlDocument::parse (juce::String::fromUTF8 (BinaryData::AbletonLive10Set_xml, BinaryData::AbletonLive10Set_xmlSize));
    auto* liveSet = document != nullptr ? document->getChildByName ("LiveSet") : nullptr;
    auto* tracks = child (liveSet, "Tracks");
    auto* trackTemplate = tracks != nullptr ? tracks->getChildByName ("AudioTrack") : nullptr;
    auto* clipTemplate = child (trackTemplate, juce::String (kClipEvents) + "/AudioClip");
    auto* nextPointeeElement = child (liveSet, "NextPointeeId");
    // child passes null along, so a missing LiveSet, Tracks or AudioTrack also shows up as a null
    // clipTemplate. The pointee counter hangs on another branch and needs its own test.
    if (clipTemplate == nullptr || nextPointeeElement == nullptr)
        return {};

    // Four beats of 60 seconds over the bar length: a bar of 2 s gives 120 bpm.
    const double tempo = 240.0 / layout.secondsPerBar;
    juce::int64 nextPointee = nextPointeeElement->getStringAttribute ("Value").getLargeIntValue();
    // Read while the template track is still in the list, so the new ids start above its id as
    // well.
    juce::int64 nextTrackId = tracks->getNumChildElements() > 0 ? largestId (*tracks) + 1 : 0;

    const juce::XmlElement clipCopy (*clipTemplate);
    int position = 0;
    // Remembers the template track's place among its siblings. The loop ends because trackTemplate
    // is known to be one of them.
    while (tracks->getChildElement (position) != trackTemplate)
        ++position;
    const std::unique_ptr<juce::XmlElement> trackCopy (trackTemplate);
    // False means detach without deleting; trackCopy already owns the element, and deleting it
    // here would free it twice.
    tracks->removeChildElement (trackTemplate, false);

    // Set folder and audio files are both resolved, so the relative steps run between real
    // locations and not through a link on one side.
    const auto setFolder = echterOrt (target.getParentDirectory());

    for (std::size_t t = 0; t < layout.tracks.size(); ++t)
    {
        const auto& track = layout.tracks[t];
        auto clone = std::make_unique<juce::XmlElement> (*trackCopy);
        clone->setAttribute ("Id", juce::String (nextTrackId));
        renumberTargets (*clone, nextPointee);
        setValue (clone.get(), "Name/EffectiveName", heldText (track.name));
        setValue (clone.get(), "Name/UserName", heldText (track.name));
        auto* events = child (clone.get(), kClipEvents);
        if (events == nullptr)
            return {};
        // The copy brings the template's events along; they go before the layout's clips are
        // added.
        events->deleteAllChildElements();

        const AudioFile trackFile{ echterOrt (juce::File (track.file)), track.seconds, track.sampleRate };
        int clipId = 0;
        for (const auto& clip : layout.clips)
        {
            // Skips clips of other tracks, tail clips, and clips with neither their own file nor a
            // track file.
            if (clip.track != static_cast<int> (t) || clip.tail || (clip.ownFile.isEmpty() && track.file.isEmpty()))
                continue;
            const auto audio = clip.ownFile.isNotEmpty() ? AudioFile{ echterOrt (juce::File (clip.ownFile)), clip.ownFileSeconds, clip.ownFileSampleRate }
                                                         : trackFile;
            // XML cannot hold every path; with characters dropped it would name another file, so the clip is left out, with a word.
            if (! KesDawProject::xmlCanHold (audio.file.getFullPathName()))
            {
                if (warnings != nullptr)
                    warnings->add (TRANS ("Clip omitted because the project cannot store the name of its file: TRACK").replace ("TRACK", track.name));
                // Lists the path as the layout gives it, although the test above looks at the
                // resolved path.
                if (omitted != nullptr)
                    omitted->addIfNotAlreadyThere (clip.ownFile.isNotEmpty() ? clip.ownFile : track.file);
                continue;
            }
            auto* element = new juce::XmlElement (clipCopy);
            // The id advances only for clips that are written, so ids run 0, 1, 2 without gaps and
            // start again on each track.
            fillClip (*element, clip, track.name, audio, clipId++, tempo, setFolder);
            events->addChildElement (element);
        }
        // Keeps layout order in the template's old slot and pushes later siblings back: with
        // position 1, three tracks land at 1, 2 and 3. The parent element takes ownership of the
        // released copy.
        tracks->insertChildElement (clone.release(), position + static_cast<int> (t));
        ++nextTrackId;
    }

    // A template without this list gets no locators, and that does not count as failure.
    if (auto* locators = child (liveSet, "Locators/Locators"))
        for (std::size_t m = 0; m < layout.markers.size(); ++m)
        {
            auto* locator = locators->createNewChildElement ("Locator");
            locator->setAttribute ("Id", static_cast<int> (m));
            locator->createNewChildElement ("LomId")->setAttribute ("Value", "0");
            // Bars count from 1 and have four beats, so bar 5 lies at beat 16.
            locator->createNewChildElement ("Time")->setAttribute ("Value", number ((layout.markers[m].bar - 1) * 4.0));
            locator->createNewChildElement ("Name")->setAttribute ("Value", heldText (layout.markers[m].name));
            locator->createNewChildElement ("Annotation")->setAttribute ("Value", "");
            locator->createNewChildElement ("IsSongStart")->setAttribute ("Value", "false");
        }

    if (! setTempo (*liveSet, tempo))
        return {};
    // Stored after the last track copy, so that it holds the first id not yet handed out.
    nextPointeeElement->setAttribute ("Value", juce::String (nextPointee));

    juce::XmlElement::TextFormat format;
    format.newLineChars = "\r\n";
    format.lineWrapLength = kLineWrapLength;
    return document->toString (format);
}

KesAbletonSet::Report KesAbletonSet::write (const KesExportLayout::Input& input, const juce::File& target)
{
    const auto layout = KesExportLayout::build (input);
    auto report = write (layout, target);
    // The range test guards the lookup of the track's name.
    if (report.ok && input.proposal != nullptr && input.proposal->built)
        for (const auto& clip : layout.clips)
            if (clip.tail && clip.track >= 0 && static_cast<std::size_t> (clip.track) < layout.tracks.size())
                report.warnings.add (TRANS ("Tail bars were not included for: TRACK").replace ("TRACK", layout.tracks[static_cast<std::size_t> (clip.track)].name));
    // Needed again after the loop above, since several tail clips on one track add the same line.
    report.warnings.removeDuplicates (false);
    return report;
}

KesAbletonSet::Report KesAbletonSet::write (const Layout& layout, const juce::File& target)
{
    juce::StringArray omissions;
    juce::StringArray omitted;
    const auto xml = setXml (layout, target, &omissions, &omitted);
    if (xml.isEmpty())
        return failure ("There is no measured arrangement to export.");

    // A view into xml's own bytes, valid as long as xml lives unchanged; the compressor and the
    // counts below both read it.
    const std::string_view utf8 (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    KesCheckedWrite::Output file (target, kWriteBufferBytes); // removed unless published
    if (file.openedOk())
    {
        // The window bits choose a gzip wrapper instead of a zlib one. The enclosing block
        // destroys the compressor before the file is published.
        juce::GZIPCompressorOutputStream gzip (file.stream(), kCompressionLevel, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        (void) gzip.write (utf8.data(), utf8.size());
        gzip.flush(); // writes the trailer; a failure shows on the checked stream
    }
    if (const auto written = file.publish(); ! written.ok)
        return failure (KesCheckedWrite::message (target, written));

    Report report;
    report.ok = true;
    // Counted in the written text, so omitted clips are not included, while matching elements that
    // the template itself keeps are.
    report.tracks = occurrences (utf8, "<AudioTrack ");
    report.clips = occurrences (utf8, "<AudioClip ");
    report.markers = occurrences (utf8, "<Locator ");
    report.warnings = layout.warnings;
    report.warnings.addArray (omissions);
    report.warnings.removeDuplicates (false);
    report.omittedFiles = omitted;
    return report;
}
