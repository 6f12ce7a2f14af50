/*
 * Turns the XML of a session into a checked Data holding tempo, key, tracks, sources and warnings,
 * or into one holding just an error text. Reader drives expat to build an owned Element tree, and
 * parse and parseXml both hand that tree to parseDocument. There the collectors walk the tree
 * recursively, tracks take their names from the sources their regions point at, and the checks run
 * in a fixed order in which the first failure decides the message. Attribute values pass through
 * number and flag, so malformed text becomes a fallback instead of an exception.
 */
#include "services/KesLcSession.h"

#include "storage/KesUtf8.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

namespace KesLcSession
{
namespace
{
// A real session is a few hundred kilobytes; anything far larger is not one, and is not read into memory.
constexpr juce::int64 kMaxSessionBytes = 32 * 1024 * 1024;
// The collectors recurse once per level; a session nests a handful of levels.
constexpr int kMaxElementDepth = 256;
// A session holds a few thousand elements; the bound keeps a file of empty tags from filling memory.
constexpr int kMaxElements = 200000;
// Reading a session takes milliseconds; a file that takes longer is not one.
constexpr juce::uint32 kMaxParseMilliseconds = 5000;
constexpr int kHashLength = 64;
constexpr double kMinTempo = 40.0;
constexpr double kMaxTempo = 300.0;
constexpr double kMaxSourceBpm = 300.0;
// Differences up to this size count as none, so a multiplier of 1.0000000005 raises no warning.
constexpr double kUnverifiedTolerance = 1e-9;

const char* const kChooseFile = "Choose a .lcsession file.";
const char* const kNotXml = "The Loopcloud session is not valid XML.";
const char* const kNoSession = "The Loopcloud session has no editorSession.";
const char* const kBadTempo = "The session tempo must be between 40 and 300 BPM.";
const char* const kBadSourceBpm = "A Loopcloud source has an invalid BPM.";
const char* const kNoTracks = "The session contains no usable loop tracks.";
const char* const kBadTrack = "A Loopcloud track has an invalid tempo or loop-marker range.";
const char* const kBadHash = "A Loopcloud source has an invalid hash.";
const char* const kBadName = "A Loopcloud track has no usable name.";
// regionCounts treats this uuid like an empty one: the region has no source.
const char* const kZeroUuid = "00000000-0000-0000-0000-000000000000";

// The other fields keep their defaults, so a failed parse never carries half-read tracks or
// sources.
Data failure (const juce::String& error)
{
    Data data;
    data.error = error;
    return data;
}

// The document as elements, or nullptr when it is not well-formed XML, declares a DTD or passes
// a bound. Text, comments, CDATA and processing instructions are skipped by the parser itself.
class Reader
{
public:
    // Good for one document per Reader: elements, refused and open are not reset, which is why the
    // callers use a fresh temporary. A null encoding lets expat detect it from the bytes; a given
    // one overrides what the document declares.
    std::unique_ptr<Element> read (const void* bytes, std::size_t size, const char* encoding)
    {
        // This bound also keeps the later cast of size to int in range.
        if (size > static_cast<std::size_t> (kMaxSessionBytes))
            return nullptr;
        parser = XML_ParserCreate (encoding);
        if (parser == nullptr)
            return nullptr;
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, &Reader::onStart, &Reader::onEnd);
        XML_SetStartDoctypeDeclHandler (parser, &Reader::onDoctype);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
        deadline = juce::Time::getMillisecondCounter() + kMaxParseMilliseconds;
        // One call with the whole text: expat then reads every token once.
        const bool parsed = XML_Parse (parser, static_cast<const char*> (bytes), static_cast<int> (size), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree (parser);
        parser = nullptr;
        // A refusal, a syntax error or an unclosed element gives nullptr. A partly built root is
        // then freed with the Reader.
        return parsed && ! refused && open.empty() ? std::move (root) : nullptr;
    }

private:
    static void XMLCALL onStart (void* user, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = *static_cast<Reader*> (user);
        // The depth test runs before the push, so 256 nested elements are accepted and the 257th
        // is refused. The element count includes the current element, and 200000 is still allowed.
        if (std::cmp_greater_equal (self.open.size(), kMaxElementDepth) || ++self.elements > kMaxElements
            || juce::Time::getMillisecondCounter() > self.deadline)
        {
            self.refuse();
            return;
        }
        auto element = std::make_unique<Element>();
        element->tag = KesUtf8::toString (name);
        for (int i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2)
            element->attributes.emplace_back (KesUtf8::toString (attributes[i]), KesUtf8::toString (attributes[i + 1]));
        // Taken before the move below empties the pointer. The address stays valid because the
        // tree holds elements by unique_ptr, so a growing children vector moves the pointers and
        // not the elements.
        auto* raw = element.get();
        if (self.open.empty())
            self.root = std::move (element);
        else
            self.open.back()->children.push_back (std::move (element));
        self.open.push_back (raw);
    }

