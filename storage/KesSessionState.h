// The interface state remembered for one stem folder, and its JSON form as kept in the folder's
// library row. The stored text is untrusted: fromJson accepts it whole or not at all.
// Plain values with no threads of their own; the window uses them on the message thread.
#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

struct KesSessionState
{
    juce::String path; // the stem folder (folder of the first loaded file)
    juce::String sourceKind{ "stems" }; // "stems" or "loopcloud"
    juce::String loopcloudSession; // the Loopcloud session file the stems came from
    juce::String soundFolder; // the Loopcloud sound folder of that session
    juce::String vocabulary{ "electronic" }; // vocabulary key or "genre:" id
    juce::String templateId{ "techno" }; // built-in template id or "user:" id
    bool templateChosenByHand = false;
    int targetBars = 128;
    bool variableLengths = false;
    bool rebuildFully = false;
    int thinBreakdowns = 0;
    int thinSections = 0;
    juce::String material{ "move" }; // "move" or "fixed"
    juce::var transitionFx; // object, array or void (null)
    juce::var gestureOverrides; // object with "active" and "versions", or void
    bool fillsBeforeDrops = true;
    juce::var selectedRecipe; // recipe of the selected version, or void
    int selectedIndex = 0;
    int firstBar = 1; // bars are 1-based here
    int visibleBars = 32;
    juce::String screen{ "arrange" }; // "arrange" or "assistant"

    /** A beat grid the user set by hand (tempo and bar one); a record without one keeps the measured grid. */
    struct Grid
    {
        double bpm = 0.0;
        double offsetSeconds = 0.0; // where bar one starts
        int downbeat = 0; // the beat of the measured grid that bar one was moved to, 0..3
    };
    std::optional<Grid> grid;

    /** Roles the user set by hand: track key (its file name) to role key ("kick", "fx" and the like). */
    std::map<juce::String, juce::String> roles;

    /** A new JSON object with all 21 keys (and "grid" and "roles" when there are any); the three JSON values are shared, not copied. */
    [[nodiscard]] juce::var toJson() const;

    /** Reads a parsed JSON value; false (and `out` untouched) when it is not an object, a present
        key has the wrong type (whole numbers must be integers within 32 bits), a present grid is not an
        object of a tempo within 20..400 BPM, a finite offset and a downbeat within 0..3, present roles are
        not an object of texts, or the path is blank. */
    [[nodiscard]] static bool fromJson (const juce::var& value, KesSessionState& out);
};

// Two rules used when a finished load is applied.
struct KesSessionStateRules
{
    /** Index of the version of the new shelf to select: the recipe equal to the saved one, else the
        saved index when its kind still matches, else 0; -1 for an empty shelf. */
    [[nodiscard]] static int findVersion (const juce::Array<juce::var>& recipes,
                                          const juce::var& savedRecipe,
                                          int savedIndex);

    /** a and b and not c. */
    [[nodiscard]] static bool maySaveAfterLoad (bool a, bool b, bool c);
};
