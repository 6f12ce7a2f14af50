/*
 * Checks how a session record is turned into JSON and read back, and the rules for using it after
 * loading. Reading is all or nothing: an accepted text replaces the whole record, with defaults
 * for absent keys, and a refused one leaves the target as it was. Records are compared through
 * their one-line JSON text, so key order and number format count too. The last tests cover the
 * choice of a version on the shelf and the condition for saving after a load.
 */
#include "storage/KesSessionState.h"

#include "storage/KesJson.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
juce::String oneLine (const juce::var& v)
{
    // One line with up to 15 decimal places, enough for the fractions used here to come back
    // unchanged.
    return juce::JSON::toString (v, true, 15);
}

// Records are compared through their JSON text, which covers every field.
juce::String textOf (const KesSessionState& s)
{
    return oneLine (s.toJson());
}

KesSessionState filled()
{
    // Each value set here differs from its default, so a field that is dropped on the way shows up
    // in the comparison. A new field needs an unusual value here as well. Grid and roles stay
    // unset, which lets this record also stand for one saved without them.
    KesSessionState s;
    s.path = "/music/stems/Night Drive";
    s.sourceKind = "loopcloud";
    s.loopcloudSession = "/music/a.lcsession";
    s.soundFolder = "/music/sounds";
    s.vocabulary = "genre:4";
    s.templateId = "user:12";
    s.templateChosenByHand = true;
    s.targetBars = 96;
    s.variableLengths = true;
    s.rebuildFully = true;
    s.thinBreakdowns = 2;
    s.thinSections = -3;
    s.material = "fixed";
    s.transitionFx = juce::JSON::parse (R"({"riser": true, "level": 0.125})");
    s.gestureOverrides = juce::JSON::parse (R"({"active": [{"drop": 33, "track": "bass.wav"}], "versions": [[]]})");
    s.fillsBeforeDrops = false;
    s.selectedRecipe = juce::JSON::parse (R"({"kind": "built", "seed": 7})");
    s.selectedIndex = 3;
    s.firstBar = 17;
    s.visibleBars = 64;
    s.screen = "assistant";
    return s;
}

// A record unlike the defaults, to see that a rejected read leaves it alone.
KesSessionState sentinel()
{
    KesSessionState s;
    s.path = "/keep";
    s.targetBars = 7;
    s.screen = "assistant";
    return s;
}

TEST (KesSessionState, DefaultsAndKeyOrderOfTheJsonForm)
{
    const KesSessionState s;
    // Pins names, order and defaults of the stored form. Grid and roles don't appear at all while
    // unset, whereas the three free-form values are written as null.
    EXPECT_EQ (textOf (s),
               R"({"path": "", "sourceKind": "stems", "loopcloudSession": "", "soundFolder": "", )"
               R"("vocabulary": "electronic", "templateId": "techno", "templateChosenByHand": false, )"
               R"("targetBars": 128, "variableLengths": false, "rebuildFully": false, "thinBreakdowns": 0, )"
               R"("thinSections": 0, "material": "move", "transitionFx": null, "gestureOverrides": null, )"
               R"("fillsBeforeDrops": true, "selectedRecipe": null, "screen": "arrange", "selectedIndex": 0, )"
               R"("firstBar": 1, "visibleBars": 32})");
}

TEST (KesSessionState, RoundTripThroughStoredTextGivesAnEqualRecord)
{
    const auto original = filled();
    KesSessionState read;
    ASSERT_TRUE (KesSessionState::fromJson (juce::JSON::parse (textOf (original)), read));
    EXPECT_EQ (textOf (read), textOf (original));
    // The recipe has to come back as an object whose properties can be read, not as text that
    // happens to look the same.
    EXPECT_TRUE (read.selectedRecipe.getDynamicObject() != nullptr);

    KesSessionState direct;
    // Reads the value tree straight from toJson, without the detour through text, so both ways in
    // are covered.
    ASSERT_TRUE (KesSessionState::fromJson (original.toJson(), direct));
    EXPECT_EQ (textOf (direct), textOf (original));
}

