// Applying a stored session state to the window and capturing it again: out-of-range values are
// clamped, the material word is matched exactly, a partial effects object keeps the other values.
// The window is built in report mode with nothing to load, so it never needs a display.
#include "window/KestrovaWindow.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/TempFolder.h"
#include "ui/foundation/KesCoreBridge.h"

#include <gtest/gtest.h>

namespace
{
// A report path without a start input makes the constructor do the whole run: it writes the
// report, asks to quit and builds no frame. The window stays usable for applying and capturing
// states. It is declared last, so it is destroyed before the log and the folder.
struct HeadlessWindow
{
    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    std::unique_ptr<KestrovaWindow> window;

    HeadlessWindow()
    {
        KesStartValues start;
        start.reportPath = folder.file ("r.json").getFullPathName();
        window = std::make_unique<KestrovaWindow> (start, KesPaths{ folder.file ("data") });
    }
};

// Starts from the default state with a path set, then lets the caller change what the case is
// about. The change runs last, so it could replace the path too.
KesSessionState stateWith (std::function<void (KesSessionState&)> change)
{
    KesSessionState state;
    state.path = "/songs/a";
    change (state);
    return state;
}
} // namespace

TEST (KestrovaWindowSession, ANothingToLoadReportIsWrittenAndQuitIsAsked)
{
    HeadlessWindow w;
    // No message loop has run up to here, so report and quit request both come from the
    // constructor.
    EXPECT_TRUE (w.window->quitWasRequested());
    EXPECT_EQ (w.window->getFrame(), nullptr);
    const auto report = juce::JSON::parse (w.folder.file ("r.json").loadFileAsString());
    EXPECT_FALSE ((bool) report["ok"]);
    EXPECT_EQ (report["error"].toString(), "No stems were given on the command line.");
    // The title holds bytes outside ASCII, so juce::String has to be told that they are UTF-8.
    EXPECT_EQ (w.window->getTitle(), juce::String (juce::CharPointer_UTF8 ("Kestrova  \xe2\x80\x94  demo arrangement, nothing loaded")));
}

