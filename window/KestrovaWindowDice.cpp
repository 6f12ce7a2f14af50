// Rolled versions and deleting: the more-versions tile's Similar and Wild rolls, and deleting a card
// from the version bar.
#include "window/KestrovaWindow.h"

#include "pipeline/KesProposal.h"

namespace
{
// A wild roll's target is kShortestTarget plus a multiple of this many bars.
constexpr int kTargetStep = 4;
// The roll draws 0, 1 or 2 and casts it to BreakdownDepth, so this must not exceed the number of
// depths that type knows.
constexpr int kDepths = 3;
} // namespace

// The text is kept in shelfState first, so it is stored even while there is no main view to show
// it.
void KestrovaWindow::sayOnDiceTile (const juce::String& text)
{
    shelfState.diceTileText = text;
    if (mainView != nullptr)
        mainView->arrangeView().showMoreVersionsNotice (text);
}

void KestrovaWindow::logDice (const juce::String& text)
{
    juce::Logger::writeToLog ("Proposal | dice | " + text);
}

// Only a similar roll marks the version bar's similar roll as spent; a refused wild roll just puts
// its text on the tile.
void KestrovaWindow::refuseRoll (bool similar)
{
    if (similar && mainView != nullptr)
        mainView->arrangeView().versionBar.setSimilarSpent (true);
    sayOnDiceTile (similar ? TRANS ("no more similar ones") : TRANS ("Nothing new found"));
}

// Copies the card to roll from into out. On false the tile already says why, so callers simply
// return, and out must not be used: it may hold a card whose identity is withheld.
bool KestrovaWindow::diceBaseCard (KesStoredVersion& out, bool similar)
{
    if (shelfCanBuild() && decoded.analysisTracks.empty() && ! shelfState.versions.empty())
    {
        const int count = static_cast<int> (shelfState.versions.size());
        // Tested before any version is built, as a new card would have no place. This path does
        // not mark similar rolls as spent, because the seeds have not run out.
        if (count >= kMostShelfCards)
        {
            logDice ("shelf full | " + juce::String (count) + " cards");
            sayOnDiceTile (TRANS ("Shelf full"));
            return false;
        }
        // With no card shown, such as when the original is on view, the first card is the base;
        // the shelf is known not to be empty here.
        const auto* shown = shownShelfCard();
        out = shown != nullptr ? *shown : shelfState.versions.front();
        if (! out.identityWithheld)
            return true;
        logDice ("blind trial shelf, nothing rolled");
        refuseRoll (similar);
        return false;
    }
    juce::Logger::writeToLog ("Proposal | dice | no shelf to roll from");
    refuseRoll (similar);
    return false;
}

// A result that was not built counts as not new, so the rolling loops treat a failed build and a
// duplicate alike and go on to the next seed. The comparison covers every card on the shelf, not
// just rolled ones.
bool KestrovaWindow::isNewOnShelf (const kestro::proposal::Result& result) const
{
    return result.built && std::none_of (shelfState.versions.begin(), shelfState.versions.end(), [&result] (const KesStoredVersion& card)
                                         { return KesProposal::sameResult (card.arrangement, result); });
}

// Makes the result the shown version and returns its card number, which counts from 1. The caller
// must have found room on the shelf and checked the result with isNewOnShelf().
int KestrovaWindow::appendRolledVersion (const juce::String& templateId, int bars, bool rebuild, std::int64_t seed, int depth,
                                         kestro::proposal::Result result, bool wild)
{
    // Has to run while shownVersion still names the previous card, because the overrides belong to
    // that one. Only then are they cleared, so the new card starts without them.
    storeShownOverrides();
    shelfState.gestureOverrides = {};

    templateIndex = menuIndexForId (templateId);
    rebuildFully = rebuild;
    shelfState.diceSeed = seed;
    shelfState.breakdownDepth = depth;
    shelfState.shownResult = std::move (result);
    // Reads shelfState.shownResult because result has been moved from just above.
    const int card = rememberVersion ({ templateIndex, rebuild, bars, seed, depth }, shelfState.shownResult, kMostShelfCards);

    // Card numbers count from 1 and the vector from 0, so card 3 is element 2. The flags are set
    // before updateVersions() passes over the shelf.
    auto& added = shelfState.versions[static_cast<std::size_t> (card - 1)];
    added.rolled = true;
    added.wild = wild;
    shelfState.shownVersion = card;
    updateVersions();
    if (mainView != nullptr)
        mainView->arrangeView().revealVersionCard (card);
    return card;
}

// Keeps the base card's template, bars, depth and rebuild choice and varies the seed alone. It
// stops at the first result the shelf does not have yet, or after the given number of tries.
void KestrovaWindow::rollSimilarVersion (int tries)
{
    shelfState.diceTileText = {};
    KesStoredVersion base;
    if (! diceBaseCard (base, true))
        return;

    // Each try resolves the template again; an own one is read from the library once for all of them.
    const TemplateCacheScope cache (*this);
    int attempts = 0;
    while (attempts < tries)
    {
        // A seed is used up even when its result is thrown away, so a later roll does not repeat
        // it. Starting at 10, if the third try is new, the card gets seed 12 and the next roll
        // starts at 13.
        const auto seed = nextDiceSeed++;
        ++attempts;
        auto result = buildOneVersion (base.templateId, seed, base.depth, base.targetBars, base.rebuild);
        if (! isNewOnShelf (result))
            continue;
        const int card = appendRolledVersion (base.templateId, base.targetBars, base.rebuild, seed, base.depth, std::move (result), false);
        logDice ("found | seed " + juce::String (static_cast<juce::int64> (seed)) + " | " + juce::String (attempts) + " tries | card "
                 + juce::String (card));
        return;
    }
    logDice ("nothing new found | " + juce::String (attempts) + " tries | next seed " + juce::String (static_cast<juce::int64> (nextDiceSeed)));
    refuseRoll (true);
}

