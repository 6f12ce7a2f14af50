/*
 * Checks the list of user overrides for gestures at a drop: reading and writing it as JSON,
 * editing it, applying it to calculated gestures and pruning entries that no longer match. An
 * entry is found by its drop bar, track file name and kind ("filter", "roll" or "swell"), and it
 * carries an on flag, a peak and a depth. Gestures refer to tracks by index, so applying and
 * pruning need the list of track paths to get from an index to a file name. Reading is all or
 * nothing: one bad element leaves the existing list untouched.
 */
#include "pipeline/KesGestureOverrides.h"
#include "storage/KesJson.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
using Entry = KesGestureOverrides::Entry;
using kestro::gestures::Gestures;
using kestro::gestures::Piece;
using kestro::gestures::Sweep;
using kestro::gestures::SweepKind;
using kestro::gestures::SweepLane;
using kestro::gestures::Swell;

// The position in this list is the track index used in lanes, pieces and swells: 0 is Kick, 1
// Bass, 2 Lead.
const juce::StringArray kPaths{ "/music/song/Kick.wav", "/music/song/Bass.wav", "/music/song/Lead.wav" };

// Three used tracks Kick, Bass, Lead. Drop bars: sweep 0 leads into 17, sweep 1 into 32 (32.5 rounds
// half to even), sweep 2 into 34 (33.5). Pieces 0, 1 and 4 lead into 17, piece 2 into 16 (16.5), piece 3
// into 33. The last swell's track has no path.
Gestures handBuilt()
{
    Gestures g;
    // A sweep's drop is its start plus its length, rounded: 13.0 + 4.0 = 17, 29.0 + 3.5 = 32.5 and
    // 30.5 + 3.0 = 33.5. Sweep 0 has two Bass lanes, one of them off, to show that an override
    // reaches both.
    g.sweeps = {
        Sweep{ 13.0, 4.0, SweepKind::HighPass, 350.0, 0.2, { SweepLane{ 0, 0.3, 0.5, true }, SweepLane{ 1, 0.45, 1.0, false }, SweepLane{ 1, 0.55, 0.8, true } } },
        Sweep{ 29.0, 3.5, SweepKind::LowPass, 150.0, 0.6, { SweepLane{ 1, 0.25, 1.0, true } } },
        Sweep{ 30.5, 3.0, SweepKind::HighPass, 350.0, 0.2, { SweepLane{ 0, 0.25, 1.0, true } } },
    };
    // The drop of a piece is its second number plus its fourth: 16.5 + 0.5 and 16.75 + 0.25 both
    // give 17, while 16.0 + 0.5 gives 16.5 and rounds to 16.
    g.pieces = {
        Piece{ 2, 16.5, 9.0, 0.5, 0.5f },
        Piece{ 2, 16.75, 9.0, 0.25, 0.7f },
        Piece{ 2, 16.0, 9.0, 0.5, 0.3f },
        Piece{ 2, 32.5, 9.0, 0.5, 0.5f },
        Piece{ 0, 16.5, 5.0, 0.5, 0.4f },
    };
    // A swell names its drop directly in the second field, so nothing is rounded here. Track index
    // 5 lies past the three paths and must be passed over without reading beyond the list.
    g.swells = {
        Swell{ 1, 17, 8.5, 0.25, 17.5, 1.0 },
        Swell{ 2, 33, 8.0, 0.25, 33.0, 1.0 },
        Swell{ 5, 17, 8.0, 0.25, 17.0, 1.0 },
    };
    return g;
}

KesGestureOverrides fromText (const char* json)
{
    KesGestureOverrides overrides;
    // EXPECT is used because ASSERT cannot return from a function with a result. After a failure
    // the returned list is still empty, since a refused read changes nothing.
    EXPECT_TRUE (KesGestureOverrides::fromJson (juce::JSON::parse (json), overrides)) << json;
    return overrides;
}

