#include "services/KesLcSession.h"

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
// The XML parser and the collectors recurse once per level; a session nests a handful of levels.
constexpr int kMaxElementDepth = 256;
constexpr int kHashLength = 64;
constexpr double kMinTempo = 40.0;
constexpr double kMaxTempo = 300.0;
constexpr double kMaxSourceBpm = 300.0;
constexpr double kUnverifiedTolerance = 1e-9;

const char* const kChooseFile = "Choose a .lcsession file.";
const char* const kNotXml = "The Loopcloud session is not valid XML.";
const char* const kNoSession = "The Loopcloud session has no editorSession.";
const char* const kBadTempo = "The session tempo must be between 40 and 300 BPM.";
const char* const kBadSourceBpm = "A Loopcloud source has an invalid BPM.";
const char* const kNoTracks = "The session contains no usable loop tracks.";
const char* const kBadTrack = "A Loopcloud track has an invalid tempo or loop-marker range.";
const char* const kZeroUuid = "00000000-0000-0000-0000-000000000000";

Data failure (const juce::String& error)
{
    Data data;
    data.error = error;
    return data;
}

// True when the text stays within the nesting bound, declares no DTD (whose entities the parser would
// expand without limit, or recursively) and is not cut off: every construct ends and every opened element
// is closed. The parser accepts some truncated documents, which would read as a session with parts missing.
// Only markup outside comments, CDATA and instructions is counted.
bool withinParserLimits (std::string_view text)
{
    int depth = 0;
    size_t i = 0;
    bool cutOff = false;

    const auto skipPast = [&] (std::string_view end, size_t from)
    {
        const auto at = text.find (end, from);
        cutOff = cutOff || at == std::string_view::npos;
        i = at == std::string_view::npos ? text.size() : at + end.size();
    };

    while ((i = text.find ('<', i)) != std::string_view::npos)
    {
        const auto rest = text.substr (i);

        if (rest.starts_with ("<!--"))
            skipPast ("-->", i + 4);
        else if (rest.starts_with ("<![CDATA["))
            skipPast ("]]>", i + 9);
        else if (rest.starts_with ("<!"))
            return false;
        else if (rest.starts_with ("<?"))
            skipPast ("?>", i + 2);
        else if (rest.starts_with ("</"))
        {
            if (--depth < 0)
                return false;

            skipPast (">", i + 2);
        }
        else
        {
            size_t j = i + 1;
            char quote = 0;

            for (; j < text.size(); ++j)
            {
                const char c = text[j];

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }

            if (j >= text.size())
                return false;

            if (text[j - 1] != '/' && ++depth > kMaxElementDepth)
                return false;

            i = j + 1;
        }
    }

    return depth == 0 && ! cutOff;
}

// The attribute as a finite number, else the fallback (absent, not a number, out of range, inf or nan).
double number (const juce::XmlElement& element, const char* name, double fallback)
{
    if (! element.hasAttribute (name))
        return fallback;

    auto text = element.getStringAttribute (name).trim().toStdString();

    if (! text.empty() && text.front() == '+')
        text.erase (0, 1);

    double value = 0.0;
    const auto* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars (text.data(), end, value);

    if (text.empty() || ec != std::errc() || stop != end || ! std::isfinite (value))
        return fallback;

    return value;
}

double childNumber (const juce::XmlElement& track, const char* child, const char* name, double fallback)
{
    const auto* element = track.getChildByName (child);
    return element != nullptr ? number (*element, name, fallback) : fallback;
}

// A missing digest stays empty (the sample location then goes by name alone) rather than 64 zeros.
juce::String normalisedHash (const juce::String& hash)
{
    if (hash.isEmpty())
        return {};

    return hash.paddedLeft ('0', kHashLength).substring (0, kHashLength).toLowerCase();
}

// The loop's name as a bare file name without its extension. Any folder part the session gives is
// dropped, so a name never carries a path into the files written from it.
juce::String trackNameFromSource (const juce::String& sourceName)
{
    const auto fileName = sourceName.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    const auto lastDot = fileName.lastIndexOfChar ('.');
    return lastDot > 0 ? fileName.substring (0, lastDot) : fileName;
}

Region readRegion (const juce::XmlElement& element)
{
    Region region;
    region.sourceUuid = element.getStringAttribute ("sourceUuid");
    region.length = number (element, "length", 0.0);
    region.startOffset = std::max (0.0, number (element, "startOffset", 0.0));
    region.playbackPosition = std::max (0.0, number (element, "playbackPosition", 0.0));
    region.volume = std::max (0.0, number (element, "volume", 1.0));
    region.fadeInSeconds = std::max (0.0, number (element, "fadeInSeconds", 0.0));
    region.fadeOutSeconds = std::max (0.0, number (element, "fadeOutSeconds", 0.0));
    region.muted = element.getBoolAttribute ("muted", false);
    return region;
}

bool regionCounts (const Region& region)
{
    return region.length > 0.0 && region.sourceUuid.isNotEmpty() && region.sourceUuid != kZeroUuid && ! region.muted;
}

