// The shelf's cards: remembering the shown proposal as a card, the loop-development cards, the
// version bar's cards, showing one card, and the arrange rows of the shown card.
#include "window/KestrovaWindow.h"

#include "pipeline/KesDifferenceRows.h"
#include "pipeline/KesLoopVoicing.h"
#include "pipeline/KesProposal.h"
#include "storage/KesSectionWords.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/foundation/KesCount.h"
#include "window/KesVersionText.h"

#include <utility>

namespace
{
// The song's role bars and a card's both use this one threshold, so Texture and Roles stay
// comparable when the view switches between the Original and a card.
constexpr double kRoleBarThreshold = 0.25;

// Both the stored cards and the assistant's template plan are converted here, so one result gives
// the same title, change count and section bars in both places.
KesPlanStrip::Plan planStripOf (const kestro::proposal::Result& result)
{
    const auto strip = KesProposal::toPlanStrip (result);
    KesPlanStrip::Plan plan;
    plan.title = strip.title;
    plan.changes = strip.count;
    for (const auto& section : strip.sections)
        plan.sections.push_back ({ section.name, section.bars });
    return plan;
}

// Gives a card its arrangement with the plan strip and energy curve drawn from it.
void setArrangement (KesStoredVersion& card, kestro::proposal::Result arrangement)
{
    // The plan strip and the curve are read from the arrangement before the last step moves it
    // into the card. Swapping the order would derive both from a moved-from proposal. The
    // parameter is taken by value, so a caller that still needs its result passes a copy and one
    // that is done with it moves it in.
    card.plan = planStripOf (arrangement);
    card.energyCurve = KesCoreBridge::proposalEnergyCurve (arrangement);
    card.arrangement = std::move (arrangement);
}

// A card's changed bars in the version card's form.
std::vector<std::pair<float, float>> cardFractions (const kestro::proposal::Result& result)
{
    // Each changed range becomes a start and end pair: a range from 0.25 to 0.5 is stored as
    // (0.25, 0.5). A result without changes gives an empty list.
    std::vector<std::pair<float, float>> fractions;
    for (const auto& range : KesCoreBridge::changedFractions (result))
        fractions.emplace_back (range.getStart(), range.getEnd());
    return fractions;
}

// Only 1 and 2 have wordings of their own; 0 and any other value fall through to the last text, so
// a description is never left without its depth.
juce::String depthText (int depth)
{
    if (depth == 1)
        return TRANS ("breakdowns keep the percussion, at half volume");
    if (depth == 2)
        return TRANS ("breakdowns only lose the kick");
    return TRANS ("breakdowns keep only the tracks that carry the song");
}
} // namespace

// The length comes from the caller but the section count from the stored plan, so the line fits a
// card only after setArrangement has filled it. A length of 96 with seven plan sections reads "96
// bars · 7 sections" when untranslated.
juce::String KesStoredVersion::resultLine (int length) const
{
    return TRANS ("NUM bars").replace ("NUM", juce::String (length)) + " · "
           + kesCount (static_cast<int> (arrangement.planSections.size()), "section", "sections");
}

// Wild wins over rolled: a card with both flags gets only the wild suffix, and a card with neither
// shows the bare template name.
juce::String KesStoredVersion::orderLine() const
{
    auto line = templateName;
    if (wild)
        line << " · " << TRANS ("wild");
    else if (rolled)
        line << " · " << TRANS ("rolled");
    return line;
}

// Joins the titles into running text, adding a full stop only where one is absent. The titles "Add
// a riser" and " Cut the kick. " become "Add a riser. Cut the kick." A null proposal gives an
// empty text.
juce::String KestrovaWindow::workOrderOf (const kestro::proposal::Result* proposal)
{
    // Each change title as one sentence.
    juce::String text;
    if (proposal == nullptr)
        return text;
    for (const auto& change : proposal->changes)
    {
        const auto title = juce::String::fromUTF8 (change.title.c_str()).trim();
        // A blank title is skipped before the separator is written; otherwise it would leave a
        // lone full stop in the text.
        if (title.isEmpty())
            continue;
        if (text.isNotEmpty())
            text << " ";
        text << title;
        if (! title.endsWithChar ('.'))
            text << ".";
    }
    return text;
}

