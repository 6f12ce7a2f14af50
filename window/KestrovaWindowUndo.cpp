// The shelf undo: every refresh of the version bar remembers the shelf with the session state, and
// a change of the cards (or of the options while the shelf is built) puts the state before it on
// the undo history. Undo puts the newest entry back.
#include "window/KestrovaWindow.h"

namespace
{
// The transition effects compared as text: the same options give the same compact JSON.
juce::String compactJson (const juce::var& value)
{
    return juce::JSON::toString (value, true);
}

bool optionsDiffer (const KesSessionState& a, const KesSessionState& b)
{
    return a.vocabulary != b.vocabulary || a.templateId != b.templateId || a.templateChosenByHand != b.templateChosenByHand
           || a.targetBars != b.targetBars || a.variableLengths != b.variableLengths || a.rebuildFully != b.rebuildFully
           || a.thinBreakdowns != b.thinBreakdowns || a.thinSections != b.thinSections || a.material != b.material
           || a.fillsBeforeDrops != b.fillsBeforeDrops || compactJson (a.transitionFx) != compactJson (b.transitionFx);
}
} // namespace

std::vector<KesVersionSignature::Card> KestrovaWindow::shelfSignature (const std::vector<KesStoredVersion>& shelf)
{
    std::vector<KesVersionSignature::Card> cards;
    cards.reserve (shelf.size() + 1);
    cards.push_back ({ true, "original", {} });
    for (const auto& card : shelf)
    {
        const juce::String kind = card.loopDevelopment ? "loop" : (card.identityWithheld ? "special" : "ordinary");
        const auto key = card.description + "/" + card.templateId + "/" + juce::String (static_cast<juce::int64> (card.seed)) + "/"
                         + juce::String (card.targetBars) + "/" + juce::String (card.depth) + "/" + (card.rebuild ? "1" : "0");
        cards.push_back ({ false, kind, key });
    }
    return cards;
}

KestrovaWindow::ShelfSnapshot KestrovaWindow::snapshotNow() const
{
    return { captureSessionState(), shelfState.versions, shelfState.shownVersion, shelfState.nextVersionNumber };
}

void KestrovaWindow::rememberUpdatedShelf()
{
    if (decoded.tracks.empty() || analysis.measurement.valid == 0 || analysis.sections.sections.empty() || mainView == nullptr || restoring)
        return;

    auto now = snapshotNow();
    if (shelfState.rememberedShelf.has_value())
    {
        const auto before = shelfSignature (shelfState.rememberedShelf->shelf);
        const auto after = shelfSignature (now.shelf);
        const auto changed = KesVersionSignature::changed (before, after);
        const bool shelfChanged = before.size() != after.size() || std::find (changed.begin(), changed.end(), true) != changed.end();
        const bool optionsChanged = shelfState.buildingShelf && optionsDiffer (shelfState.rememberedShelf->state, now.state);
        if (shelfChanged || optionsChanged)
        {
            shelfState.shelfHistory.push (*shelfState.rememberedShelf);
            if (shelfChanged && ! shelfState.deleting)
                mainView->arrangeView().versionBar.highlightChangedCards (changed);
        }
    }
    shelfState.rememberedShelf = std::move (now);
}

// The restored options on both screens: the shown card puts its own recipe there only when one is
// shown, and the side panel's other choices are not touched by showing a card at all.
void KestrovaWindow::showRestoredOptions()
{
    if (mainView == nullptr)
        return;
    auto& arrange = mainView->arrangeView();
    arrange.setTemplateIndex (templateIndex);
    arrange.setTargetBars (targetBars);
    showBuildOptions();
    auto& assistant = mainView->assistantView();
    assistant.setTemplateIndex (templateIndex);
    assistant.setTargetBars (targetBars, analysis.measurement.bars);
}

// The side panel shows the options the window builds with, whatever the panel's own defaults are.
void KestrovaWindow::showBuildOptions()
{
    if (mainView == nullptr)
        return;
    auto& arrange = mainView->arrangeView();
    arrange.setVariableLengths (variableLengths);
    arrange.setRebuild (rebuildFully ? 1 : 0);
    arrange.setSectionThinning (sectionThinning);
    arrange.setMayMove (mayMove);
    arrange.setFillsBeforeDrops (fillsBeforeDrops);
    arrange.setGestureRoll (roll);
    arrange.setGestureCutFrom (rollCutFrom);
    arrange.setGestureRollPieces (rollPieces);
    arrange.setGestureSweep (sweep);
    arrange.setGestureStrength (strength);
    arrange.setReverseSwell (reverseSwell);
    arrange.setReverseSwellCutFrom (swellCutFrom);
    arrange.setAnnounce (announce);
}

bool KestrovaWindow::restorePreviousShelf()
{
    ShelfSnapshot snapshot;
    if (! shelfState.shelfHistory.undo (snapshot))
        return false;

    restoring = true;
    applySessionState (snapshot.state);
    // Applying a state ends its own quiet phase; the shelf bookkeeping stays quiet until the end.
    restoring = true;
    shelfState.versions = std::move (snapshot.shelf);
    shelfState.shownVersion = snapshot.shownCard;
    shelfState.nextVersionNumber = snapshot.nextVersionNumber;
    reloadShownOverrides();
    updateVersions();
    showRestoredOptions();

    shelfState.rememberedShelf = snapshotNow();
    restoring = false;
    scheduleSessionStateSave();
    return true;
}