TEST (KesGestureOverrides, TrackFileNameIsTheLastPathComponent)
{
    EXPECT_EQ (KesGestureOverrides::trackFileName ("/music/song/Kick.wav"), "Kick.wav");
    EXPECT_EQ (KesGestureOverrides::trackFileName ("Kick.wav"), "Kick.wav");
    // The dot in the folder name must not be taken for an extension, and a name without an
    // extension stays whole.
    EXPECT_EQ (KesGestureOverrides::trackFileName ("/music/song.v2/Pad"), "Pad");
    EXPECT_EQ (KesGestureOverrides::trackFileName (""), "");
}

TEST (KesGestureOverrides, JsonRoundTripKeepsOrderKeysAndValues)
{
    KesGestureOverrides overrides;
    // The values here lie inside the allowed ranges, so the round trip compares them without any
    // clamping in between.
    ASSERT_TRUE (overrides.toggleTrack (17, "Bass.wav", "filter", true, 0.6, 0.4));
    ASSERT_TRUE (overrides.toggleTrack (33, "Lead.wav", "swell", false, 0.25, 1.0));
    ASSERT_TRUE (overrides.toggleTrack (9, "Kick böse.wav", "roll", false, 0.125, 0.0));

    const auto json = overrides.toJson();
    ASSERT_TRUE (json.isArray());
    ASSERT_EQ (json.size(), 3);
    const auto& first = json[0].getDynamicObject()->getProperties();
    // The count is asserted first because the loop below reads the properties by index. The
    // properties keep the order in which they were set, so this checks the order of the keys as
    // well as their names.
    ASSERT_EQ (first.size(), 6);
    const char* keys[] = { "drop", "track", "kind", "on", "peak", "depth" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (first.getName (i).toString(), keys[i]);
    EXPECT_TRUE (first["drop"].isInt());
    EXPECT_TRUE (first["track"].isString());
    EXPECT_TRUE (first["on"].isBool());
    EXPECT_TRUE (first["peak"].isDouble());

    // Through text and back, as the session stores it.
    KesGestureOverrides back;
    ASSERT_TRUE (KesGestureOverrides::fromJson (juce::JSON::parse (juce::JSON::toString (json)), back));
    EXPECT_EQ (back.entries(), overrides.entries());

    KesGestureOverrides none;
    EXPECT_EQ (none.toJson().size(), 0);
    // The target still holds three entries from the read above, so an empty result proves that a
    // successful read replaces the list and does not append to it.
    ASSERT_TRUE (KesGestureOverrides::fromJson (juce::JSON::parse (juce::JSON::toString (none.toJson())), back));
    EXPECT_TRUE (back.entries().empty());
}

TEST (KesGestureOverrides, FromJsonFillsDefaultsKeepsRangesAndIgnoresUnknownKeys)
{
    struct Case
    {
        const char* json;
        Entry expected;
    };
    // Only drop, track and kind are required. A missing on reads as false, peak as 0.25 and depth
    // as 1.0. Finite numbers out of range are clamped, not refused: peak to 0.1 to 0.85, so 2
    // becomes 0.85 and 0.01 becomes 0.1, and depth to 0 to 1, so -3 becomes 0 and 7 becomes 1.
    const Case cases[] = {
        { R"([{"drop":17,"track":"Bass.wav","kind":"filter"}])", { 17, "Bass.wav", "filter", false, 0.25, 1.0 } },
        { R"([{"drop":17,"track":"Bass.wav","kind":"roll","on":true,"peak":2}])", { 17, "Bass.wav", "roll", true, 0.85, 1.0 } },
        { R"([{"drop":17,"track":"Bass.wav","kind":"swell","peak":0.01,"depth":-3}])", { 17, "Bass.wav", "swell", false, 0.1, 0.0 } },
        { R"([{"drop":17,"track":"B","kind":"filter","peak":0.5,"depth":7}])", { 17, "B", "filter", false, 0.5, 1.0 } },
        { R"([{"drop":17.0,"track":"B","kind":"filter","depth":0.3}])", { 17, "B", "filter", false, 0.25, 0.3 } },
        // Fractions are cut toward zero, as the framework converts numbers to integers.
        { R"([{"drop":17.9,"track":"B","kind":"filter"}])", { 17, "B", "filter", false, 0.25, 1.0 } },
        { R"([{"drop":2147483647,"track":"B","kind":"filter"}])", { 2147483647, "B", "filter", false, 0.25, 1.0 } },
        { R"([{"kind":"roll","extra":[[[{"x":1}]]],"track":"B","on":true,"drop":3}])", { 3, "B", "roll", true, 0.25, 1.0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        const auto overrides = fromText (c.json);
        ASSERT_EQ (overrides.entries().size(), 1u);
        EXPECT_EQ (overrides.entries()[0], c.expected);
    }
}

TEST (KesGestureOverrides, FromJsonRejectsTheWholeArrayAndKeepsTheList)
{
    std::string deep;
    // Builds 2000 arrays inside one another. It is refused because the first element is an array
    // where an object is expected.
    for (int i = 0; i < 2000; ++i)
        deep += '[';
    for (int i = 0; i < 2000; ++i)
        deep += ']';

    // A drop of 0.5 is cut to 0 and so falls below the lowest bar, 1, whereas 17.9 would be
    // accepted as 17. A peak of 1e999 is infinite and refuses the array, although a finite peak
    // that is too large is only clamped. Types are not converted either: "17" as text and true are
    // no drop numbers. In the last two cases the sound first element must not get into the list.
    const std::string cases[] = {
        R"({"drop":17,"track":"Bass.wav","kind":"filter"})", // an object, not an array
        "17",
        R"("text")",
        "[1]",
        "[null]",
        "[[]]",
        deep,
        R"([{"drop":17,"track":"Bass.wav","kind":"Filter"}])",
        R"([{"drop":17,"track":"Bass.wav","kind":""}])",
        R"([{"drop":0,"track":"Bass.wav","kind":"filter"}])",
        R"([{"drop":-4,"track":"Bass.wav","kind":"filter"}])",
        R"([{"drop":0.5,"track":"Bass.wav","kind":"filter"}])",
        R"([{"track":"Bass.wav","kind":"filter"}])",
        R"([{"drop":17,"kind":"filter"}])",
        R"([{"drop":17,"track":"","kind":"filter"}])",
        R"([{"drop":17,"track":"Bass.wav"}])",
        // Wrong JSON types.
        R"([{"drop":"17","track":"Bass.wav","kind":"filter"}])",
        R"([{"drop":true,"track":"Bass.wav","kind":"filter"}])",
        R"([{"drop":17,"track":5,"kind":"filter"}])",
        R"([{"drop":17,"track":{"name":"Bass.wav"},"kind":"filter"}])",
        R"([{"drop":17,"track":"Bass.wav","kind":["filter"]}])",
        R"([{"drop":17,"track":"Bass.wav","kind":"filter","on":"true"}])",
        R"([{"drop":17,"track":"Bass.wav","kind":"filter","on":null}])",
        R"([{"drop":17,"track":"Bass.wav","kind":"filter","peak":"0.5"}])",
        R"([{"drop":17,"track":"Bass.wav","kind":"filter","depth":false}])",
        // Numbers beyond a 32-bit int or beyond a double.
        R"([{"drop":2147483648,"track":"Bass.wav","kind":"filter"}])",
        R"([{"drop":1e300,"track":"Bass.wav","kind":"filter"}])",
        R"([{"drop":-1e300,"track":"Bass.wav","kind":"filter"}])",
        R"([{"drop":17,"track":"Bass.wav","kind":"filter","peak":1e999}])",
        R"([{"drop":17,"track":"Bass.wav","kind":"filter","depth":-1e999}])",
        // One bad element among good ones.
        R"([{"drop":17,"track":"Bass.wav","kind":"filter"},{"drop":18,"track":"Lead.wav","kind":"swel"}])",
        R"([{"drop":17,"track":"Bass.wav","kind":"filter"},7])",
    };
    KesGestureOverrides overrides;
    // One entry is present from the start, so that a list kept can be told from a list cleared.
    ASSERT_TRUE (overrides.toggleTrack (5, "Kick.wav", "roll", true, 0.25, 1.0));
    const auto before = overrides.entries();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.substr (0, 120));
        const auto parsed = juce::JSON::parse (juce::String (c));
        // For texts that start as an array the parse is checked by itself; otherwise a parser
        // failure would also look like a refusal by fromJson and hide which of the two happened.
        if (c.front() == '[')
        {
            ASSERT_TRUE (parsed.isArray()); // the text itself is sound JSON
        }
        EXPECT_FALSE (KesGestureOverrides::fromJson (parsed, overrides));
        EXPECT_EQ (overrides.entries(), before);
    }
    // Values built in code rather than parsed.
    juce::DynamicObject::Ptr nan (new juce::DynamicObject());
    nan->setProperty ("drop", 17);
    nan->setProperty ("track", "Bass.wav");
    nan->setProperty ("kind", "filter");
    nan->setProperty ("peak", std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE (KesGestureOverrides::fromJson (juce::Array<juce::var>{ juce::var (nan.get()) }, overrides));
    // A void var is what a failed parse leaves behind, so it has to be refused like any other
    // value that is not an array.
    EXPECT_FALSE (KesGestureOverrides::fromJson (juce::var(), overrides));
    EXPECT_EQ (overrides.entries(), before);
}

// The stored text is outside input, read through the bounded parser: 2^64 + 17 must not wrap
// around to drop 17, an exponent beyond 32 bits reads as infinity, and the texts that once
// overflowed the parser are refused whole.
TEST (KesGestureOverrides, StoredTextWithNumbersBeyond64BitsIsRefusedWhole)
{
    // 18446744073709551633 is 2^64 + 17, and the exponent 4294967296 is 2^32. Cut to 32 bits that
    // exponent would be 0, and the peak would read as an ordinary 1.
    juce::StringArray texts{ R"([{"drop":18446744073709551633,"track":"Bass.wav","kind":"filter"}])",
                             R"([{"drop":17,"track":"Bass.wav","kind":"filter","peak":1e4294967296}])" };
    for (const auto& fixture : juce::File (KES_AUDIO_FIXTURES "/gesture_overrides").findChildFiles (juce::File::findFiles, false, "*.json"))
        texts.add (fixture.loadFileAsString());
    // Requires at least one fixture beside the two texts above. A search in a missing folder finds
    // nothing, and the test would then pass without having read a single stored text.
    ASSERT_GE (texts.size(), 3);

    KesGestureOverrides overrides;
    ASSERT_TRUE (overrides.toggleTrack (5, "Kick.wav", "roll", true, 0.25, 1.0));
    const auto before = overrides.entries();
    for (const auto& text : texts)
    {
        SCOPED_TRACE (text.substring (0, 120));
        // Declared inside the loop so that a refused text leaves a void value and not the result
        // of the round before. Whether the parser or fromJson refuses the text makes no difference
        // here: the list must stay as it was.
        juce::var parsed;
        (void) KesJson::parse (text, 64, parsed); // a refused text leaves nothing to read
        EXPECT_FALSE (KesGestureOverrides::fromJson (parsed, overrides));
        EXPECT_EQ (overrides.entries(), before);
    }
}

TEST (KesGestureOverrides, ToggleTrackSetsOrAddsAndRefusesInvalidKeys)
{
    KesGestureOverrides overrides;
    // A key needs a drop of at least 1, a track name that is not empty and one of the known kinds
    // in lower case. A refused call returns false and adds nothing.
    EXPECT_FALSE (overrides.toggleTrack (0, "Bass.wav", "filter", true, 0.3, 0.5));
    EXPECT_FALSE (overrides.toggleTrack (-1, "Bass.wav", "filter", true, 0.3, 0.5));
    EXPECT_FALSE (overrides.toggleTrack (17, "", "filter", true, 0.3, 0.5));
    EXPECT_FALSE (overrides.toggleTrack (17, "Bass.wav", "Filter", true, 0.3, 0.5));
    EXPECT_FALSE (overrides.toggleTrack (17, "Bass.wav", "", true, 0.3, 0.5));
    EXPECT_TRUE (overrides.entries().empty());

    EXPECT_TRUE (overrides.toggleTrack (17, "Bass.wav", "filter", true, 0.3, 0.5));
    EXPECT_TRUE (overrides.toggleTrack (17, "Lead.wav", "filter", true, 0.3, 0.5));
    EXPECT_TRUE (overrides.toggleTrack (17, "Bass.wav", "roll", true, 0.3, 0.5));
    // The same drop, track and kind as the first call, so that entry is rewritten in place and
    // keeps its position. The on flag is set to the value given, not flipped, and 9.0 and -2.0 are
    // clamped to 0.85 and 0.0.
    EXPECT_TRUE (overrides.toggleTrack (17, "Bass.wav", "filter", false, 9.0, -2.0));
    const std::vector<Entry> expected{
        { 17, "Bass.wav", "filter", false, 0.85, 0.0 },
        { 17, "Lead.wav", "filter", true, 0.3, 0.5 },
        { 17, "Bass.wav", "roll", true, 0.3, 0.5 },
    };
    EXPECT_EQ (overrides.entries(), expected);
}

TEST (KesGestureOverrides, EraseRemovesEveryEntryWithTheKeys)
{
    // Reading does not merge duplicates, so the list really holds two roll entries for the same
    // key. Stopping at the first match would leave the second one in force.
    auto overrides = fromText (R"([
        {"drop":17,"track":"Bass.wav","kind":"roll","on":false},
        {"drop":17,"track":"Bass.wav","kind":"filter","on":true},
        {"drop":17,"track":"Bass.wav","kind":"roll","on":true},
        {"drop":18,"track":"Bass.wav","kind":"roll"}])");
    overrides.erase (17, "Bass.wav", "roll");
    ASSERT_EQ (overrides.entries().size(), 2u);
    EXPECT_EQ (overrides.entries()[0].kind, "filter");
    EXPECT_EQ (overrides.entries()[1].drop, 18);
    overrides.erase (17, "bass.wav", "filter"); // exact text only
    EXPECT_EQ (overrides.entries().size(), 2u);
}

TEST (KesGestureOverrides, ApplySetsLanesAndRemovesSwitchedOffRollsAndSwells)
{
    // The drops are the rounded ones: the sweep that ends at 32.5 is addressed as 32 and the one
    // that ends at 33.5 as 34. The entry for Kick's roll at 33 matches no piece and must do
    // nothing, and the swell entry that is on leaves Bass's swell in place.
    const auto overrides = fromText (R"([
        {"drop":17,"track":"Bass.wav","kind":"filter","on":true,"peak":0.6,"depth":0.4},
        {"drop":17,"track":"Lead.wav","kind":"roll","on":false},
        {"drop":33,"track":"Lead.wav","kind":"swell","on":false},
        {"drop":17,"track":"Bass.wav","kind":"swell","on":true},
        {"drop":33,"track":"Kick.wav","kind":"roll","on":false},
        {"drop":32,"track":"Bass.wav","kind":"filter","on":false},
        {"drop":34,"track":"Kick.wav","kind":"filter","on":true,"peak":0.7}])");

    auto expected = handBuilt();
    // Sweep 0: both Bass lanes, the one left off too; the Kick lane stays.
    expected.sweeps[0].lanes[1] = { 1, 0.6, 0.4, true };
    expected.sweeps[0].lanes[2] = { 1, 0.6, 0.4, true };
    // A filter that is switched off keeps its lane and only clears the flag, unlike rolls and
    // swells, which are removed. The peak and depth of the entry are written as well, here the
    // defaults 0.25 and 1.0.
    expected.sweeps[1].lanes[0] = { 1, 0.25, 1.0, false };
    expected.sweeps[2].lanes[0] = { 0, 0.7, 1.0, true };
    // Lead pieces into bar 17 go; the Lead piece into 16 and the Kick piece into 17 stay.
    expected.pieces.erase (expected.pieces.begin(), expected.pieces.begin() + 2);
    // Only Lead's swell into 33 goes; the swell with track index 5 has no file name and stays.
    expected.swells.erase (expected.swells.begin() + 1);

    auto gestures = handBuilt();
    overrides.apply (gestures, kPaths);
    // The whole structure is compared, so a change to any gesture without an override would fail
    // too.
    EXPECT_EQ (gestures, expected);

    // Without paths no file name matches and nothing changes.
    auto untouched = handBuilt();
    overrides.apply (untouched, {});
    EXPECT_EQ (untouched, handBuilt());
}