// Reads the copy in shelfState.shownResult and not the card, so showVersion has to refresh that
// copy before it calls this.
void KestrovaWindow::showShownPlanOnAssistant()
{
    // A result that was not built counts as no proposal and empties the work order. The text is
    // stored before the view is checked, so it is up to date even while there is no main view.
    workOrderText = workOrderOf (shelfState.shownResult.built ? &shelfState.shownResult : nullptr);
    if (mainView == nullptr)
        return;
    mainView->assistantView().setTemplatePlan (planStripOf (shelfState.shownResult));
    mainView->assistantView().setWorkOrder (workOrderText);
}

// Stores the arrangement under its recipe and returns the card's number, counted from 1 as
// showVersion expects, where 0 stands for the Original. If all five recipe values match a card on
// the shelf, that card is refreshed in place and keeps its label and position; otherwise a new
// card goes to the end and the oldest ones make room.
int KestrovaWindow::rememberVersion (const VersionRecipe& recipe, const kestro::proposal::Result& arrangement, int limit)
{
    // Cards are matched by template id because a menu index holds only until the template menu is
    // next rebuilt.
    const auto id = templateIdForMenu (recipe.templateIndex);
    for (std::size_t i = 0; i < shelfState.versions.size(); ++i)
    {
        auto& card = shelfState.versions[i];
        if (card.templateId == id && card.rebuild == recipe.rebuild && card.targetBars == recipe.targetBars && card.seed == recipe.seed
            && card.depth == recipe.depth)
        {
            // The arrangement is replaced even though the recipe is the same, and the plan strip
            // and energy curve are derived again with it, so the three cannot drift apart.
            setArrangement (card, arrangement);
            return static_cast<int> (i) + 1;
        }
    }

    KesStoredVersion card;
    // The number comes from a running counter and not from the shelf's size, so labels do not
    // repeat when old cards drop out: with a limit of 3, Version 4 follows although Version 1 has
    // gone.
    card.label = "Version " + juce::String (shelfState.nextVersionNumber++);
    card.templateName = templateNameForMenu (recipe.templateIndex);
    // A seed of 0 means the card was built without the dice, so it is worded and not shown as a
    // roll number.
    card.description = card.templateName + ", " + TRANS ("NUM bars").replace ("NUM", juce::String (recipe.targetBars)) + ", "
                       + (recipe.seed != 0 ? TRANS ("dice roll NUM").replace ("NUM", juce::String (static_cast<juce::int64> (recipe.seed)))
                                           : TRANS ("built without a dice roll"))
                       + ", " + depthText (recipe.depth);
    setArrangement (card, arrangement);
    card.templateId = id;
    card.rebuild = recipe.rebuild;
    card.targetBars = recipe.targetBars;
    card.seed = recipe.seed;
    card.depth = recipe.depth;
    shelfState.versions.push_back (std::move (card));
    // Cards leave from the front, oldest first, and each removal moves the others down by one
    // number. With a limit of 3 and a fourth card just added, Version 1 goes and the new card is
    // number 3, which is what the return value reports. A limit of 0 empties the shelf and returns
    // 0.
    while (static_cast<int> (shelfState.versions.size()) > limit && ! shelfState.versions.empty())
        shelfState.versions.erase (shelfState.versions.begin());
    return static_cast<int> (shelfState.versions.size());
}

