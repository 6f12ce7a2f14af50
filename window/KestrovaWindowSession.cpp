// The per-folder session state: capture from the window, the debounced save into the folder's
// library row, applying a stored record, the recipe of a shelf card and the report's session file.
#include "window/KestrovaWindow.h"

#include "storage/KesCustomGenres.h"
#include "storage/KesJson.h"
#include "ui/foundation/KesCoreBridge.h"

#include <iostream>

namespace
{
// Each scheduled save puts this value back into saveCountdown, so a run of quick changes restarts
// the wait and ends in one write.
constexpr int kSaveDebounce = 1000;
// Limits, in bars, for a restored target: a stored 0 comes back as 8 and a stored 5000 as 1024.
constexpr int kMinTarget = 8, kMaxTarget = 1024;

// Used when no shelf card is shown. It carries the kind alone, since there is no template, seed or
// depth to record.
juce::var originalRecipe()
{
    // The juce::var returned below shares ownership by reference count, so the raw new needs no
    // delete.
    auto* object = new juce::DynamicObject();
    object->setProperty ("kind", "original");
    return juce::var (object);
}
} // namespace

juce::var KestrovaWindow::sessionRecipeOf (const KesStoredVersion& version)
{
    auto* object = new juce::DynamicObject();
    // The loop test comes first: a card that is both a loop development and identity-withheld is
    // stored as "loop", not "special".
    object->setProperty ("kind", version.loopDevelopment ? "loop" : (version.identityWithheld ? "special" : "ordinary"));
    object->setProperty ("templateId", version.templateId);
    object->setProperty ("seed", static_cast<juce::int64> (version.seed));
    object->setProperty ("depth", version.depth);
    object->setProperty ("bars", version.targetBars);
    object->setProperty ("rebuild", version.rebuild);
    return juce::var (object);
}

// Reads members and views without changing them. applySessionState is the counterpart, so a key or
// word changed here has to change there too, or older settings silently stay behind.
KesSessionState KestrovaWindow::captureSessionState() const
{
    KesSessionState state;
    // The folder is the parent of the first loaded path: /music/song/kick.wav gives /music/song.
    // With nothing loaded the path is empty, and saveSessionState then writes no row.
    state.path = loadState.lastLoadPaths.isEmpty() ? juce::String() : juce::File (loadState.lastLoadPaths[0]).getParentDirectory().getFullPathName();
    // Stems rendered from a Loopcloud session remember the session, so a reopen imports it again.
    state.sourceKind = services.lcRememberedSession.isNotEmpty() ? "loopcloud" : "stems";
    state.loopcloudSession = services.lcRememberedSession;
    state.soundFolder = services.lcRememberedFolder;
    // A custom genre takes precedence over the built-in vocabulary, and both share this one field.
    state.vocabulary = customGenreId.isNotEmpty() ? customGenreId : KesCoreBridge::vocabularyKey (vocabulary);
    state.templateId = templateIdForMenu (templateIndex);
    state.templateChosenByHand = templateChosenByHand;
    state.targetBars = targetBars;
    state.variableLengths = variableLengths;
    state.rebuildFully = rebuildFully;
    state.thinBreakdowns = breakdownThinning;
    state.thinSections = sectionThinning;
    state.material = mayMove ? "move" : "fixed";

    auto* fx = new juce::DynamicObject();
    fx->setProperty ("roll", roll);
    fx->setProperty ("cutFrom", rollCutFrom);
    fx->setProperty ("rollPieces", rollPieces);
    fx->setProperty ("sweep", sweep);
    fx->setProperty ("strength", strength);
    fx->setProperty ("reverseSwell", reverseSwell);
    fx->setProperty ("swellCutFrom", swellCutFrom);
    fx->setProperty ("announce", announce);
    state.transitionFx = juce::var (fx);

    auto* overrides = new juce::DynamicObject();
    overrides->setProperty ("active", shelfState.gestureOverrides.toJson());
    juce::Array<juce::var> perCard;
    // Cards count from 1 while the vector counts from 0, so shownVersion 2 means index 1. The
    // shown card's live edits sit in shelfState.gestureOverrides, so its entry is taken from
    // there; the other cards supply their own copies.
    for (std::size_t i = 0; i < shelfState.versions.size(); ++i)
        perCard.add (static_cast<int> (i) + 1 == shelfState.shownVersion ? shelfState.gestureOverrides.toJson() : shelfState.versions[i].gestureOverrides);
    overrides->setProperty ("versions", perCard);
    state.gestureOverrides = juce::var (overrides);

    state.fillsBeforeDrops = fillsBeforeDrops;
    state.selectedIndex = shelfState.shownVersion;
    const auto* shown = shownShelfCard();
    state.selectedRecipe = shown != nullptr ? sessionRecipeOf (*shown) : originalRecipe();
    // The views hold what the user scrolled and chose; a report run without them shows the assistant
    // and the first 32 bars.
    const KesTimeAxis headless{ 1.0, 32, 0.0 };
    const auto& axis = mainView != nullptr ? mainView->arrangeView().getAxis() : headless;
    const int screen = mainView != nullptr ? mainView->getScreen() : 1;
    // The axis may rest between bars, and the record keeps a whole one: 4.6 is stored as 5.
    state.firstBar = static_cast<int> (std::nearbyint (axis.firstBar));
    state.visibleBars = axis.visibleBars;
    state.screen = screen == 1 ? "assistant" : "arrange";
    state.grid = song.handGrid;
    state.roles = song.handRoles;
    return state;
}