    static void XMLCALL onEnd (void* user, const XML_Char*)
    {
        auto& self = *static_cast<Reader*> (user);
        // A refused start pushes nothing, yet expat may still report the end of that same empty
        // tag after being stopped, so the stack can be empty here.
        if (! self.open.empty())
            self.open.pop_back();
    }

    // A DTD could declare entities that expand without limit or name outside files: none is read.
    static void XMLCALL onDoctype (void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<Reader*> (user)->refuse();
    }

    void refuse()
    {
        // The flag makes read discard the tree whatever expat returns; stopping with XML_FALSE
        // means the parse cannot be resumed.
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    XML_Parser parser = nullptr;
    std::unique_ptr<Element> root;
    // The path from the root to the element being read, without ownership: root owns them all. The
    // last entry receives the next child.
    std::vector<Element*> open;
    int elements = 0;
    bool refused = false;
    juce::uint32 deadline = 0;
};

// The attribute as a finite number, else the fallback (absent, not a number, out of range, inf or nan).
double number (const Element& element, const char* name, double fallback)
{
    const auto* attribute = element.attribute (name);
    if (attribute == nullptr)
        return fallback;

    // A named copy, because the from_chars range below points into it.
    auto text = attribute->trim().toStdString();

    // from_chars takes a leading minus but no plus, so "+1.5" has to become "1.5" first.
    if (! text.empty() && text.front() == '+')
        text.erase (0, 1);

    double value = 0.0;
    const auto* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars (text.data(), end, value);

    // The number must use up the whole text: "120" gives 120, while "120bpm" stops early and gives
    // the fallback. from_chars also accepts "inf" and "nan", hence the finite test.
    if (text.empty() || ec != std::errc() || stop != end || ! std::isfinite (value))
        return fallback;

    return value;
}

// As the framework reads a boolean attribute: true when its first non-blank character is 1, t or y.
bool flag (const Element& element, const char* name)
{
    const auto* attribute = element.attribute (name);
    if (attribute == nullptr)
        return false;
    // An empty or blank value yields the terminating zero here, which matches none of the letters
    // and reads as false.
    const auto first = *attribute->getCharPointer().findEndOfWhitespace();
    return first == '1' || first == 't' || first == 'y' || first == 'T' || first == 'Y';
}

// A missing child element and a missing or malformed attribute give the same fallback, so the
// caller cannot tell them apart.
double childNumber (const Element& track, const char* child, const char* name, double fallback)
{
    const auto* element = track.child (child);
    return element != nullptr ? number (*element, name, fallback) : fallback;
}

// A missing digest stays empty (the sample location then goes by name alone) rather than 64 zeros.
juce::String normalisedHash (const juce::String& hash)
{
    if (hash.isEmpty())
        return {};

    // "ABC" becomes 61 zeros followed by "abc", and a longer text keeps its first 64 characters.
    // Lower case matters because parseDocument accepts only 0-9 and a-f.
    return hash.paddedLeft ('0', kHashLength).substring (0, kHashLength).toLowerCase();
}

// The loop's name as a bare file name without its extension. Any folder part the session gives is
// dropped, so a name never carries a path into the files written from it.
juce::String trackNameFromSource (const juce::String& sourceName)
{
    const auto fileName = sourceName.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    const auto lastDot = fileName.lastIndexOfChar ('.');
    // Only the last extension goes: "packs/Kick.01.wav" gives "Kick.01". A dot in first place is
    // kept, so ".wav" stays ".wav" and does not become an empty name.
    return lastDot > 0 ? fileName.substring (0, lastDot) : fileName;
}

// Negative offsets, positions, volumes and fades are raised to 0. The length is left as read,
// since regionCounts drops a region whose length is not above 0.
Region readRegion (const Element& element)
{
    Region region;
    region.sourceUuid = element.text ("sourceUuid");
    region.length = number (element, "length", 0.0);
    region.startOffset = std::max (0.0, number (element, "startOffset", 0.0));
    region.playbackPosition = std::max (0.0, number (element, "playbackPosition", 0.0));
    region.volume = std::max (0.0, number (element, "volume", 1.0));
    region.fadeInSeconds = std::max (0.0, number (element, "fadeInSeconds", 0.0));
    region.fadeOutSeconds = std::max (0.0, number (element, "fadeOutSeconds", 0.0));
    region.muted = flag (element, "muted");
    return region;
}

bool regionCounts (const Region& region)
{
    return region.length > 0.0 && region.sourceUuid.isNotEmpty() && region.sourceUuid != kZeroUuid && ! region.muted;
}

Track readTrack (const Element& element)
{
    Track track;

    // Regions are taken only from the direct children of the first sequence element, in document
    // order.
    if (const auto* sequence = element.child ("sequence"))
        for (const auto& child : sequence->children)
            if (child->hasTag ("region"))
                if (auto region = readRegion (*child); regionCounts (region))
                    track.regions.push_back (std::move (region));

    track.loopStart = childNumber (element, "loopMarkers", "start", 0.0);
    track.loopEnd = childNumber (element, "loopMarkers", "end", 0.0);
    track.loopOffset = childNumber (element, "loopMarkers", "offset", 0.0);
    track.transpose = childNumber (element, "transpose", "value", 0.0);
    track.volume = childNumber (element, "volume", "value", 0.0);
    track.tempoMultiplier = childNumber (element, "tempo", "multiplier", 1.0);
    track.mute = flag (element, "mute");

    if (const auto* effects = element.child ("effects"))
        track.hasActiveEffects = hasActiveEffect (*effects);

    return track;
}

// The session may be the root itself or a direct child of the root; deeper ones are not found.
const Element* sessionElement (const Element& document)
{
    return document.hasTag ("editorSession") ? &document : document.child ("editorSession");
}

// A name becomes file and track names: it must hold something and no control character.
bool usableName (const juce::String& name)
{
    if (name.trim().isEmpty())
        return false;
    // Refuses the ranges 0x00-0x1F and 0x7F-0x9F, so a tab inside a name is enough to fail it.
    // Characters from 0xA0 up pass.
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (const auto c = *p; c < 0x20 || (c >= 0x7F && c < 0xA0))
            return false;
    return true;
}

// Declared early because parse and parseXml call it before its definition further down.
Data parseDocument (std::unique_ptr<Element> document, const juce::String& path);

bool referenced (const Source& source, const std::vector<Track>& tracks)
{
    for (const auto& track : tracks)
        for (const auto& region : track.regions)
            if (region.sourceUuid == source.uuid)
                return true;

    return false;
}
} // namespace

bool Element::hasTag (const char* name) const
{
    return tag.equalsIgnoreCase (name);
}

// Attribute names must match exactly, unlike tags, which ignore case. The pointer refers into this
// element and lives no longer than it does.
const juce::String* Element::attribute (const char* name) const
{
    for (const auto& [key, value] : attributes)
        if (key == name)
            return &value;
    return nullptr;
}

juce::String Element::text (const char* name) const
{
    const auto* value = attribute (name);
    return value != nullptr ? *value : juce::String();
}

const Element* Element::child (const char* name) const
{
    for (const auto& c : children)
        if (c->hasTag (name))
            return c.get();
    return nullptr;
}

// Adds to the list in document order, parents before children, and keeps duplicates; parseDocument
// later uses the first source with a matching uuid.
void collectSources (const Element& element, std::vector<Source>& sources)
{
    if (element.hasTag ("CloudItemLite"))
    {
        Source source;
        source.uuid = element.text ("uuid");
        source.name = element.text ("name");
        source.hash = normalisedHash (element.text ("hash"));
        source.bpm = number (element, "bpm", 0.0);
        sources.push_back (std::move (source));
    }

    for (const auto& child : element.children)
        collectSources (*child, sources);
}

void collectTracks (const Element& element, std::vector<Track>& tracks)
{
    // Absent loop markers read as 0 and 0, so such a track fails the end-after-start test and is
    // left out without an error.
    if (element.hasTag ("editorTrack"))
        if (auto track = readTrack (element); ! track.mute && ! track.regions.empty() && track.loopEnd > track.loopStart)
            tracks.push_back (std::move (track));

    for (const auto& child : element.children)
        collectTracks (*child, tracks);
}

// One element at any depth whose _muted is present and not exactly "1" is enough. An element
// without the attribute doesn't count itself, and a muted parent does not silence its children.
bool hasActiveEffect (const Element& element)
{
    if (const auto* muted = element.attribute ("_muted"); muted != nullptr && *muted != "1")
        return true;

    for (const auto& child : element.children)
        if (hasActiveEffect (*child))
            return true;

    return false;
}

Data parse (const juce::File& file)
{
    // getFileExtension includes the dot, which substring (1) removes.
    if (! file.existsAsFile() || ! file.getFileExtension().substring (1).equalsIgnoreCase ("lcsession"))
        return failure (kChooseFile);

    if (file.getSize() > kMaxSessionBytes)
        return failure (kNotXml);

    // The bytes as they are: the parser reads the document's own byte-order mark and encoding.
    juce::FileInputStream in (file);
    juce::MemoryBlock bytes;
    // Asks for one byte more than the limit, so a file that grew after the size test above is
    // still caught.
    if (! in.openedOk() || in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (kMaxSessionBytes + 1)) > static_cast<std::size_t> (kMaxSessionBytes))
        return failure (kNotXml);