Track readTrack (const juce::XmlElement& element)
{
    Track track;

    if (const auto* sequence = element.getChildByName ("sequence"))
        for (const auto* child : sequence->getChildWithTagNameIterator ("region"))
            if (auto region = readRegion (*child); regionCounts (region))
                track.regions.push_back (std::move (region));

    track.loopStart = childNumber (element, "loopMarkers", "start", 0.0);
    track.loopEnd = childNumber (element, "loopMarkers", "end", 0.0);
    track.loopOffset = childNumber (element, "loopMarkers", "offset", 0.0);
    track.transpose = childNumber (element, "transpose", "value", 0.0);
    track.volume = childNumber (element, "volume", "value", 0.0);
    track.tempoMultiplier = childNumber (element, "tempo", "multiplier", 1.0);
    track.mute = element.getBoolAttribute ("mute", false);

    if (const auto* effects = element.getChildByName ("effects"))
        track.hasActiveEffects = hasActiveEffect (*effects);

    return track;
}

const juce::XmlElement* sessionElement (const juce::XmlElement& document)
{
    return document.hasTagName ("editorSession") ? &document : document.getChildByName ("editorSession");
}

bool referenced (const Source& source, const std::vector<Track>& tracks)
{
    for (const auto& track : tracks)
        for (const auto& region : track.regions)
            if (region.sourceUuid == source.uuid)
                return true;

    return false;
}
} // namespace

void collectSources (const juce::XmlElement& element, std::vector<Source>& sources)
{
    if (element.hasTagName ("CloudItemLite"))
    {
        Source source;
        source.uuid = element.getStringAttribute ("uuid");
        source.name = element.getStringAttribute ("name");
        source.hash = normalisedHash (element.getStringAttribute ("hash"));
        source.bpm = number (element, "bpm", 0.0);
        sources.push_back (std::move (source));
    }

    for (const auto* child : element.getChildIterator())
        collectSources (*child, sources);
}

void collectTracks (const juce::XmlElement& element, std::vector<Track>& tracks)
{
    if (element.hasTagName ("editorTrack"))
        if (auto track = readTrack (element); ! track.mute && ! track.regions.empty() && track.loopEnd > track.loopStart)
            tracks.push_back (std::move (track));

    for (const auto* child : element.getChildIterator())
        collectTracks (*child, tracks);
}

bool hasActiveEffect (const juce::XmlElement& element)
{
    if (element.hasAttribute ("_muted") && element.getStringAttribute ("_muted") != "1")
        return true;

    for (const auto* child : element.getChildIterator())
        if (hasActiveEffect (*child))
            return true;

    return false;
}

Data parse (const juce::File& file)
{
    if (! file.existsAsFile() || ! file.getFileExtension().substring (1).equalsIgnoreCase ("lcsession"))
        return failure (kChooseFile);

    if (file.getSize() > kMaxSessionBytes)
        return failure (kNotXml);

    return parseXml (file.loadFileAsString(), file.getFullPathName());
}

Data parseXml (const juce::String& text, const juce::String& path)
{
    const std::string_view raw (text.toRawUTF8(), text.getNumBytesAsUTF8());

    if (std::cmp_greater (raw.size(), kMaxSessionBytes) || ! withinParserLimits (raw))
        return failure (kNotXml);

    // Built from the text alone, the parser has no source to resolve external files against.
    juce::XmlDocument parser (text);
    const auto document = parser.getDocumentElement();

    if (document == nullptr)
        return failure (kNotXml);

    const auto* session = sessionElement (*document);

    if (session == nullptr)
        return failure (kNoSession);

    const double tempo = number (*session, "tempo", 0.0);

    if (! (tempo >= kMinTempo && tempo <= kMaxTempo))
        return failure (kBadTempo);

    std::vector<Source> sources;
    collectSources (*document, sources);

    std::vector<Track> tracks;
    collectTracks (*session, tracks);

    for (auto& track : tracks)
        for (const auto& region : track.regions)
            for (const auto& source : sources)
                if (source.uuid == region.sourceUuid)
                {
                    track.name = trackNameFromSource (source.name);
                    break;
                }

    std::erase_if (sources, [&] (const Source& source)
                   { return ! referenced (source, tracks); });

    for (const auto& source : sources)
        if (source.bpm < 0.0 || source.bpm > kMaxSourceBpm)
            return failure (kBadSourceBpm);

    if (tracks.empty())
        return failure (kNoTracks);

    for (const auto& track : tracks)
        if (! (std::isfinite (track.tempoMultiplier) && track.tempoMultiplier > 0.0) || ! std::isfinite (track.loopEnd - track.loopStart))
            return failure (kBadTrack);

    Data data;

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
    data.key = session->getStringAttribute ("key");
    data.sessionFile = path;
    data.tracks = std::move (tracks);
    data.sources = std::move (sources);
    return data;
}
} // namespace KesLcSession