TEST (KesSessionState, AHandSetGridIsKeptAndARecordWithoutOneHasNone)
{
    auto withGrid = filled();
    // 123.5 and 0.734375 (47/64) are exact in binary, so they can be compared for equality after
    // the trip through text.
    withGrid.grid = KesSessionState::Grid{ 123.5, 0.734375, 2 };
    const auto text = textOf (withGrid);
    EXPECT_TRUE (text.endsWith (R"("visibleBars": 64, "grid": {"bpm": 123.5, "offset": 0.734375, "downbeat": 2}})")) << text;
    KesSessionState read;
    ASSERT_TRUE (KesSessionState::fromJson (juce::JSON::parse (text), read));
    ASSERT_TRUE (read.grid.has_value());
    EXPECT_EQ (read.grid->bpm, 123.5);
    EXPECT_EQ (read.grid->offsetSeconds, 0.734375);
    EXPECT_EQ (read.grid->downbeat, 2);
    EXPECT_EQ (textOf (read), text);

    // Whole-number tempi are stored as integers by the JSON writer and read back all the same.
    ASSERT_TRUE (KesSessionState::fromJson (juce::JSON::parse (R"({"path": "/x", "grid": {"bpm": 124, "offset": 0, "downbeat": 0}})"), read));
    ASSERT_TRUE (read.grid.has_value());
    EXPECT_EQ (read.grid->bpm, 124.0);

    // Starts with a grid in place, so this shows that reading removes an old value and doesn't
    // merely leave it unset.
    auto out = withGrid;
    ASSERT_TRUE (KesSessionState::fromJson (juce::JSON::parse (textOf (filled())), out));
    EXPECT_FALSE (out.grid.has_value()) << "an older record without a grid keeps the measured one";
}

TEST (KesSessionState, HandSetRolesAreKeptAndARecordWithoutThemHasNone)
{
    auto withRoles = filled();
    // The quotes in the second file name check that names are escaped as JSON keys and restored on
    // reading.
    withRoles.roles = { { "Pad.wav", "fx" }, { "Vox \"lead\".wav", "vocal" } };
    const auto text = textOf (withRoles);
    EXPECT_TRUE (text.endsWith (R"("visibleBars": 64, "roles": {"Pad.wav": "fx", "Vox \"lead\".wav": "vocal"}})")) << text;
    KesSessionState read;
    ASSERT_TRUE (KesSessionState::fromJson (juce::JSON::parse (text), read));
    EXPECT_EQ (read.roles, withRoles.roles);
    EXPECT_EQ (textOf (read), text);

    auto out = withRoles;
    ASSERT_TRUE (KesSessionState::fromJson (juce::JSON::parse (textOf (filled())), out));
    EXPECT_TRUE (out.roles.empty()) << "an older record keeps the roles the names give";
}

TEST (KesSessionState, AbsentKeysTakeTheDefaultsNotThePreviousContents)
{
    // The target starts fully filled, so any field the reader forgot to reset would keep its old
    // value and fail. The unknown key "colour" is ignored, even though it holds an array.
    auto out = filled();
    ASSERT_TRUE (KesSessionState::fromJson (juce::JSON::parse (R"({"path": "/x", "colour": [1, 2], "targetBars": 96})"), out));
    KesSessionState expected;
    expected.path = "/x";
    expected.targetBars = 96;
    EXPECT_EQ (textOf (out), textOf (expected));
}

TEST (KesSessionState, AcceptedValuesAtTheEdges)
{
    KesSessionState s;
    ASSERT_TRUE (KesSessionState::fromJson (juce::JSON::parse (R"({"path": " /x ", "selectedRecipe": null, "transitionFx": [1, "a"]})"), s));
    // The path is kept with its spaces. They matter just for the check that it isn't blank, which
    // is why a path of spaces alone is refused further down.
    EXPECT_EQ (s.path, " /x ");
    EXPECT_TRUE (s.selectedRecipe.isVoid());
    EXPECT_EQ (oneLine (s.transitionFx), R"([1, "a"])");

    // Both ends of the int range are accepted; one step beyond either end is among the refused
    // texts below.
    ASSERT_TRUE (KesSessionState::fromJson (juce::JSON::parse (R"({"path": "/x", "thinSections": -2147483648, "firstBar": 2147483647})"), s));
    EXPECT_EQ (s.thinSections, std::numeric_limits<int>::min());
    EXPECT_EQ (s.firstBar, std::numeric_limits<int>::max());
}