// Asks KesLoopVoicing for ready-made cards and adds those whose arrangement is not on the shelf
// yet. Unlike rememberVersion it applies no limit and drops no older card.
void KestrovaWindow::appendLoopVoicingCard()
{
    // Starts from the shelf's usual settings and then fixes the ones that must not follow the
    // user's last choice: no dice seed, carrier depth and variable section lengths.
    auto s = shelfSettings (rebuildFully);
    s.variableLengths = true;
    s.seed = 0;
    s.breakdownDepth = kestro::proposal::BreakdownDepth::Carrier;
    // The first shelf card sets the length, because updateVersions words the loop cards after it
    // by comparing them with that card. An empty shelf falls back to the window's target length.
    s.targetBars = shelfState.versions.empty() ? targetBars : shelfState.versions.front().targetBars;
    const auto id = templateIdForMenu (templateIndex);
    auto cards = KesLoopVoicing::cards (analysisTracks(), analysis, s, id.toStdString(), templateChosenByHand, vocabulary, resolveTemplate (id),
                                        handPlanLengthsFor (id));
    for (auto& loopCard : cards)
    {
        // Duplicates are found by comparing results and not recipes. Cards pushed earlier in this
        // same loop are searched too, so two equal proposals in one batch give one card, and a
        // skipped one uses up no version number.
        const bool known = std::any_of (shelfState.versions.begin(), shelfState.versions.end(), [&loopCard] (const KesStoredVersion& v)
                                        { return KesProposal::sameResult (v.arrangement, loopCard.result); });
        if (known)
            continue;
        KesStoredVersion card;
        card.label = "Version " + juce::String (shelfState.nextVersionNumber++);
        card.description = juce::String::fromUTF8 (loopCard.text.c_str());
        card.templateName = templateNameForMenu (templateIndex);
        // The result can be moved out because the loop holds the card by non-const reference and
        // the duplicate check is already done. Only the id and the bar count, which are separate
        // members, are read afterwards.
        setArrangement (card, std::move (loopCard.result));
        card.templateId = juce::String::fromUTF8 (loopCard.templateId.c_str());
        card.rebuild = false;
        card.targetBars = loopCard.bars;
        // This flag changes the card's wording in updateVersions and makes rebuildArrangeTracks
        // pass false to sectionsWentIntoRuler. Seed and depth are not set here and keep the
        // defaults of KesStoredVersion, which showVersion later copies into the shelf state.
        card.loopDevelopment = true;
        shelfState.versions.push_back (std::move (card));
    }
}

// Builds the version bar's list from scratch with the Original at position 0 and the shelf behind
// it, so a position in the list equals the number in shelfState.shownVersion. It ends by showing
// the current card again, which also refreshes the rows and the mix.
void KestrovaWindow::updateVersions()
{
    // Without a valid measurement and at least one section there is no Original to compare with,
    // so the bar is left as it is.
    if (analysis.measurement.valid == 0 || analysis.sections.sections.empty())
        return;

    std::vector<KesVersionCard::Data> cards;
    std::vector<juce::String> diceTexts;
    KesVersionCard::Data original;
    original.title = "Original";
    original.subtitle = TRANS ("your tracks");
    original.resultLine = TRANS ("NUM bars").replace ("NUM", juce::String (songBars)) + " · "
                          + kesCount (static_cast<int> (analysis.sections.sections.size()), "section", "sections");
    original.energyCurve = songEnergy;
    original.tooltip = TRANS ("Your tracks as they arrived, untouched - the yardstick every version below is measured against");
    original.original = true;
    cards.push_back (std::move (original));
    // The Original has no dice, but its empty entry keeps diceTexts in step with cards, position
    // by position, for distinguish.
    diceTexts.emplace_back();

    // Outside a loop every card is measured against the same density of the song.
    const bool loop = analysis.loop.recommended;
    // The song's density is the same for every card, so it is worked out once before the loop. For
    // a loop it stays empty and each card gets its own reference below.
    const auto songDensity = loop ? std::vector<float>() : KesCoreBridge::originalDensity (analysisTracks(), analysis.measurement);
    for (std::size_t i = 0; i < shelfState.versions.size(); ++i)
    {
        const auto& card = shelfState.versions[i];
        const auto& first = shelfState.versions.front();
        const bool isFirst = i == 0;
        const int length = card.arrangement.endBar;
        // Loop cards after the first describe themselves relative to the first card. The first
        // card has nothing to be compared with, so it shows its plain length and section count
        // even if it is a loop card.
        const auto resultText = card.loopDevelopment && ! isFirst
                                    ? juce::String::fromUTF8 (KesLoopVoicing::cardMeta (card.arrangement, first.arrangement, length,
                                                                                        KesVersionText::shape (card.arrangement.planSections).toStdString())
                                                                  .c_str())
                                    : card.resultLine (length);
        const bool rolled = ! isFirst && card.rolled;
        const auto differenceText = KesVersionText::difference (card.arrangement, first.arrangement, first.label);

        KesVersionCard::Data data;
        data.title = card.label;
        // The difference text appears at most once per card. A plain later card has it as the
        // subtitle above its length; a rolled card shows the template and "rolled" there and has
        // the difference as its result line. A wild card that was rolled shows it in neither place
        // and keeps its length.
        data.subtitle = ! isFirst && ! card.identityWithheld && ! rolled && ! card.loopDevelopment ? differenceText : card.orderLine();
        data.resultLine = rolled && ! card.wild ? differenceText : resultText;
        data.energyCurve = card.energyCurve;
        data.changedFractions = cardFractions (card.arrangement);
        data.reference = loop ? KesCoreBridge::cardReference (true, analysisTracks(), analysis.measurement, card.arrangement) : songDensity;
        // An empty reference means there is nothing to draw the card's density against, so the
        // curve is left empty as well.
        if (! data.reference.empty())
            data.curve = KesCoreBridge::proposalDensity (card.arrangement);
        // A withheld card must not give away its recipe. Its description names the template, the
        // seed and the depth, so a neutral text replaces it, and the dice text below stays empty
        // for the same reason.
        data.tooltip = card.identityWithheld ? TRANS ("A card of the listening trial - judge it by ear, the recipe is in the O72 plan") : card.description;
        cards.push_back (std::move (data));
        diceTexts.push_back (card.identityWithheld ? juce::String() : KesVersionText::dice (card.seed));
    }

    // Both passes take the whole list, so they run after the last card is in and before the list
    // is moved into the view.
    KesVersionText::distinguish (cards, diceTexts);
    KesVersionCard::scaleDifferences (cards);
    if (mainView != nullptr)
    {
        auto& arrange = mainView->arrangeView();
        arrange.setVersions (std::move (cards));
        // The version bar gets the limit only once the shelf has reached it; 0 says there is still
        // room.
        arrange.versionBar.setShelfFull (static_cast<int> (shelfState.versions.size()) >= kMostShelfCards ? kMostShelfCards : 0);
    }
    // Showing the card remembers the shelf for the undo as its last step.
    showVersion (shelfState.shownVersion);
}