    return parseDocument (Reader().read (bytes.getData(), bytes.getSize(), nullptr), file.getFullPathName());
}

Data parseXml (const juce::String& text, const juce::String& path)
{
    // The string is already decoded, so "UTF-8" is forced over any other encoding its XML
    // declaration names.
    return parseDocument (Reader().read (text.toRawUTF8(), text.getNumBytesAsUTF8(), "UTF-8"), path);
}

namespace
{
Data parseDocument (std::unique_ptr<Element> document, const juce::String& path)
{
    if (document == nullptr)
        return failure (kNotXml);

    const auto* session = sessionElement (*document);

    if (session == nullptr)
        return failure (kNoSession);

    const double tempo = number (*session, "tempo", 0.0);

    // A missing or unreadable tempo arrives as 0 and fails here too.
    if (! (tempo >= kMinTempo && tempo <= kMaxTempo))
        return failure (kBadTempo);

    std::vector<Source> sources;
    // Sources are gathered from the whole document, as they may sit outside the session element;
    // tracks come from inside it.
    collectSources (*document, sources);

    std::vector<Track> tracks;
    collectTracks (*session, tracks);

    // The break leaves only the source loop, so later regions overwrite the name and the last
    // region with a known source decides it. Without any match the name stays empty and fails
    // usableName below.
    for (auto& track : tracks)
        for (const auto& region : track.regions)
            for (const auto& source : sources)
                if (source.uuid == region.sourceUuid)
                {
                    track.name = trackNameFromSource (source.name);
                    break;
                }

    // Must come after the tracks are known and before the source checks, so that a bad BPM or hash
    // in an unused source does not refuse the session.
    std::erase_if (sources, [&] (const Source& source)
                   { return ! referenced (source, tracks); });

    // A missing BPM reads as 0 and passes.
    for (const auto& source : sources)
        if (source.bpm < 0.0 || source.bpm > kMaxSourceBpm)
            return failure (kBadSourceBpm);

    // The digest is compared with files on disk; anything but hexadecimal is no digest.
    for (const auto& source : sources)
        if (! source.hash.containsOnly ("0123456789abcdef"))
            return failure (kBadHash);

    if (tracks.empty())
        return failure (kNoTracks);

    // Two finite markers can still be too far apart: -1e308 and 1e308 differ by more than a double
    // holds, which gives infinity.
    for (const auto& track : tracks)
        if (! (std::isfinite (track.tempoMultiplier) && track.tempoMultiplier > 0.0) || ! std::isfinite (track.loopEnd - track.loopStart))
            return failure (kBadTrack);

    for (const auto& track : tracks)
        if (! usableName (track.name))
            return failure (kBadName);

    Data data;

    // Warnings do not stop the parse, and each text appears once however many tracks cause it.
    for (const auto& track : tracks)
    {
        if (std::abs (track.tempoMultiplier - 1.0) > kUnverifiedTolerance)
            data.warnings.addIfNotAlreadyThere ("Tempo multipliers are not verified; rendered sound may differ.");

        if (std::abs (track.loopOffset) > kUnverifiedTolerance)
            data.warnings.addIfNotAlreadyThere ("Loop marker offsets are not verified; rendered sound may differ.");

        if (track.hasActiveEffects)
            data.warnings.addIfNotAlreadyThere ("Active Loopcloud effects are not rendered.");
    }

    data.tempo = tempo;
    data.key = session->text ("key");
    data.sessionFile = path;
    // Moved last, because the checks and warnings above still read both lists.
    data.tracks = std::move (tracks);
    data.sources = std::move (sources);
    return data;
}
} // namespace
} // namespace KesLcSession
