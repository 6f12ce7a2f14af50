/*
 * Builds the card list and ties it to the main view through callbacks. Each card's hook sets the
 * screen and the demo state before the overlay asks the card for its target area. start wraps the
 * window's finish hook so that the view is put back first. KesTourSeen is separate and holds the
 * mark that keeps a tour cut off by a load from being recorded as seen.
 */
#include "ui/overlays/KesTourScript.h"

namespace
{
constexpr int kArrangement = 0, kAssistant = 1;

// Makes an onShow hook that holds its own copies, so it does not depend on the caller's view and
// hooks staying alive. It sets a full state instead of toggling one: going Back from the fifth
// card to the fourth turns the demo off and returns to the assistant. The dock is expanded last,
// once its screen is shown.
std::function<void()> showing (const KesTourScript::View& view, const KesTourScript::Hooks& hooks, int screen, bool demo,
                               bool expandDock = false)
{
    return [view, hooks, screen, demo, expandDock]
    {
        if (view.setScreen)
            view.setScreen (screen);
        if (hooks.showDemo)
            hooks.showDemo (demo);
        if (expandDock && view.expandSideDock)
            view.expandSideDock();
    };
}
} // namespace

std::vector<KesTourOverlay::Step> KesTourScript::steps (const View& v, const Hooks& h)
{
    // The order here is the order of the tour. The first card has no target, so it appears
    // centred. The fourth lights the second tab while the assistant is still showing; the screen
    // changes only with the fifth. The third text goes through fromUTF8 because its curly quotes
    // are not ASCII, which a plain literal passed to juce::String must be.
    return {
        { TRANS ("Welcome to Kestrova"),
          TRANS ("Drop in your stems and Kestrova measures your arrangement, names its weak spots, and builds a version you can actually hear - built from your own material. This short tour shows where everything lives."),
          showing (v, h, kAssistant, false),
          {} },
        { TRANS ("Start here: Import Assistant"),
          TRANS ("Bring your track in here. Stems or loops work best. A full mix only helps when you are building a template from a reference song. Name your files well - names like Drums, Bass, Harmony, FX let Kestrova guess each track's role on its own."),
          showing (v, h, kAssistant, false), v.firstTab },
        { TRANS ("Step by step"),
          juce::translate (juce::String::fromUTF8 ("Import walks you through it step by step: load your stems, check the tempo and bar grid, check the roles it guessed, then pick a template and length. Already know your stems are clean? \u201cSkip, I know my stems\u201d jumps straight to the arrangement.")),
          showing (v, h, kAssistant, false), v.stepTiles },
        { TRANS ("Then: Arrangement View"),
          TRANS ("Once your stems are in, this is where you work: see your arrangement laid out, compare versions, and shape new ones."),
          showing (v, h, kAssistant, false), v.secondTab },
        { TRANS ("Your versions"),
          TRANS ("Every rebuild becomes its own version here, so you can always go back. The original never changes. (This is placeholder material - drop your own stems to replace it.)"),
          showing (v, h, kArrangement, true), v.versionBar },
        { TRANS ("Change the sections"),
          TRANS ("On a numbered version, drag the edge between two sections in this ruler to make one longer and the other shorter. The versions are then rebuilt with your sections."),
          showing (v, h, kArrangement, true), v.sectionRuler },
        { TRANS ("Shape a new version"),
          TRANS ("This sidebar holds the controls for a rebuild: genre, template, target length, how far to thin out breakdowns, and more. Change what you like, then rebuild."),
          showing (v, h, kArrangement, true, true), v.sideDock },
        { TRANS ("Export when you are happy"),
          TRANS ("Export renders the version you are looking at. Nothing is written to disk until you choose to."),
          showing (v, h, kArrangement, true), v.transportControl },
    };
}

void KesTourScript::start (KesTourOverlay& overlay, const View& view, const Hooks& hooks)
{
    // Read before the overlay starts, since the first card's hook already changes the screen.
    // Without a currentScreen callback the tour ends on the assistant.
    const int screenBefore = view.currentScreen ? view.currentScreen() : kAssistant;
    // Must be set before overlay.start. The demo goes off and the old screen returns before the
    // window's own hook runs, so that hook finds the view restored.
    overlay.onFinished = [view, hooks, screenBefore] (bool completed)
    {
        if (hooks.showDemo)
            hooks.showDemo (false);
        if (view.setScreen)
            view.setScreen (screenBefore);
        if (hooks.onFinished)
            hooks.onFinished (completed);
    };
    overlay.start (steps (view, hooks));
}

juce::Rectangle<int> KesTourScript::unionOfTiles (const std::vector<juce::Rectangle<int>>& tiles, juce::Rectangle<int> trailingStop)
{
    juce::Rectangle<int> area;
    auto add = [&area] (juce::Rectangle<int> r)
    {
        if (r.isEmpty())
            return;
        // The first non-empty rectangle replaces the empty start value; later ones extend it.
        // Tiles at x 10 and x 70, each 50 wide, give an area from 10 to 120, gap included.
        area = area.isEmpty() ? r : area.getUnion (r);
    };
    for (const auto& t : tiles)
        add (t);
    add (trailingStop);
    return area;
}

juce::Rectangle<int> KesTourScript::boundsIn (const juce::Component* target, const juce::Component& overlay)
{
    if (target == nullptr)
        return {};
    return overlay.getLocalArea (target, target->getLocalBounds());
}

// Keeps only the pointer, so settings that are not null must outlive this object.
KesTourSeen::KesTourSeen (const KesSettings* s)
    : settings (s)
{
}

bool KesTourSeen::shouldStart (bool settingsPresent, bool tourSeen, bool loadRunningOrLoaded)
{
    return settingsPresent && ! tourSeen && ! loadRunningOrLoaded;
}

bool KesTourSeen::shouldStartNow (bool loadRunningOrLoaded) const
{
    // The second null check guards the getTourSeen call, because both arguments are worked out
    // before shouldStart can decide.
    return shouldStart (settings != nullptr, settings != nullptr && settings->getTourSeen(), loadRunningOrLoaded);
}

void KesTourSeen::finished (bool)
{
    // The mark is copied and cleared first, so it excuses one ending only. The next tour that ends
    // without a cut-off is written as seen.
    const bool wasCutOff = cutOff;
    cutOff = false;
    if (! wasCutOff && settings != nullptr)
        settings->write ("tourSeen", true);
}

void KesTourSeen::cutOffByLoad (KesTourOverlay& overlay)
{
    // Without this check a load outside the tour would leave a mark with no ending to clear it.
    if (! overlay.isRunning())
        return;
    // Set before skip, because skip calls the overlay's onFinished before it returns, and a call
    // to finished from there must already see the mark.
    cutOff = true;
    overlay.skip();
}