// The live overrides belong to whichever card shownVersion names at this moment. Nothing is
// written for the Original, which has no card to hold them.
void KestrovaWindow::storeShownOverrides()
{
    if (auto* card = shownShelfCard())
        card->gestureOverrides = shelfState.gestureOverrides.toJson();
}

void KestrovaWindow::reloadShownOverrides()
{
    // The live set is emptied first, so the Original or a card without stored overrides starts
    // clean and does not inherit those of the card shown before.
    shelfState.gestureOverrides = {};
    if (const auto* card = shownShelfCard(); card != nullptr && card->gestureOverrides.isArray())
        (void) KesGestureOverrides::fromJson (card->gestureOverrides, shelfState.gestureOverrides);
}

// Makes one card, or the Original for 0, the shown one: the shelf state is switched first, then
// the controls, then the gestures, and last the rows and the sound. During playback the sound goes
// ahead of the rows.
void KestrovaWindow::showVersion (int card)
{
    dropPlayWish();
    // Has to run while shownVersion still names the old card, or that card's overrides would be
    // written to the new one. It stands before the early return, so edits are kept even when the
    // shelf cannot build.
    storeShownOverrides();
    if (! shelfCanBuild())
        return;

    // Any number outside the shelf falls back to the Original: with three cards, 1 to 3 are taken
    // as they are, while 4 and -1 become 0.
    shelfState.shownVersion = card >= 1 && card <= static_cast<int> (shelfState.versions.size()) ? card : 0;
    reloadShownOverrides();

    const auto* proposal = shownProposal();
    // The shown card's recipe becomes the window's current choice, so later builds start from it.
    // For the Original this is skipped and template, seed and depth keep their last values.
    if (proposal != nullptr)
    {
        const auto& shown = *shownShelfCard();
        shelfState.shownResult = shown.arrangement;
        // The result is held inside the menu. With an empty menu the inner maximum raises the
        // upper bound from -1 to 0, because std::clamp requires it not to be below the lower
        // bound.
        templateIndex = std::clamp (menuIndexForId (shown.templateId), 0, std::max (0, static_cast<int> (templateMenu.size()) - 1));
        rebuildFully = isReportMode() ? shown.rebuild : true;
        shelfState.diceSeed = shown.seed;
        shelfState.breakdownDepth = shown.depth;
        // Needs the template index set just above, and takes the proposal's end bar so that the
        // curve covers the card's own length.
        templateCurve = templateCurveForArrange (templateIdForMenu (templateIndex), proposal->endBar, proposal);
        showShownPlanOnAssistant();
    }
    if (mainView != nullptr)
    {
        auto& arrange = mainView->arrangeView();
        arrange.setVersionIndex (shelfState.shownVersion);
        if (proposal != nullptr)
        {
            arrange.setTemplateIndex (templateIndex);
            mainView->assistantView().setTemplateIndex (templateIndex);
            // The last argument is true only if the plan contains a breakdown, since the depth has
            // no effect on a plan without one. The Original passes true, as its setting applies to
            // whatever is built next.
            arrange.setBreakdownDepth (KesProposal::breakdownDepthMenuIndex (static_cast<kestro::proposal::BreakdownDepth> (shelfState.breakdownDepth)),
                                       proposal->summary.breakdownStart > 0);
        }
        else
        {
            arrange.setBreakdownDepth (KesProposal::breakdownDepthMenuIndex (static_cast<kestro::proposal::BreakdownDepth> (shelfState.breakdownDepth)), true);
        }
        arrange.setRebuild (rebuildFully ? 1 : 0);
        // The panel's length is the shown card's own; the Original shows the length the shelf is built at.
        arrange.setTargetBars (proposal != nullptr ? shownShelfCard()->targetBars : targetBars);
    }
    // The rows draw the shown card's waves and touches from its gestures, so they are built first,
    // once: the mix takes the same set.
    refreshShownGestures();
    // Without running playback nothing waits for the sound, so rows, mix and the remembered shelf
    // are all updated within this call.
    if (isReportMode() || mainView == nullptr || ! playback.player.isPlaying())
    {
        rebuildArrangeTracks (false);
        updatePlayerMixWithShownGestures();
        rememberUpdatedShelf();
        return;
    }
    // While playing, the sound is what the click waits for. The mix reads the gestures and the rows'
    // volumes, which a rebuild of the rows keeps, so a mix built ahead plays from this click and the
    // rows follow on the next turn of the loop.
    updatePlayerMixWithShownGestures();
    // Follows the mix update, so the build starts from the new card's gestures and not the
    // previous card's.
    startMixBuild();
    // Each switch during playback takes a new number and hands it to its own posted call, so
    // rebuildRowsAfterSwitch can tell the latest click from an earlier one that is still queued.
    const auto token = ++playback.rowsToken;
    // The window may be destroyed before the message loop reaches the call; the weak reference
    // then yields null and the lambda does nothing.
    juce::WeakReference<KestrovaWindow> safe (this);
    juce::MessageManager::callAsync ([safe, token]
                                     {
        if (auto* window = safe.get())
            window->rebuildRowsAfterSwitch (token); });
}

