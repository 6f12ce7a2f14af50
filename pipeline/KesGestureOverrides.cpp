/*
 * Keeps a list of gesture choices and replays it on gestures that were built without them. Entries
 * come in through toggleTrack or from JSON, and both ways check the keys and bring peak and depth
 * into range before storing. Applying and pruning share one matching routine, so an entry is
 * pruned exactly when applying it would find no gesture. An entry finds its gesture by the bar it
 * leads into, the track's file name and the kind.
 */
#include "pipeline/KesGestureOverrides.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The range a sweep lane's peak is kept in, and the values of keys left out of stored JSON.
constexpr double kMinPeak = 0.1;
constexpr double kMaxPeak = 0.85;
constexpr double kDefaultPeak = 0.25;
constexpr double kDefaultDepth = 1.0;

bool isKnownKind (const juce::String& kind)
{
    return kind == "filter" || kind == "roll" || kind == "swell";
}

double keptPeak (double peak)
{
    return std::clamp (peak, kMinPeak, kMaxPeak);
}

double keptDepth (double depth)
{
    return std::clamp (depth, 0.0, 1.0);
}

// Booleans are left out on purpose, so a stored true is not taken for the number 1.
bool isNumber (const juce::var& v)
{
    return v.isInt() || v.isInt64() || v.isDouble();
}

// A JSON number as a 32-bit int, truncated toward zero like the framework's conversion; false for
// any other type and for numbers outside the int range (whose conversion would be undefined).
bool readInt (const juce::var& v, int& out)
{
    if (v.isInt())
    {
        out = static_cast<int> (v);
        return true;
    }
    if (! isNumber (v))
        return false;
    const auto d = std::trunc (static_cast<double> (v));
    // The condition is written as a negated range check so that NaN, for which both comparisons
    // are false, is refused too. A value of 3.7 has become 3 by now and passes.
    if (! (d >= static_cast<double> (std::numeric_limits<int>::min()) && d <= static_cast<double> (std::numeric_limits<int>::max())))
        return false;
    out = static_cast<int> (d);
    return true;
}

// One array element as an entry; false when it is not an object, a key has the wrong JSON type
// or the values are not those of a valid entry.
bool readEntry (const juce::var& element, KesGestureOverrides::Entry& entry)
{
    auto* object = element.getDynamicObject();
    if (object == nullptr)
        return false;
    const auto& props = object->getProperties();

    // These three keys identify the gesture and must be present; the others may be missing and
    // then take default values.
    const auto* drop = props.getVarPointer ("drop");
    const auto* track = props.getVarPointer ("track");
    const auto* kind = props.getVarPointer ("kind");
    if (drop == nullptr || track == nullptr || kind == nullptr)
        return false;
    if (! readInt (*drop, entry.drop) || ! track->isString() || ! kind->isString())
        return false;
    entry.track = track->toString();
    entry.kind = kind->toString();

    entry.on = false;
    if (const auto* on = props.getVarPointer ("on"))
    {
        if (! on->isBool())
            return false;
        entry.on = static_cast<bool> (*on);
    }

    entry.peak = kDefaultPeak;
    entry.depth = kDefaultDepth;
    // A missing key keeps the default set just above, while a key of the wrong type makes the
    // whole entry invalid.
    for (auto [key, value] : { std::pair{ "peak", &entry.peak }, std::pair{ "depth", &entry.depth } })
    {
        if (const auto* v = props.getVarPointer (key))
        {
            if (! isNumber (*v))
                return false;
            *value = static_cast<double> (*v);
        }
    }

    // Finiteness is checked before the clamping below, since std::clamp hands a NaN through
    // unchanged and would turn an infinity into an ordinary limit value.
    if (entry.drop <= 0 || entry.track.isEmpty() || ! isKnownKind (entry.kind) || ! std::isfinite (entry.peak) || ! std::isfinite (entry.depth))
        return false;
    entry.peak = keptPeak (entry.peak);
    entry.depth = keptDepth (entry.depth);
    return true;
}

// The bar a sweep or roll piece leads into: its end rounded half to even (the default rounding mode).
bool endsOnBar (double at, double length, int bar)
{
    // A piece at 15 with length 2 ends on bar 17, and so does one whose sum comes out as 16.9999.
    // A sum of 16.5 counts as bar 16.
    return std::nearbyint (at + length) == static_cast<double> (bar);
}

juce::String fileNameAt (const juce::StringArray& trackPaths, std::size_t track)
{
    // An index without a path yields an empty name, which matches no entry because stored entries
    // have a non-empty track.
    if (track >= static_cast<std::size_t> (trackPaths.size()))
        return {};
    return KesGestureOverrides::trackFileName (trackPaths[static_cast<int> (track)]);
}