void KestrovaWindow::scheduleSessionStateSave()
{
    // Restoring sets the same members a user changes, so requests made during it are dropped;
    // otherwise a half-restored state could be queued for saving.
    if (settings != nullptr && database != nullptr && ! restoring)
        saveCountdown = kSaveDebounce;
}

void KestrovaWindow::saveSessionState()
{
    if (isReportMode() || settings == nullptr || database == nullptr || ! database->isOpen() || loadState.folderId == 0 || ! isComplete (analysis))
        return;
    // Only the state of the folder the screens show, and never a load's half-applied one.
    if (applyStep.has_value() || loadState.folderId != loadState.shownFolderId)
        return;
    // Captured only after every guard has passed. The JSON goes out on one line, with up to 15
    // decimal places for fractional values.
    const auto state = captureSessionState();
    if (state.path.isNotEmpty())
        (void) database->setSessionState (loadState.folderId, juce::JSON::toString (state.toJson(), true, 15));
}

void KestrovaWindow::applySessionState (const KesSessionState& state)
{
    // A report run keeps the state as it was handed in, before the clamping below.
    if (isReportMode())
        restoredSessionObject = state.toJson();

    // Two shapes are accepted: an object with "active" and "versions", or a plain array that is a
    // single set for the shown card.
    if (auto* object = state.gestureOverrides.getDynamicObject())
    {
        const auto active = object->getProperty ("active");
        if (active.isArray())
            (void) KesGestureOverrides::fromJson (active, shelfState.gestureOverrides);
        // Entries pair with cards by position, and the shorter list ends the loop: five entries
        // and three cards fill three, two entries leave the third card as it was.
        if (const auto* list = object->getProperty ("versions").getArray())
            for (int i = 0; i < list->size() && i < static_cast<int> (shelfState.versions.size()); ++i)
                shelfState.versions[static_cast<std::size_t> (i)].gestureOverrides = (*list)[i];
    }
    else if (state.gestureOverrides.isArray())
    {
        (void) KesGestureOverrides::fromJson (state.gestureOverrides, shelfState.gestureOverrides);
    }
    // Most of them belong to cards that the shelf build after this makes: they wait in the song's
    // record until then (applyStoredOverrides).
    song.storedOverrides = state.gestureOverrides;
    // The tracks have had the stored roles since the reopen's second pass (applyStoredRoles).
    song.handRoles = state.roles;

    // Holds back scheduleSessionStateSave until the end. A return added between here and the reset
    // would leave saving switched off.
    restoring = true;

    // One list serves both the vocabulary choice and the style index, so the two agree.
    const auto genres = customGenres();
    takeVocabularyChoice (state.vocabulary, genres);
    applySectionWords();
    if (mainView != nullptr)
        mainView->arrangeView().setStyleIndex (styleIndexOfChoice (genres));

    // Comes after the vocabulary is taken and before the id lookup, so the index found belongs to
    // the rebuilt menu.
    rebuildTemplateMenu();
    const int index = menuIndexForId (state.templateId);
    // An id with no menu entry leaves both the current template and its chosen-by-hand flag alone.
    if (index >= 0)
    {
        templateIndex = index;
        templateChosenByHand = state.templateChosenByHand;
    }

    targetBars = std::clamp (state.targetBars, kMinTarget, kMaxTarget);
    song.askedTarget = targetBars;
    variableLengths = state.variableLengths;
    // The stored flag counts only in a report run; in the window it is set to true whatever the
    // record says.
    rebuildFully = isReportMode() ? state.rebuildFully : true;
    sectionThinning = std::clamp (state.thinSections, 0, 3);
    breakdownThinning = std::clamp (state.thinBreakdowns, 0, 2);
    // Anything but "fixed" allows moving, an empty value included.
    mayMove = state.material != "fixed";
    fillsBeforeDrops = state.fillsBeforeDrops;

    if (auto* fx = state.transitionFx.getDynamicObject())
    {
        // A key absent from the record leaves the member at its current value, so records with
        // fewer keys still load.
        const auto readBool = [fx] (const char* key, bool& value)
        {
            if (fx->hasProperty (key))
                value = static_cast<bool> (fx->getProperty (key));
        };
        const auto readInt = [fx] (const char* key, int& value)
        {
            if (fx->hasProperty (key))
                value = static_cast<int> (fx->getProperty (key));
        };
        readBool ("roll", roll);
        readInt ("cutFrom", rollCutFrom);
        readInt ("rollPieces", rollPieces);
        readBool ("sweep", sweep);
        readInt ("strength", strength);
        readBool ("reverseSwell", reverseSwell);
        readInt ("swellCutFrom", swellCutFrom);
        readBool ("announce", announce);
    }

    restoring = false;
}