// Turns the number counted from 1 into a vector index, so 3 gives versions[2], and returns null
// for the Original. The pointer aims into the vector and must not be kept across anything that
// adds or removes cards.
const KesStoredVersion* KestrovaWindow::shownShelfCard() const
{
    if (shelfState.shownVersion < 1 || shelfState.shownVersion > static_cast<int> (shelfState.versions.size()))
        return nullptr;
    return &shelfState.versions[static_cast<std::size_t> (shelfState.shownVersion - 1)];
}

KesStoredVersion* KestrovaWindow::shownShelfCard()
{
    // std::as_const selects the const overload; without it this function would call itself without
    // end. Casting the const away again is allowed because the window is not const here.
    return const_cast<KesStoredVersion*> (std::as_const (*this).shownShelfCard());
}

// A card whose arrangement was not built counts as no proposal, so the view falls back to the
// song's own rows. A non-null result also proves that shownShelfCard is not null, which is why
// callers dereference the card without a second check.
const kestro::proposal::Result* KestrovaWindow::shownProposal() const
{
    const auto* card = shownShelfCard();
    return card != nullptr && card->arrangement.built ? &card->arrangement : nullptr;
}

std::vector<std::vector<KesTrackRow::Touch>> KestrovaWindow::touchedBarsOfShownCard() const
{
    // One list per used row: the bars a roll, a sweep lane or a reverse swell of the shown card acts on.
    const auto rows = kestro::usedTrackIndices (arrangeRows()).size();
    std::vector<std::vector<KesTrackRow::Touch>> lists (rows);
    // Gestures name a track by number. One beyond the used rows gets null here and its touch is
    // dropped instead of writing past the lists.
    const auto at = [&lists] (std::size_t track) -> std::vector<KesTrackRow::Touch>*
    { return track < lists.size() ? &lists[track] : nullptr; };
    for (const auto& sweepGesture : shelfState.currentGestures.sweeps)
    {
        for (const auto& lane : sweepGesture.lanes)
        {
            if (auto* list = at (lane.track))
            {
                KesTrackRow::Touch touch;
                // The end is the start plus the length, so a sweep at bar 33 with a length of 8
                // runs to 41, the bar after its last.
                touch.startBar = sweepGesture.at;
                touch.endBar = sweepGesture.at + sweepGesture.length;
                touch.on = lane.on;
                // The names cross over here: the touch's position takes the lane's peak, and the
                // touch's peak takes the lane's depth.
                touch.position = lane.peak;
                touch.peak = lane.depth;
                list->push_back (touch);
            }
        }
    }
    for (const auto& piece : shelfState.currentGestures.pieces)
    {
        if (auto* list = at (piece.track))
        {
            KesTrackRow::Touch touch;
            touch.isRoll = true;
            touch.on = true;
            touch.startBar = piece.at;
            touch.endBar = piece.at + piece.length;
            // A gain above 1 is drawn at full level: 1.3 gives 1.0.
            touch.level = std::clamp (piece.gain, 0.0f, 1.0f);
            list->push_back (touch);
        }
    }
    for (const auto& swell : shelfState.currentGestures.swells)
    {
        if (auto* list = at (swell.track))
        {
            KesTrackRow::Touch touch;
            touch.isSwell = true;
            touch.on = true;
            // A swell is stored by where it ends, so its start is counted backwards: an end at 33
            // with a length of 2 gives 31 to 33.
            touch.startBar = swell.endAt - swell.length;
            touch.endBar = swell.endAt;
            list->push_back (touch);
        }
    }
    return lists;
}