// Applies the entries in order and says for each whether it found its gesture.
std::vector<bool> applyEntries (const std::vector<KesGestureOverrides::Entry>& entries, kestro::gestures::Gestures& gestures,
                                const juce::StringArray& trackPaths)
{
    std::vector<bool> matched;
    matched.reserve (entries.size());
    for (const auto& entry : entries)
    {
        bool found = false;
        if (entry.kind == "filter")
        {
            for (auto& sweep : gestures.sweeps)
            {
                if (! endsOnBar (sweep.at, sweep.length, entry.drop))
                    continue;
                // Lanes are changed in place rather than removed, so a later entry can still find
                // a lane that was switched off. The loop goes on after a hit because several lanes
                // and sweeps may match.
                for (auto& lane : sweep.lanes)
                {
                    if (fileNameAt (trackPaths, lane.track) != entry.track)
                        continue;
                    lane.on = entry.on;
                    lane.peak = entry.peak;
                    lane.depth = entry.depth;
                    found = true;
                }
            }
        }
        else if (entry.kind == "roll")
        {
            const auto hit = [&] (const kestro::gestures::Piece& p)
            { return endsOnBar (p.at, p.length, entry.drop) && fileNameAt (trackPaths, p.track) == entry.track; };
            // The search comes before the removal so that an entry which switches its pieces off
            // still counts as matched. A second such entry with the same keys then finds nothing,
            // reports false and is removed by prune. An entry that is on leaves the pieces as they
            // were built.
            found = std::any_of (gestures.pieces.begin(), gestures.pieces.end(), hit);
            if (found && ! entry.on)
                std::erase_if (gestures.pieces, hit);
        }
        else if (entry.kind == "swell")
        {
            const auto hit = [&] (const kestro::gestures::Swell& s)
            { return s.dropBar == entry.drop && fileNameAt (trackPaths, s.track) == entry.track; };
            // As with the rolls, on only keeps what is there: a swell that was not built is not
            // created. Peak and depth have no effect here.
            found = std::any_of (gestures.swells.begin(), gestures.swells.end(), hit);
            if (found && ! entry.on)
                std::erase_if (gestures.swells, hit);
        }
        matched.push_back (found);
    }
    return matched;
}
} // namespace

juce::String KesGestureOverrides::trackFileName (const juce::String& path)
{
    // A path without a separator is returned whole, so a bare file name can be passed as well.
    return path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
}

juce::var KesGestureOverrides::toJson() const
{
    juce::Array<juce::var> array;
    for (const auto& entry : list)
    {
        juce::DynamicObject::Ptr object (new juce::DynamicObject());
        object->setProperty ("drop", entry.drop);
        object->setProperty ("track", entry.track);
        object->setProperty ("kind", entry.kind);
        object->setProperty ("on", entry.on);
        object->setProperty ("peak", entry.peak);
        object->setProperty ("depth", entry.depth);
        array.add (juce::var (object.get()));
    }
    return array;
}

bool KesGestureOverrides::fromJson (const juce::var& value, KesGestureOverrides& overrides)
{
    const auto* array = value.getArray();
    if (array == nullptr)
        return false;
    // The entries are collected separately and moved over only after the last one proved valid, so
    // a bad element halfway through cannot leave a mixture of old and new choices.
    std::vector<Entry> read;
    read.reserve (static_cast<std::size_t> (array->size()));
    for (const auto& element : *array)
    {
        Entry entry;
        if (! readEntry (element, entry))
            return false;
        read.push_back (std::move (entry));
    }
    overrides.list = std::move (read);
    return true;
}

bool KesGestureOverrides::toggleTrack (int drop, const juce::String& track, const juce::String& kind, bool on, double peak, double depth)
{
    if (drop <= 0 || track.isEmpty() || ! isKnownKind (kind))
        return false;
    // Out-of-range values are corrected, not refused: a peak of 0.9 is stored as 0.85 and a depth
    // of -1 as 0.
    peak = keptPeak (peak);
    depth = keptDepth (depth);
    const auto same = std::find_if (list.begin(), list.end(), [&] (const Entry& e)
                                    { return e.drop == drop && e.track == track && e.kind == kind; });
    // An existing entry is updated where it stands, which keeps its place in the order of
    // application and avoids a second entry with the same keys.
    if (same != list.end())
    {
        same->on = on;
        same->peak = peak;
        same->depth = depth;
    }
    else
    {
        list.push_back ({ drop, track, kind, on, peak, depth });
    }
    return true;
}

void KesGestureOverrides::erase (int drop, const juce::String& track, const juce::String& kind)
{
    std::erase_if (list, [&] (const Entry& e)
                   { return e.drop == drop && e.track == track && e.kind == kind; });
}

void KesGestureOverrides::apply (kestro::gestures::Gestures& gestures, const juce::StringArray& trackPaths) const
{
    (void) applyEntries (list, gestures, trackPaths);
}

void KesGestureOverrides::prune (const kestro::gestures::Gestures& gestures, const juce::StringArray& trackPaths, juce::StringArray* dropped)
{
    // Matching is tested by really applying the entries, which changes lanes and erases pieces and
    // swells, so it runs on a copy.
    auto copy = gestures;
    const auto matched = applyEntries (list, copy, trackPaths);
    // Going backwards keeps the lower indices of list in step with matched: erasing entry 3 of 4
    // leaves entries 0 to 2 where they were.
    for (auto i = list.size(); i-- > 0;)
    {
        if (matched[i])
            continue;
        const auto& entry = list[i];
        if (dropped != nullptr)
            dropped->add ("Gesture | override dropped | bar " + juce::String (entry.drop) + " | track " + entry.track + " | " + entry.kind);
        list.erase (list.begin() + static_cast<std::ptrdiff_t> (i));
    }
}