void KestrovaWindow::applyStoredOverrides()
{
    // Stored as the shown card's set ("active") and one entry per card; an old record is one set.
    const auto stored = std::exchange (song.storedOverrides, {});
    KesGestureOverrides active;
    bool haveActive = false;
    if (auto* object = stored.getDynamicObject())
    {
        const auto value = object->getProperty ("active");
        // False when "active" is missing or unreadable. Even when true, the set reaches the shown
        // card only if that card got no array of its own from "versions".
        haveActive = value.isArray() && KesGestureOverrides::fromJson (value, active);
        if (const auto* list = object->getProperty ("versions").getArray())
            for (int i = 0; i < list->size() && i < static_cast<int> (shelfState.versions.size()); ++i)
                shelfState.versions[static_cast<std::size_t> (i)].gestureOverrides = (*list)[i];
    }
    else if (stored.isArray())
    {
        haveActive = KesGestureOverrides::fromJson (stored, active);
    }
    // The shown card plays the stored set from now on.
    if (auto* card = shownShelfCard(); card != nullptr && haveActive && ! card->gestureOverrides.isArray())
        card->gestureOverrides = active.toJson();
    // Runs last and in every case, once the cards hold their final sets.
    reloadShownOverrides();
}

// True means the start may go on, either because no file was asked for or because it was read;
// false means quitting has been requested.
bool KestrovaWindow::loadReportSessionIfRequested()
{
    if (reportRun.restoreSessionFile.isEmpty())
        return true;
    // A relative name resolves against the working directory, while an absolute one is used as it
    // is.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (reportRun.restoreSessionFile);
    KesSessionState state;
    if (file.existsAsFile())
    {
        juce::var parsed;
        if (KesJson::parseFile (file, kMaxOutsideJsonBytes, kMaxOutsideJsonNesting, parsed).wasOk() && KesSessionState::fromJson (parsed, state))
        {
            // Only kept here, not applied; storedSessionFound marks that storedSession holds a
            // real record.
            storedSession = state;
            storedSessionFound = true;
            return true;
        }
    }
    // A missing file, a failed parse and JSON that is no session state all end here, with exit
    // code 1.
    std::cerr << "Kestrova: invalid --restore-session file '" << reportRun.restoreSessionFile.toStdString() << "'" << std::endl;
    requestQuit (1);
    return false;
}