TEST (KesGestureOverrides, PruneDropsEntriesThatMatchNothingLastFirst)
{
    // The first and third entries share one key. Each entry is matched against a copy of the
    // gestures on which the entries before it have already taken effect: the first removes Lead's
    // two pieces into 17, so the third finds none and is dropped although its key is the same.
    auto overrides = fromText (R"([
        {"drop":17,"track":"Lead.wav","kind":"roll","on":false},
        {"drop":17,"track":"Lead.wav","kind":"filter","on":true},
        {"drop":17,"track":"Lead.wav","kind":"roll","on":true},
        {"drop":33,"track":"Lead.wav","kind":"roll","on":true},
        {"drop":17,"track":"Missing.wav","kind":"swell","on":false},
        {"drop":32,"track":"Bass.wav","kind":"filter","on":false},
        {"drop":33,"track":"Bass.wav","kind":"filter","on":false},
        {"drop":17,"track":"Bass.wav","kind":"swell","on":true}])");

    const auto gestures = handBuilt();
    juce::StringArray dropped;
    overrides.prune (gestures, kPaths, &dropped);

    // Pruning removes pieces on its own copy only, so the gestures passed in come out unchanged.
    EXPECT_EQ (gestures, handBuilt());
    // What is left keeps its order. Only the later duplicate is gone, so pruning has to remove by
    // position; erasing by key would take the first entry with it.
    const std::vector<Entry> kept{
        { 17, "Lead.wav", "roll", false, 0.25, 1.0 }, // matched on the copy before removing its pieces
        { 33, "Lead.wav", "roll", true, 0.25, 1.0 },
        { 32, "Bass.wav", "filter", false, 0.25, 1.0 },
        { 17, "Bass.wav", "swell", true, 0.25, 1.0 },
    };
    EXPECT_EQ (overrides.entries(), kept);
    // The lines run from the end of the list to its start. Bass's filter at 33 is dropped because
    // the sweep that ends at 32.5 counts as 32.
    const juce::StringArray lines{
        "Gesture | override dropped | bar 33 | track Bass.wav | filter",
        "Gesture | override dropped | bar 17 | track Missing.wav | swell",
        "Gesture | override dropped | bar 17 | track Lead.wav | roll", // its pieces were gone already
        "Gesture | override dropped | bar 17 | track Lead.wav | filter", // Lead has no lane in that sweep
    };
    EXPECT_EQ (dropped, lines);

    // Nothing left to drop; without a list to fill the call still prunes.
    overrides.prune (gestures, kPaths);
    EXPECT_EQ (overrides.entries(), kept);
    // Without any gestures no entry can match, and the list is emptied.
    overrides.prune (Gestures{}, kPaths);
    EXPECT_TRUE (overrides.entries().empty());
}
} // namespace
