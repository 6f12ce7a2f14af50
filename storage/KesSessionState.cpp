/*
 * Turns a session record into a JSON object and back, and finds a saved recipe again in a list of
 * recipes. One table pairs the plain keys with their members; the reader walks it twice, first
 * checking types and then copying values into a fresh record, before the grid and the roles go
 * through checks of their own. One wrong type refuses the whole record, while missing keys keep
 * their defaults and unknown keys are ignored. The writer names its keys by hand, so a new field
 * has to be added both there and in the table.
 */
#include "storage/KesSessionState.h"

#include <array>
#include <cmath>
#include <limits>
#include <variant>

namespace
{
using S = KesSessionState;
using Field = std::variant<juce::String S::*, bool S::*, int S::*, juce::var S::*>;

// Ties a JSON key to the member it fills. The member pointer's type also decides which JSON type
// is accepted, so an entry needs no separate type. The array's size has to follow its entries: one
// set too large would leave a null name at the end.
struct Key
{
    const char* name;
    Field field;
};

// The keys in the order the reader checks them.
const std::array<Key, 21> kReadKeys{ {
    { "path", &S::path },
    { "sourceKind", &S::sourceKind },
    { "loopcloudSession", &S::loopcloudSession },
    { "soundFolder", &S::soundFolder },
    { "vocabulary", &S::vocabulary },
    { "templateId", &S::templateId },
    { "templateChosenByHand", &S::templateChosenByHand },
    { "targetBars", &S::targetBars },
    { "variableLengths", &S::variableLengths },
    { "rebuildFully", &S::rebuildFully },
    { "thinBreakdowns", &S::thinBreakdowns },
    { "thinSections", &S::thinSections },
    { "material", &S::material },
    { "transitionFx", &S::transitionFx },
    { "fillsBeforeDrops", &S::fillsBeforeDrops },
    { "selectedRecipe", &S::selectedRecipe },
    { "gestureOverrides", &S::gestureOverrides },
    { "selectedIndex", &S::selectedIndex },
    { "firstBar", &S::firstBar },
    { "visibleBars", &S::visibleBars },
    { "screen", &S::screen },
} };

// An integer that does not fit 32 bits counts as the wrong type: truncating it would restore a
// number nobody stored.
bool isWhole (const juce::var& v)
{
    if (v.isInt())
        return true;
    if (! v.isInt64())
        return false;
    // Compared while still 64 bits wide: 2147483647 passes and 2147483648 is refused. A double
    // such as 3.0 never gets this far.
    const auto n = static_cast<juce::int64> (v);
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

bool hasRightType (const juce::var& v, const Field& field)
{
    // The case numbers are positions in Field's list of alternatives, so reordering that list
    // means reordering these cases. The default case is the free-form JSON member, for which null
    // is also valid.
    switch (field.index())
    {
        case 0:
            return v.isString();
        case 1:
            return v.isBool();
        case 2:
            return isWhole (v);
        default:
            return v.isObject() || v.isArray() || v.isVoid();
    }
}

// Converts without checking, so hasRightType must have accepted the value first; the framework's
// value type would otherwise quietly turn a text into a number or a number into a text.
void take (const juce::var& v, const Field& field, S& record)
{
    std::visit ([&] (auto member)
                {
                    using T = std::remove_reference_t<decltype (record.*member)>;
                    // T has its reference removed above because record.*member is an lvalue; with
                    // the reference left on, none of these comparisons would hold and every field
                    // would take the last branch.
                    if constexpr (std::is_same_v<T, juce::String>)
                        record.*member = v.toString();
                    else if constexpr (std::is_same_v<T, bool>)
                        record.*member = static_cast<bool> (v);
                    else if constexpr (std::is_same_v<T, int>)
                        record.*member = static_cast<int> (static_cast<juce::int64> (v));
                    else
                        record.*member = v; },
                field);
}

// Gives an empty text for anything that is not an object or has no kind, which findVersion treats
// as no match.
juce::String kindOf (const juce::var& recipe)
{
    return recipe.getDynamicObject() != nullptr ? recipe.getProperty ("kind", {}).toString() : juce::String();
}

bool isNumber (const juce::var& v)
{
    // Whole numbers count too, since JSON may hold a tempo as 120 as well as 120.5.
    return v.isDouble() || v.isInt() || v.isInt64();
}

// The hand-set grid: absent is fine, anything else must be whole and plausible.
bool readGrid (const juce::var& v, std::optional<S::Grid>& out)
{
    constexpr double kLowestBpm = 20.0, kHighestBpm = 400.0;
    constexpr int kLastDownbeat = 3;
    auto* object = v.getDynamicObject();
    if (object == nullptr || v.isArray())
        return false;
    // A property that is missing comes back void and fails the type tests below, so all three must
    // be present.
    const auto bpm = object->getProperty ("bpm");
    const auto offset = object->getProperty ("offset");
    const auto downbeat = object->getProperty ("downbeat");
    if (! isNumber (bpm) || ! isNumber (offset) || ! isWhole (downbeat))
        return false;
    S::Grid grid{ static_cast<double> (bpm), static_cast<double> (offset), static_cast<int> (static_cast<juce::int64> (downbeat)) };
    // The finite tests are needed besides the range: every comparison with NaN is false, so NaN
    // would pass both tempo limits. The offset may be negative or of any finite size; the downbeat
    // must be 0 to 3.
    if (! std::isfinite (grid.bpm) || grid.bpm < kLowestBpm || grid.bpm > kHighestBpm || ! std::isfinite (grid.offsetSeconds) || grid.downbeat < 0
        || grid.downbeat > kLastDownbeat)
        return false;
    out = grid;
    return true;
}

// The hand-set roles: absent is fine, anything else must be an object of short texts.
bool readRoles (const juce::var& v, std::map<juce::String, juce::String>& out)
{
    constexpr int kLongestRole = 32;
    auto* object = v.getDynamicObject();
    if (object == nullptr || v.isArray())
        return false;
    // Collected apart from the result, so that a bad entry late in the object leaves the caller's
    // map as it was. A role of 32 characters is accepted, one of 33 refuses them all; an empty
    // object gives an empty map.
    std::map<juce::String, juce::String> roles;
    for (const auto& property : object->getProperties())
    {
        if (! property.value.isString() || property.value.toString().length() > kLongestRole)
            return false;
        roles[property.name.toString()] = property.value.toString();
    }
    out = std::move (roles);
    return true;
}

// Gives recipes a form that can be compared by content, as the framework compares two objects by
// identity. Properties are written in their stored order, so the same ones in another order give a
// different text.
juce::String oneLine (const juce::var& v)
{
    constexpr int kDecimalPlaces = 15;
    return juce::JSON::toString (v, true, kDecimalPlaces);
}
} // namespace

juce::var KesSessionState::toJson() const
{
    auto* object = new juce::DynamicObject();
    // Takes shared ownership of the new object at once, so it is released on every way out.
    juce::var result (object);
    object->setProperty ("path", path);
    object->setProperty ("sourceKind", sourceKind);
    object->setProperty ("loopcloudSession", loopcloudSession);
    object->setProperty ("soundFolder", soundFolder);
    object->setProperty ("vocabulary", vocabulary);
    object->setProperty ("templateId", templateId);
    object->setProperty ("templateChosenByHand", templateChosenByHand);
    object->setProperty ("targetBars", targetBars);
    object->setProperty ("variableLengths", variableLengths);
    object->setProperty ("rebuildFully", rebuildFully);
    object->setProperty ("thinBreakdowns", thinBreakdowns);
    object->setProperty ("thinSections", thinSections);
    object->setProperty ("material", material);
    object->setProperty ("transitionFx", transitionFx);
    object->setProperty ("gestureOverrides", gestureOverrides);
    object->setProperty ("fillsBeforeDrops", fillsBeforeDrops);
    object->setProperty ("selectedRecipe", selectedRecipe);
    object->setProperty ("screen", screen);
    object->setProperty ("selectedIndex", selectedIndex);
    object->setProperty ("firstBar", firstBar);
    object->setProperty ("visibleBars", visibleBars);
    // Left out when not set, so that reading the record back leaves the grid unset as well; the
    // empty role map below is treated the same way.
    if (grid.has_value())
    {
        auto* g = new juce::DynamicObject();
        g->setProperty ("bpm", grid->bpm);
        g->setProperty ("offset", grid->offsetSeconds);
        g->setProperty ("downbeat", grid->downbeat);
        object->setProperty ("grid", juce::var (g));
    }
    if (! roles.empty())
    {
        auto* r = new juce::DynamicObject();
        for (const auto& [track, role] : roles)
            r->setProperty (track, role);
        object->setProperty ("roles", juce::var (r));
    }
    return result;
}

bool KesSessionState::fromJson (const juce::var& value, KesSessionState& out)
{
    auto* object = value.getDynamicObject();
    if (object == nullptr || value.isArray())
        return false;

    const auto& properties = object->getProperties();
    // Every type is checked before any value is taken, because take relies on it.
    for (const auto& key : kReadKeys)
        if (const auto* v = properties.getVarPointer (key.name))
            if (! hasRightType (*v, key.field))
                return false;

    // Starts from defaults rather than from the caller's record, so a key missing in the JSON
    // cannot keep a value from an earlier session.
    KesSessionState record;
    for (const auto& key : kReadKeys)
        if (const auto* v = properties.getVarPointer (key.name))
            take (*v, key.field, record);
    if (const auto* v = properties.getVarPointer ("grid"))
        if (! readGrid (*v, record.grid))
            return false;
    if (const auto* v = properties.getVarPointer ("roles"))
        if (! readRoles (*v, record.roles))
            return false;

    // A path of nothing but blanks refuses the record, even when everything else in it is valid.
    if (record.path.trim().isEmpty())
        return false;

    // The only write to the caller's record; every refusal above leaves it unchanged.
    out = std::move (record);
    return true;
}

int KesSessionStateRules::findVersion (const juce::Array<juce::var>& recipes,
                                       const juce::var& savedRecipe,
                                       int savedIndex)
{
    if (recipes.isEmpty())
        return -1;

    // The same content wins wherever it now stands, so a recipe saved at index 2 that has moved to
    // 0 gives 0. Among equal recipes the lowest index is returned.
    if (savedRecipe.isObject() || savedRecipe.isArray())
    {
        const auto saved = oneLine (savedRecipe);
        for (int i = 0; i < recipes.size(); ++i)
            if (oneLine (recipes.getReference (i)) == saved)
                return i;
    }

    // Without an equal recipe the saved index still counts, but only if it is in range and the
    // recipe there has the same non-empty kind. With three recipes, index 2 can be kept, while 3
    // or -1 falls through to the first recipe.
    const auto savedKind = kindOf (savedRecipe);
    if (juce::isPositiveAndBelow (savedIndex, recipes.size()) && savedKind.isNotEmpty()
        && kindOf (recipes.getReference (savedIndex)) == savedKind)
        return savedIndex;

    return 0;
}

bool KesSessionStateRules::maySaveAfterLoad (bool a, bool b, bool c)
{
    return a && b && ! c;
}