TEST (KestrovaWindowSession, StoredValuesAreClampedWhenApplied)
{
    // stored edits the state before it goes into the window, and check looks at what the window
    // gives back.
    struct Case
    {
        const char* name;
        std::function<void (KesSessionState&)> stored;
        std::function<void (const KesSessionState&)> check;
    };
    // Numbers out of range move to the nearest limit: 4 bars become 8, 5000 become 1024, and a
    // thinning of 7 becomes 3. Words are handled differently: one that does not match exactly
    // gives the default, so "Fixed" ends as "move" and "polka" as "electronic".
    const std::vector<Case> cases{
        { "target below 8", [] (auto& s)
          { s.targetBars = 4; },
          [] (const auto& c)
          { EXPECT_EQ (c.targetBars, 8); } },
        { "target above 1024", [] (auto& s)
          { s.targetBars = 5000; },
          [] (const auto& c)
          { EXPECT_EQ (c.targetBars, 1024); } },
        { "section thinning above 3", [] (auto& s)
          { s.thinSections = 7; },
          [] (const auto& c)
          { EXPECT_EQ (c.thinSections, 3); } },
        { "breakdown thinning below 0", [] (auto& s)
          { s.thinBreakdowns = -1; },
          [] (const auto& c)
          { EXPECT_EQ (c.thinBreakdowns, 0); } },
        { "material in capitals still moves", [] (auto& s)
          { s.material = "Fixed"; },
          [] (const auto& c)
          { EXPECT_EQ (c.material, "move"); } },
        { "material fixed", [] (auto& s)
          { s.material = "fixed"; },
          [] (const auto& c)
          { EXPECT_EQ (c.material, "fixed"); } },
        { "rebuild kept in report mode", [] (auto& s)
          { s.rebuildFully = false; },
          [] (const auto& c)
          { EXPECT_FALSE (c.rebuildFully); } },
        { "vocabulary key", [] (auto& s)
          { s.vocabulary = "rock"; },
          [] (const auto& c)
          { EXPECT_EQ (c.vocabulary, "rock"); } },
        { "unknown vocabulary gives electronic", [] (auto& s)
          { s.vocabulary = "polka"; },
          [] (const auto& c)
          { EXPECT_EQ (c.vocabulary, "electronic"); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new window per case, so no value applied earlier can pass for the result of this one.
        HeadlessWindow w;
        w.window->applySessionState (stateWith (c.stored));
        c.check (w.window->captureSessionState());
    }
}

TEST (KestrovaWindowSession, EffectsObjectReplacesOnlyTheKeysItHolds)
{
    HeadlessWindow w;
    // The raw pointer gets its owner when the lambda wraps it in a juce::var, which counts
    // references and frees the object with the last one.
    auto* fx = new juce::DynamicObject();
    fx->setProperty ("strength", 2);
    fx->setProperty ("roll", true);
    w.window->applySessionState (stateWith ([fx] (auto& s)
                                            { s.transitionFx = juce::var (fx); }));

    // This second object names neither strength nor roll, so the values found for them below must
    // be left from the first call.
    auto* partial = new juce::DynamicObject();
    partial->setProperty ("sweep", true);
    w.window->applySessionState (stateWith ([partial] (auto& s)
                                            { s.transitionFx = juce::var (partial); }));

    const auto captured = w.window->captureSessionState().transitionFx;
    EXPECT_EQ ((int) captured["strength"], 2);
    EXPECT_TRUE ((bool) captured["roll"]);
    EXPECT_TRUE ((bool) captured["sweep"]);
    // No applied object held this key, so 12 is the window's own starting value.
    EXPECT_EQ ((int) captured["rollPieces"], 12);
    const auto keys = captured.getDynamicObject()->getProperties();
    juce::StringArray names;
    for (const auto& k : keys)
        names.add (k.name.toString());
    // The capture writes all eight keys, including those no state supplied. The properties keep
    // the order in which they were set, so this string also fixes the order of the keys.
    EXPECT_EQ (names.joinIntoString (","), "roll,cutFrom,rollPieces,sweep,strength,reverseSwell,swellCutFrom,announce");
}

TEST (KestrovaWindowSession, OverridesAsAPlainArrayBecomeTheActiveOnes)
{
    HeadlessWindow w;
    // A bare array, while the capture below is an object with "active" and "versions". The window
    // has to accept the short form and file its one entry under "active".
    const auto list = juce::JSON::parse (R"([{"drop": 17, "track": "Kick.wav", "kind": "roll", "on": false, "peak": 0.25, "depth": 1.0}])");
    w.window->applySessionState (stateWith ([list] (auto& s)
                                            { s.gestureOverrides = list; }));
    const auto captured = w.window->captureSessionState();
    EXPECT_EQ (captured.gestureOverrides["active"].size(), 1);
    EXPECT_EQ (captured.gestureOverrides["active"][0]["track"].toString(), "Kick.wav");
    EXPECT_EQ (captured.gestureOverrides["versions"].size(), 0);
    // With nothing shown, the recipe is the original's.
    EXPECT_EQ (juce::JSON::toString (captured.selectedRecipe, true), "{\"kind\": \"original\"}");
    EXPECT_EQ (captured.selectedIndex, 0);
}

TEST (KestrovaWindowTemplates, MenuHoldsEveryBuiltInGroupThenTheSongForms)
{
    HeadlessWindow w;
    const auto& menu = w.window->templateMenuEntries();
    ASSERT_FALSE (menu.empty());
    EXPECT_TRUE (menu.front().builtIn) << "without a database the menu starts with the built-in groups";

    int headings = 0, forms = 0;
    for (const auto& entry : menu)
    {
        headings += entry.heading ? 1 : 0;
        forms += entry.songForm ? 1 : 0;
        // An empty id is the mark of a heading, and every other entry must have one to be found
        // by.
        EXPECT_EQ (entry.heading, entry.id.isEmpty());
    }
    EXPECT_EQ (headings, 1);
    EXPECT_EQ (forms, 4);
    EXPECT_EQ (menu.back().id, "form:abcabc");
    EXPECT_EQ (menu.back().sideText, "A B C A B C");

    const int techno = w.window->menuIndexForId ("techno");
    EXPECT_EQ (w.window->templateIdForMenu (techno), "techno");
    // An id that is not in the menu leads to techno, and an empty one does too instead of matching
    // a heading. "user:99" stands for a stored template that does not exist here.
    EXPECT_EQ (w.window->menuIndexForId (""), techno);
    EXPECT_EQ (w.window->menuIndexForId ("user:99"), techno);
    // The two nearest indices outside the menu, -1 and its size, give an empty id.
    EXPECT_EQ (w.window->templateIdForMenu (-1), "");
    EXPECT_EQ (w.window->templateIdForMenu (static_cast<int> (menu.size())), "");
    // The templates of every genre are in the menu, whatever vocabulary is in use.
    const juce::String rock (KesCoreBridge::templateIdAt (0, kestro::Vocabulary::rock));
    // An empty id would be sent to techno by the lookup. The round trip below compares ids for the
    // same reason, since an unknown one would still give a valid index.
    ASSERT_TRUE (rock.isNotEmpty());
    EXPECT_EQ (w.window->templateIdForMenu (w.window->menuIndexForId (rock)), rock);
}