TEST (KesSessionState, DamagedOrWrongTypedTextIsRejectedWhole)
{
    // The rows go from unreadable text, over a missing or blank path, to wrong types and values
    // out of range. A whole number with a decimal point, 128.0, is refused for bars, although the
    // grid's tempo may be whole or fractional. Null is refused for grid and roles, while the
    // recipe accepts it. The grid must be complete, with a tempo above 0 and a downbeat below 4.
    const char* cases[] = {
        "",
        "{",
        R"({"path": "/x", "targetBars": 9)", // truncated
        R"({"path": "/x" "targetBars": 96})", // missing comma
        "null",
        "5",
        R"("/x")",
        R"(["/x"])",
        "{}",
        R"({"targetBars": 96})", // no path
        R"({"path": "   "})",
        R"({"path": null})",
        R"({"path": 5})",
        R"({"path": "/x", "targetBars": "96"})",
        R"({"path": "/x", "targetBars": 96.5})",
        R"({"path": "/x", "targetBars": 128.0})",
        R"({"path": "/x", "targetBars": 1e30})",
        R"({"path": "/x", "targetBars": 2147483648})",
        R"({"path": "/x", "firstBar": -2147483649})",
        R"({"path": "/x", "visibleBars": 9000000000000000000})",
        R"({"path": "/x", "selectedIndex": true})",
        R"({"path": "/x", "selectedRecipe": 5})",
        R"({"path": "/x", "transitionFx": "on"})",
        R"({"path": "/x", "gestureOverrides": false})",
        R"({"path": "/x", "templateChosenByHand": 1})",
        R"({"path": "/x", "fillsBeforeDrops": "true"})",
        R"({"path": "/x", "screen": null})",
        R"({"path": "/x", "vocabulary": ["pop"]})",
        R"({"path": "/x", "material": {"a": 1}})",
        R"({"path": "/x", "grid": null})",
        R"({"path": "/x", "grid": [124, 0.5, 1]})",
        R"({"path": "/x", "grid": {"bpm": 124, "offset": 0.5}})",
        R"({"path": "/x", "grid": {"bpm": "124", "offset": 0.5, "downbeat": 1}})",
        R"({"path": "/x", "grid": {"bpm": 0, "offset": 0.5, "downbeat": 1}})",
        R"({"path": "/x", "grid": {"bpm": 124, "offset": 0.5, "downbeat": 4}})",
        R"({"path": "/x", "grid": {"bpm": 124, "offset": 0.5, "downbeat": 1.5}})",
        R"({"path": "/x", "roles": null})",
        R"({"path": "/x", "roles": ["fx"]})",
        R"({"path": "/x", "roles": {"Pad.wav": 3}})",
        R"({"path": "/x", "roles": {"Pad.wav": "a role name far longer than any role"}})",
    };
    for (const char* text : cases)
    {
        SCOPED_TRACE (text);
        // A fresh target for each row, so one that was changed by mistake can't affect the next.
        auto out = sentinel();
        EXPECT_FALSE (KesSessionState::fromJson (juce::JSON::parse (text), out));
        EXPECT_EQ (textOf (out), textOf (sentinel()));
    }
}

TEST (KesSessionState, HugeIntegerValuesAreRejected)
{
    auto* object = new juce::DynamicObject();
    // The var takes over the object and keeps it alive, so the raw pointer can still be used to
    // change the property that fromJson reads.
    juce::var value (object);
    object->setProperty ("path", "/x");
    // 2^40 has 32 zero bits at its lower end, so simply cutting it down to an int would give 0
    // instead of a refusal.
    object->setProperty ("targetBars", juce::var (juce::int64 (1) << 40));
    auto out = sentinel();
    EXPECT_FALSE (KesSessionState::fromJson (value, out));
    EXPECT_EQ (textOf (out), textOf (sentinel()));

    // The same 64-bit type with a small number is accepted: the value decides, not the width it is
    // stored in.
    object->setProperty ("targetBars", juce::var (juce::int64 (96)));
    ASSERT_TRUE (KesSessionState::fromJson (value, out));
    EXPECT_EQ (out.targetBars, 96);
}