std::vector<KesTrackArea::Track> KestrovaWindow::proposalRows (const kestro::proposal::Result& proposal, const KesDiff::Result& diff, bool withChanges) const
{
    // The rows come from the proposal's own bridge form; their picture is the proposal rendered as it plays.
    const auto& rows = arrangeRows();
    const auto paths = sourcePaths();
    // No waves are passed at this point, because the next step fills them in from the rendered
    // proposal.
    auto area = KesCoreBridge::toAreaTracks (rows, proposal, &analysis.measurement, nullptr, &paths);
    KesCoreBridge::applyProposalWaves (area, KesCoreBridge::proposalWaves (rows, proposal, shelfState.currentGestures, finishedSwellClips(), kWaveColumnsPerBar,
                                                                           analysis.measurement.barSeconds, analysis.offset));
    // Change bytes hide a row's effect badges, so the rows carry them only while the difference is shown.
    if (withChanges)
        KesDifferenceRows::apply (area, diff);
    const auto touches = touchedBarsOfShownCard();
    // The area and the touches are built by separate calls, so the loop stops at the shorter list.
    for (std::size_t a = 0; a < area.size() && a < touches.size(); ++a)
        area[a].touches = touches[a];
    return area;
}

// Replaces only the tracks and their mutes. Axis, sections, curves and change counts stay, so the
// user's place in the view is kept. The Original is left alone.
void KestrovaWindow::refreshShownProposalWaves()
{
    const auto* proposal = shownProposal();
    if (mainView == nullptr || proposal == nullptr)
        return;
    const juce::ScopedValueSetter<bool> ownAxis (loadState.windowFillsArrange, true);
    auto& arrange = mainView->arrangeView();
    const auto diff = KesDifferenceRows::calculate (arrangeRows(), analysis.measurement, proposal);
    armTrackRender (true);
    arrange.setTracks (proposalRows (*proposal, diff.diff, arrange.isDifferenceShown()));
    arrange.setMutedTracks (muted);
}