// Draws template, bars and depth at random for each try, and takes only the rebuild choice from
// the base card.
void KestrovaWindow::rollWildVersion (int tries)
{
    shelfState.diceTileText = {};
    KesStoredVersion base;
    if (! diceBaseCard (base, false))
        return;

    auto& random = juce::Random::getSystemRandom();
    // Holds positions in templateMenu, not template ids; templateIdForMenu() turns the drawn one
    // into an id.
    std::vector<int> candidates;
    for (std::size_t i = 0; i < templateMenu.size(); ++i)
    {
        const auto& entry = templateMenu[i];
        kestro::Vocabulary ofTemplate{};
        // The id is tested before the vocabulary lookup, and ofTemplate is compared only when that
        // lookup succeeded. What remains are built-in templates with the window's current
        // vocabulary.
        if (entry.builtIn && ! entry.songForm && ! entry.heading && entry.id.isNotEmpty()
            && kestro::proposal::vocabularyOfTemplate (entry.id.toStdString(), ofTemplate) && ofTemplate == vocabulary)
            candidates.push_back (static_cast<int> (i));
    }
    // The base template is left out so that the roll leads elsewhere, but only if another
    // candidate remains. A sole candidate stays, even if it is the base.
    if (candidates.size() >= 2)
    {
        const int baseIndex = menuIndexForId (base.templateId);
        candidates.erase (std::remove (candidates.begin(), candidates.end(), baseIndex), candidates.end());
    }
    const int longest = KesProposal::longestTarget (analysis);

    const TemplateCacheScope cache (*this);
    int attempts = 0;
    while (attempts < tries)
    {
        const auto seed = nextDiceSeed++;
        ++attempts;
        const auto id = candidates.empty() ? base.templateId
                                           : templateIdForMenu (candidates[static_cast<std::size_t> (random.nextInt (static_cast<int> (candidates.size())))]);
        // The division rounds down, so the target never passes longest. If longest is 10 bars
        // above kShortestTarget, 10 / 4 + 1 gives three choices: 0, 4 or 8 bars above it. If
        // longest lies below kShortestTarget, no range exists and the base card's bars are kept.
        const int bars = longest < kShortestTarget ? base.targetBars : kShortestTarget + kTargetStep * random.nextInt ((longest - kShortestTarget) / kTargetStep + 1);
        const int depth = random.nextInt (kDepths);
        auto result = buildOneVersion (id, seed, depth, bars, base.rebuild);
        if (! isNewOnShelf (result))
            continue;
        logDice ("wild | template " + id + " | bars " + juce::String (bars) + " | depth "
                 + juce::String (KesProposal::breakdownDepthMenuIndex (static_cast<kestro::proposal::BreakdownDepth> (depth))) + " | seed "
                 + juce::String (static_cast<juce::int64> (seed)));
        (void) appendRolledVersion (id, bars, base.rebuild, seed, depth, std::move (result), true);
        return;
    }
    logDice ("wild | nothing new found | " + juce::String (attempts) + " tries | next seed " + juce::String (static_cast<juce::int64> (nextDiceSeed)));
    sayOnDiceTile (TRANS ("Nothing new found"));
}

// The last remaining card cannot be deleted, so the shelf never becomes empty this way. Card
// numbers run from 1 to count.
bool KestrovaWindow::canDeleteVersion (int card) const
{
    const int count = static_cast<int> (shelfState.versions.size());
    return shelfCanBuild() && card >= 1 && count > 1 && count >= card;
}

void KestrovaWindow::deleteVersion (int card)
{
    if (! canDeleteVersion (card))
    {
        juce::Logger::writeToLog ("Proposal | delete version refused | " + juce::String (card));
        return;
    }
    juce::Logger::writeToLog ("User | delete version | " + shelfState.versions[static_cast<std::size_t> (card - 1)].label);
    // Comes before the copy and the erase below, while shownVersion still matches its place in the
    // vector.
    storeShownOverrides();
    // The remembered shelf keeps the hand edits made since, so that an undo brings them back too.
    if (shelfState.rememberedShelf.has_value() && shelfState.rememberedShelf->shelf.size() == shelfState.versions.size())
        for (std::size_t i = 0; i < shelfState.versions.size(); ++i)
            shelfState.rememberedShelf->shelf[i].gestureOverrides = shelfState.versions[i].gestureOverrides;

    shelfState.versions.erase (shelfState.versions.begin() + (card - 1));
    if (card == shelfState.shownVersion)
    {
        // The card before the deleted one is shown next: deleting shown card 3 shows card 2.
        // Deleting shown card 1 keeps the number 1, which now means the former card 2. The
        // overrides are then reloaded, as another card is on view.
        shelfState.shownVersion = card == 1 ? 1 : card - 1;
        reloadShownOverrides();
    }
    else if (card < shelfState.shownVersion)
    {
        // The same card stays on view and only its number moves down: with card 3 shown, deleting
        // card 1 makes it card 2. Its overrides need no reload.
        --shelfState.shownVersion;
    }

    // Set only for the length of updateVersions(), so that code reached from there can tell a
    // deletion from other changes.
    shelfState.deleting = true;
    updateVersions();
    shelfState.deleting = false;
    scheduleSessionStateSave();
    sayOnDiceTile (TRANS ("Version deleted"));
}