// The stored text is outside input, read through the bounded parser: 2^64 + 96 must not wrap
// around to 96 bars, and the texts that once overflowed the parser are refused whole.
TEST (KesSessionState, StoredTextWithNumbersBeyond64BitsIsRefusedWhole)
{
    // The second number is -(2^64 - 1), which would wrap around to 1, a perfectly ordinary first
    // bar.
    juce::StringArray texts{ R"({"path": "/x", "targetBars": 18446744073709551712})",
                             R"({"path": "/x", "firstBar": -18446744073709551615})" };
    for (const auto& fixture : juce::File (KES_STORAGE_FIXTURES "/session_state").findChildFiles (juce::File::findFiles, false, "*.json"))
        texts.add (fixture.loadFileAsString());
    // Two texts are written above, so a third proves that at least one fixture was found. A wrong
    // folder would otherwise go unnoticed.
    ASSERT_GE (texts.size(), 3);
    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        // Declared inside the loop so that each text starts from an empty value and can't pass on
        // the result of the one before.
        juce::var parsed;
        (void) KesJson::parse (text, 64, parsed); // a refused text leaves nothing to read
        auto out = sentinel();
        EXPECT_FALSE (KesSessionState::fromJson (parsed, out));
        EXPECT_EQ (textOf (out), textOf (sentinel()));
    }
}

juce::var recipe (const char* json)
{
    return juce::JSON::parse (json);
}

TEST (KesSessionStateRules, FindVersion)
{
    const juce::Array<juce::var> shelf{
        recipe (R"({"kind": "original"})"),
        recipe (R"({"kind": "built", "seed": 1})"),
        recipe (R"({"kind": "built", "seed": 2})"),
        recipe (R"({"kind": "remix", "seed": 3})"),
    };
    struct Case
    {
        const char* name;
        juce::var saved;
        int savedIndex;
        int expected;
    };
    // An equal recipe is searched for first, and the saved index is a fallback that counts only if
    // the version there has the same kind. Built with seed 9 matches nothing: at index 1 the shelf
    // holds a built version, so the answer is 1, but at index 3 it holds a remix, so the answer is
    // 0. An index outside the shelf, or a saved value without a kind, also ends at 0.
    const Case cases[] = {
        { "equal recipe wins over the index", recipe (R"({"kind": "built", "seed": 2})"), 0, 2 },
        { "first equal recipe", recipe (R"({"kind": "original"})"), 3, 0 },
        { "no match, same kind at the index", recipe (R"({"kind": "built", "seed": 9})"), 1, 1 },
        { "no match, other kind at the index", recipe (R"({"kind": "built", "seed": 9})"), 3, 0 },
        { "index past the shelf", recipe (R"({"kind": "remix", "seed": 9})"), 4, 0 },
        { "negative index", recipe (R"({"kind": "remix", "seed": 9})"), -1, 0 },
        { "saved recipe without kind", recipe (R"({"seed": 9})"), 3, 0 },
        { "saved recipe is void", juce::var(), 2, 0 },
        { "saved recipe is a number", juce::var (5), 2, 0 },
        { "saved array matches nothing", recipe ("[1]"), 2, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (KesSessionStateRules::findVersion (shelf, c.saved, c.savedIndex), c.expected);
    }

    const juce::Array<juce::var> arrays{ recipe ("[1]"), recipe ("[1, 2]") };
    // The saved index says 0, so the answer 1 can come only from comparing the arrays by content.
    EXPECT_EQ (KesSessionStateRules::findVersion (arrays, recipe ("[1, 2]"), 0), 1);
}

TEST (KesSessionStateRules, FindVersionOnAnEmptyShelfIsMinusOne)
{
    const juce::Array<juce::var> empty;
    // On an empty shelf even 0 would be no valid position, so a caller has to check for -1 before
    // using the result as an index.
    EXPECT_EQ (KesSessionStateRules::findVersion (empty, recipe (R"({"kind": "original"})"), 0), -1);
    EXPECT_EQ (KesSessionStateRules::findVersion (empty, juce::var(), 3), -1);
}

TEST (KesSessionStateRules, MaySaveAfterLoadOnlyForTrueTrueFalse)
{
    // Counting from 0 to 7 runs through every combination of the three flags, one bit each. The
    // one accepted value, 3, is binary 011.
    for (int bits = 0; bits < 8; ++bits)
    {
        const bool a = (bits & 1) != 0, b = (bits & 2) != 0, c = (bits & 4) != 0;
        EXPECT_EQ (KesSessionStateRules::maySaveAfterLoad (a, b, c), bits == 3) << bits; // a and b set, c clear
    }
}
} // namespace