// Fills the arrange view from the song or from the shown proposal. Both branches set the same
// kinds of data, so nothing of the previously shown card stays behind. With keepView the sections
// are still replaced, but the proposal's axis is not reset.
void KestrovaWindow::rebuildArrangeTracks (bool keepView)
{
    if (mainView == nullptr)
        return;
    // The setter puts the flag's earlier value back on every way out, including the return in the
    // middle.
    const juce::ScopedValueSetter<bool> ownAxis (loadState.windowFillsArrange, true);
    auto& arrange = mainView->arrangeView();
    const auto& rows = arrangeRows();
    const auto* proposal = shownProposal();

    armTrackRender (proposal != nullptr);
    if (proposal == nullptr)
    {
        const auto paths = sourcePaths();
        auto area = KesCoreBridge::toAreaTracks (rows, analysis.sections.features, &analysis.measurement, &songWaves, &paths);
        if (! keepView)
            KesCoreBridge::applySections (arrange, analysis.sections.sections);
        else
            arrange.setSections (KesCoreBridge::toRulerSections (analysis.sections.sections));
        arrange.setTracks (std::move (area));
        arrange.setRoleBars (KesCoreBridge::roleBars (analysis.sections.features, kRoleBarThreshold));
        // The song has no changes against itself; the empty lists here and below clear the marks
        // of the card shown before.
        arrange.setChangedBars ({});
        arrange.setEnergyCurves (songEnergy, templateCurve);
        arrange.setChangeCounts ({}, {}, 0);
        arrange.setMutedTracks (muted);
        sectionsWentIntoRuler (false, ! shelfState.versions.empty());
        return;
    }

    const auto diff = KesDifferenceRows::calculate (rows, analysis.measurement, proposal);
    auto area = proposalRows (*proposal, diff.diff, arrange.isDifferenceShown());

    // The plan stores a section's last bar, while the ruler is given the bar after it: bars 1 to 8
    // go in as 1 and 9, which is where a section starting at bar 9 begins.
    std::vector<KesSectionRuler::Section> sections;
    // Plan sections hold keys: the ruler (and the transport's section under the playhead) shows their words.
    for (const auto& section : proposal->planSections)
        sections.push_back ({ KesSectionWords::display (kestro::vocabularyWordForKey (section.name.c_str(), vocabulary)), section.from, section.to + 1 });
    if (! keepView)
    {
        // Starts from the current axis so that its other values survive. The width is at least one
        // bar even if the proposal ends at 0.
        auto axis = arrange.getAxis();
        axis.firstBar = 1.0;
        axis.visibleBars = std::max (1, proposal->endBar);
        arrange.setAxis (axis);
    }
    arrange.setSections (std::move (sections));
    arrange.setTracks (std::move (area));
    arrange.setEnergyCurves (KesCoreBridge::proposalEnergyCurve (*proposal), templateCurve);
    // Texture and Roles read the version as it plays, bar for bar over its own length.
    arrange.setRoleBars (KesCoreBridge::proposalRoleBars (rows, analysis.measurement, *proposal, kRoleBarThreshold));
    arrange.setChangedBars (KesCoreBridge::changedBars (*proposal));
    // All bars on one scale: the largest count fills half the strip.
    int largest = 1;
    // Both lists share one maximum: counts up to 3 in the proposal and up to 5 in the song give 5
    // for both. It starts at 1, so a card without changes never passes a scale of 0.
    for (const auto* counts : { &diff.diff.onlyProposed, &diff.diff.onlyMeasured })
        for (const auto count : *counts)
            largest = std::max (largest, static_cast<int> (count));
    arrange.setChangeCounts (diff.diff.onlyProposed, diff.diff.onlyMeasured, largest);
    arrange.setMutedTracks (muted);
    const auto& card = *shownShelfCard();
    sectionsWentIntoRuler (! card.loopDevelopment && ! card.identityWithheld && ! card.rolled, true);
}
