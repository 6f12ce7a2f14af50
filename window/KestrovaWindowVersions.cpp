// The version shelf's builds: the settings every build shares, the build options that rebuild the
// shelf, building the whole shelf and rebuilding the shown recipe, and the gestures of a card.
#include "window/KestrovaWindow.h"

#include "pipeline/KesGestures.h"
#include "pipeline/KesProposal.h"
#include "storage/KesTemplateStore.h"
#include "ui/foundation/KesCoreBridge.h"

namespace
{
// The same number goes to KesProposal::buildVersions and, cast to int, to each rememberVersion
// call here, so a change moves the build and the shelf together.
constexpr std::size_t kShelfCards = 12;
constexpr double kThinningStrength = 10.0;
// Its value goes into maxSweepBars in gestureSettings, so treat it as a number of bars when
// changing it.
constexpr int kGestureCount = 8;

// Maps 1 to Drums, 2 to Harmony and everything else to Vocal, so both 0 and an out-of-range choice
// such as 7 give a usable source.
kestro::gestures::CutFrom cutFromOf (int choice)
{
    // The side panel offers vocal, drums and harmony; the builder numbers its sources otherwise.
    switch (choice)
    {
        case 1:
            return kestro::gestures::CutFrom::Drums;
        case 2:
            return kestro::gestures::CutFrom::Harmony;
        default:
            return kestro::gestures::CutFrom::Vocal;
    }
}

// Hides the busy note on every way out of a build.
struct BusyNote
{
    // The build follows in the same call and holds up ordinary repaints, so the note has to be
    // painted at once or it would not be seen until the work is over.
    BusyNote (KesMainView* viewToUse, const juce::String& text)
        : view (viewToUse)
    {
        if (view == nullptr)
            return;
        view->showBusy (text);
        view->paintBusyNow();
    }
    ~BusyNote()
    {
        if (view != nullptr)
            view->hideBusy();
    }
    // A copy would hide the note a second time when it is destroyed, possibly while the build is
    // still running.
    BusyNote (const BusyNote&) = delete;
    BusyNote& operator= (const BusyNote&) = delete;

    // Not owned and may be null, in which case the note does nothing; otherwise the view has to
    // outlive this object.
    KesMainView* view;
};
} // namespace

// The shared gate for every build here: it asks for a valid measurement, at least one section and
// at least one decoded track.
bool KestrovaWindow::shelfCanBuild() const
{
    // While the shelf is built between ticks nothing else builds on it.
    return ! shelfState.buildingBetweenTicks && analysis.measurement.valid != 0 && ! analysis.sections.sections.empty() && ! decoded.tracks.empty();
}

// Gathers the window's build options into one settings object. The zero seed and the Carrier depth
// are starting values: buildOneVersion and rebuildProposal replace them with those of a single
// recipe, while a shelf build hands the settings on as they are and gets a seed and depth back
// with each version.
kestro::proposal::Settings KestrovaWindow::shelfSettings (bool rebuild) const
{
    kestro::proposal::Settings s;
    s.genreRules = true;
    s.rebuildFully = rebuild;
    s.targetBars = targetBars;
    s.variableLengths = variableLengths;
    s.seed = 0;
    s.breakdownDepth = kestro::proposal::BreakdownDepth::Carrier;
    s.fillFront = true;
    s.entryStep = kThinningStrength;
    s.thinSections = false;
    // Runs after entryStep and thinSections have been given their fixed values; placed earlier,
    // whatever it wrote to those fields would be overwritten.
    KesProposal::applySectionThinning (s, sectionThinning);
    s.mayMove = mayMove;
    s.announce = announce;
    s.fillsBeforeDrops = fillsBeforeDrops;
    // The number is limited before the cast, so 5 becomes 2 and -1 becomes 0.
    s.breakdownThinning = static_cast<kestro::proposal::BreakdownThinning> (std::clamp (breakdownThinning, 0, 2));
    return s;
}

kestro::gestures::Settings KestrovaWindow::gestureSettings (std::int64_t seed) const
{
    kestro::gestures::Settings g;
    g.roll = roll;
    g.sweep = sweep;
    g.reverseSwell = reverseSwell;
    g.rollCutFrom = cutFromOf (rollCutFrom);
    g.swellCutFrom = cutFromOf (swellCutFrom);
    g.strength = strength;
    g.seed = seed;
    g.maxSweepBars = kGestureCount;
    g.rollPieces = rollPieces;
    return g;
}

// Finds the template the whole shelf is built from. A template chosen by hand is kept; otherwise
// KesProposal may pick another for this song, and an empty answer falls back to the menu's entry.
juce::String KestrovaWindow::leadingTemplateIdForShelf (int menuIndex) const
{
    const auto id = templateIdForMenu (menuIndex);
    if (templateChosenByHand)
        return id;
    const auto chosen = KesProposal::chosenTemplateId (analysisTracks(), analysis, id.toStdString(), false, vocabulary, resolveTemplate (id));
    // The id is held as UTF-8 bytes, and a juce::String made from a plain char pointer expects
    // ASCII, hence the explicit conversion.
    return chosen.empty() ? id : juce::String::fromUTF8 (chosen.c_str());
}

// Builds a single recipe without touching the shelf, so the caller decides what happens to the
// result. Bars replaces the window's targetBars because a card can have a length of its own. The
// true stands where rebuildProposal passes templateChosenByHand, so the given template counts as a
// hand choice.
kestro::proposal::Result KestrovaWindow::buildOneVersion (const juce::String& templateId, std::int64_t seed, int depth, int bars, bool rebuild) const
{
    auto s = shelfSettings (rebuild);
    s.seed = seed;
    s.breakdownDepth = static_cast<kestro::proposal::BreakdownDepth> (depth);
    s.targetBars = bars;
    return KesProposal::build (analysisTracks(), analysis, s, templateId.toStdString(), true, vocabulary, resolveTemplate (templateId),
                               handPlanLengthsFor (templateId));
}

// Builds the whole shelf within this call: prepareShelfBuild collects the inputs, runShelfBuild
// does the work and finishShelfBuild turns the results into cards. Use buildVariationsThen where
// the build should run between ticks.
void KestrovaWindow::buildVariations()
{
    // A build asked for while the shelf is being built between ticks runs once that build has ended.
    if (shelfState.buildingBetweenTicks)
    {
        shelfState.rebuildAsked = true;
        return;
    }
    if (! shelfCanBuild())
        return;

    const BusyNote busy (mainView.get(), TRANS ("Rebuilding versions"));
    const TemplateCacheScope cache (*this);
    auto build = prepareShelfBuild();
    // An empty result means prepareShelfBuild has already updated the shelf or given the reason,
    // so the other two steps must not run.
    if (! build.has_value())
        return;
    runShelfBuild (*build, analysisTracks(), analysis);
    finishShelfBuild (*build);
}

// Does the work of buildVariations between ticks and calls then afterwards. It is also called at
// once when no build can start, including while another build between ticks is under way, so a
// caller can put its next step there without asking whether anything was built.
void KestrovaWindow::buildVariationsThen (std::function<void()> then)
{
    if (! shelfCanBuild())
    {
        then();
        return;
    }
    // The busy note stays up while the versions are built between ticks.
    if (mainView != nullptr)
        mainView->showBusy (TRANS ("Rebuilding versions"));
    // A BusyNote would hide the note as soon as this function returns, before the build has ended,
    // so each way out calls this instead.
    const auto hideBusy = [this]
    {
        if (mainView != nullptr)
            mainView->hideBusy();
    };
    std::optional<ShelfBuild> build;
    {
        // The scope covers the preparation only; the finishing callback opens its own, since this
        // function has returned by then.
        const TemplateCacheScope cache (*this);
        build = prepareShelfBuild();
    }
    if (! build.has_value())
    {
        hideBusy();
        then();
        return;
    }
    // Both callbacks need the same ShelfBuild: the first writes the built versions and the
    // candidate count into it, the second reads them.
    auto shared = std::make_shared<ShelfBuild> (std::move (*build));
    // Raised before the work is handed over, so that shelfCanBuild turns other builds away until
    // the finishing callback lowers it.
    shelfState.buildingBetweenTicks = true;
    // The tracks and the analysis are captured by reference, not copied, so both have to stay in
    // place until this work has run.
    runBetweenTicks ([shared, &tracks = analysisTracks(), &song = analysis]
                     { runShelfBuild (*shared, tracks, song); },
                     [this, shared, hideBusy, windowFills = loadState.windowFillsArrange, then = std::move (then)]
                     {
                         // Lowered first, since buildVariations below would otherwise only set
                         // rebuildAsked again and return.
                         shelfState.buildingBetweenTicks = false;
                         {
                             // The window still fills the screen it began to fill: its axis changes are not the user's.
                             const juce::ScopedValueSetter<bool> own (loadState.windowFillsArrange, windowFills);
                             const TemplateCacheScope cache (*this);
                             finishShelfBuild (*shared);
                         }
                         hideBusy();
                         // The exchange clears the request before acting on it, so one request
                         // gives one rebuild. It runs ahead of then, which therefore finds the
                         // newest shelf.
                         if (std::exchange (shelfState.rebuildAsked, false))
                             buildVariations();
                         then();
                     });
}

// Collects what a shelf build needs, or returns nothing when no build should follow. It already
// changes window state on the way, so call it only when a build is really wanted, and pass its
// result through runShelfBuild and finishShelfBuild.
std::optional<KestrovaWindow::ShelfBuild> KestrovaWindow::prepareShelfBuild()
{
    ShelfBuild build;
    build.reselect = shelfState.pendingReselect;
    // The request is taken out even if the build stops early below, so it cannot be applied to
    // some later, unrelated shelf.
    shelfState.pendingReselect.reset();

    ++shelfState.shelfBuilds;
    editedTemplateIds.clear(); // every shelf build follows the templates as they are now
    // Puts the seeds and card numbers back to their start. It is called only where the shelf is
    // emptied or a new one is about to be built, because kept cards still rely on the old
    // counters.
    const auto restart = [this]
    {
        shelfState.diceSeed = 0;
        shelfState.breakdownDepth = 0;
        shelfState.nextVersionNumber = 1;
        nextDiceSeed = 16;
    };

    // With anything in decoded.analysisTracks no version is built: the shelf is emptied and
    // shownVersion becomes 0, which stands for no card, as cards count from 1.
    if (! decoded.analysisTracks.empty())
    {
        restart();
        shelfState.versions.clear();
        shelfState.shownVersion = 0;
        updateVersions();
        return std::nullopt;
    }

    // A template that cannot fill a fixed length builds nothing; the kept shelf keeps its numbers
    // and seeds too, so that later cards never repeat a label already on it. Variable lengths pick
    // their own lengths, so the last length asked for does not stop them.
    const auto currentTemplate = resolveTemplate (templateIdForMenu (templateIndex));
    if (! variableLengths && KesCoreBridge::templatePlan (currentTemplate, targetBars).sections.empty())
    {
        sayNoVersionBuilt (TRANS ("TEMPLATE cannot fill NUM bars. Choose another template or switch on variable lengths.")
                               .replace ("TEMPLATE", templateNameForMenu (templateIndex))
                               .replace ("NUM", juce::String (targetBars)));
        // A song with no card yet shows its Original alone, never the cards of the song before.
        if (shelfState.versions.empty())
            updateVersions();
        return std::nullopt;
    }
    restart();

    // Stays up until the last line of finishShelfBuild, so a way out added below this point would
    // leave it raised.
    shelfState.buildingShelf = true;
    // Remembered so that finishShelfBuild can put the menu back on this entry if nothing gets
    // built.
    build.indexBefore = templateIndex;
    build.leadingId = leadingTemplateIdForShelf (templateIndex);
    build.leadingIndex = menuIndexForId (build.leadingId);
    // Must come before handPlanLengthsFor below, or a hand plan that no longer fits could still be
    // read into the build.
    dropStaleHandPlan (build.leadingId);

    // From here the options are put into the build itself, so runShelfBuild needs no window member
    // and an option changed between ticks does not reach a build under way.
    build.rebuild = rebuildFully;
    build.settings = shelfSettings (build.rebuild);
    build.tmpl = resolveTemplate (build.leadingId);
    build.handPlan = handPlanLengthsFor (build.leadingId);
    build.vocabulary = vocabulary;
    build.started = juce::Time::getMillisecondCounterHiRes();
    return build;
}

// A reason puts the notice up, and an empty string takes it down again after a successful build.
// The shelf has to be up to date before the call, because the tooltip depends on whether it holds
// cards.
void KestrovaWindow::sayNoVersionBuilt (const juce::String& reason)
{
    // The ruler's notice says why the shelf holds no version; a shelf that holds some takes it away.
    const auto title = TRANS ("No version built");
    if (reason.isNotEmpty())
    {
        // When prepareShelfBuild gives up, earlier cards may still be on the shelf and the tooltip
        // says so; finishShelfBuild calls with an empty shelf and gets the bare reason.
        const auto tooltip = shelfState.versions.empty() ? reason : reason + " " + TRANS ("The versions shown were built before.");
        song.noVersionsReason = reason;
        sectionNotice = { title, tooltip };
        juce::Logger::writeToLog ("Proposal | no version built | " + reason);
    }
    else if (std::exchange (song.noVersionsReason, {}).isNotEmpty() && sectionNotice.title == title)
    {
        sectionNotice = {};
    }
    if (mainView != nullptr && reason.isNotEmpty())
        mainView->arrangeView().setSectionNotice (sectionNotice.title, sectionNotice.tooltip);
}

// Called from a lambda that does not capture the window, so it has to remain static and take its
// input from the build and the two references. The number of distinct candidates comes back
// through the last argument.
void KestrovaWindow::runShelfBuild (ShelfBuild& build, const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& song)
{
    build.built = KesProposal::buildVersions (tracks, song, build.settings, build.leadingId.toStdString(), true, build.vocabulary, build.tmpl,
                                              build.handPlan, kShelfCards, &build.candidates);
}

// Turns the built versions into cards, settles which one is shown and brings the views into line.
// Expects a build that went through prepareShelfBuild and runShelfBuild.
void KestrovaWindow::finishShelfBuild (ShelfBuild& build)
{
    shelfState.versionCandidates = build.candidates;
    if (mainView != nullptr)
        mainView->arrangeView().versionBar.setSimilarSpent (false);
    juce::Logger::writeToLog ("Proposal | shelf | " + juce::String (static_cast<juce::int64> (shelfState.versionCandidates)) + " distinct | rebuild "
                              + (build.rebuild ? "yes" : "no") + " | template " + build.leadingId + " | "
                              + juce::String (juce::Time::getMillisecondCounterHiRes() - build.started, 1) + " ms");

    shelfState.versions.clear();
    // Each card keeps the bars, seed and depth its own version was built with, not the window's
    // current ones. The returned place is ignored because the shown card is chosen below.
    for (const auto& one : build.built)
        (void) rememberVersion ({ build.leadingIndex, build.rebuild, one.version.targetBars, one.version.seed, static_cast<int> (one.version.depth) },
                                one.result, static_cast<int> (kShelfCards));

    // The first shelf that holds cards leaves the Original shown, and later ones show card 1. On
    // that first build shownOnce is still false, giving 0, and is set just below, so the next
    // build gives 1; reading it after it is set would skip the Original.
    shelfState.shownVersion = shelfState.versions.empty() ? 0 : (shelfState.shownOnce ? 1 : 0);
    if (shelfState.versions.empty())
    {
        templateIndex = build.indexBefore;
        sayNoVersionBuilt (TRANS ("No version could be built from this material with TEMPLATE. Choose another template.")
                               .replace ("TEMPLATE", templateNameForMenu (templateIndex)));
    }
    else
    {
        sayNoVersionBuilt ({});
        shelfState.shownOnce = true;
        // Card 1 supplies the current result, template, seed and depth even while the Original is
        // shown, so a following rebuildProposal continues from that card's recipe.
        const auto& first = shelfState.versions.front();
        shelfState.shownResult = first.arrangement;
        templateIndex = menuIndexForId (first.templateId);
        rebuildFully = isReportMode() ? first.rebuild : true;
        shelfState.diceSeed = first.seed;
        shelfState.breakdownDepth = first.depth;
    }
    if (mainView != nullptr)
    {
        mainView->arrangeView().setTemplateIndex (templateIndex);
        mainView->assistantView().setTemplateIndex (templateIndex);
    }
    showShownPlanOnAssistant();
    appendLoopVoicingCard();

    // Overrides the choice made above, so it has to come after it: the card the user was on is
    // looked for on the new shelf, and a result below 1 means it is gone and card 1 takes its
    // place.
    if (build.reselect.has_value())
    {
        const auto& reselect = build.reselect;
        const int found = findReselectedCard (*reselect);
        if (found < 1)
        {
            juce::Logger::writeToLog ("Proposal | shown card is gone after " + reselect->cause + " | card 1 shown");
            shelfState.shownVersion = shelfState.versions.empty() ? 0 : 1;
            // The cause is compared as text, so this wording must match the one stored with the
            // request. Other causes are only logged.
            if (reselect->cause == "boundary drag")
                noteDraggedCardGone();
        }
        else
        {
            juce::Logger::writeToLog ("Proposal | card reselected after " + reselect->cause + " | " + juce::String (found));
            shelfState.shownVersion = found;
        }
    }
    // The building flag is still up during this call, so code reached from it sees a build in
    // progress.
    updateVersions();
    shelfState.buildingShelf = false;
}

// Rebuilds the shown recipe alone, with the current seed and breakdown depth, and adds the result
// through rememberVersion instead of clearing the shelf.
void KestrovaWindow::rebuildProposal()
{
    // The live gesture edits belong to the arrangement being replaced. They are dropped before the
    // checks, so they go even when no build follows.
    shelfState.gestureOverrides = {};
    if (! shelfCanBuild())
        return;
    if (! decoded.analysisTracks.empty())
    {
        shelfState.shownResult = {};
        showShownPlanOnAssistant();
        updateVersions();
        return;
    }

    auto s = shelfSettings (rebuildFully);
    s.seed = shelfState.diceSeed;
    s.breakdownDepth = static_cast<kestro::proposal::BreakdownDepth> (shelfState.breakdownDepth);
    // Set whatever the window's own option says, so this rebuild is not held to the last fixed
    // length.
    s.variableLengths = true;
    const auto id = templateIdForMenu (templateIndex);
    dropStaleHandPlan (id);
    shelfState.shownResult = KesProposal::build (analysisTracks(), analysis, s, id.toStdString(), templateChosenByHand, vocabulary, resolveTemplate (id),
                                                 handPlanLengthsFor (id));
    if (shelfState.shownResult.built)
    {
        juce::Logger::writeToLog ("Proposal | built | template " + juce::String::fromUTF8 (shelfState.shownResult.note.templateId.c_str()) + " | target "
                                  + juce::String (targetBars) + " bars | " + juce::String (static_cast<int> (shelfState.shownResult.planSections.size()))
                                  + " section(s) | " + juce::String (static_cast<int> (shelfState.shownResult.clips.size())) + " clip(s) | end bar "
                                  + juce::String (shelfState.shownResult.endBar));
        // Without a hand choice the build may settle on another template than the one passed in,
        // so the menus follow the id noted in the result.
        if (! templateChosenByHand && ! shelfState.shownResult.note.templateId.empty())
        {
            templateIndex = menuIndexForId (juce::String::fromUTF8 (shelfState.shownResult.note.templateId.c_str()));
            if (mainView != nullptr)
            {
                mainView->arrangeView().setTemplateIndex (templateIndex);
                mainView->assistantView().setTemplateIndex (templateIndex);
            }
        }
        showShownPlanOnAssistant();
        // The recipe is read from window state, so this must wait until templateIndex has followed
        // the built template. The returned place becomes the shown card.
        shelfState.shownVersion = rememberVersion (shownRecipe(), shelfState.shownResult, static_cast<int> (kShelfCards));
    }
    else
    {
        juce::Logger::writeToLog ("Proposal | not built | template " + id + " | target " + juce::String (targetBars) + " bars");
    }
    updateVersions();
}

// Only draws the template's curve beside the song's; the chosen template and the shelf stay as
// they are.
void KestrovaWindow::showTemplate (int index)
{
    if (mainView == nullptr)
        return;
    const auto curve = KesCoreBridge::templateCurve (resolveTemplate (templateIdForMenu (index)), targetBars);
    templateCurve = curve;
    mainView->arrangeView().setEnergyCurves (songEnergy, curve);
}

void KestrovaWindow::chooseTemplate (int index)
{
    const int entries = static_cast<int> (templateMenu.size());
    // With five entries, index 9 becomes 4. Fewer than two entries always give 0, which also keeps
    // std::clamp from getting an upper bound of -1 for an empty menu, where its behaviour is
    // undefined.
    templateIndex = entries < 2 ? 0 : std::clamp (index, 0, entries - 1);
    const auto id = templateIdForMenu (templateIndex);
    if (settings != nullptr)
        settings->setArrangementTemplate (id);
    kestro::Vocabulary ofTemplate{};
    // A built-in template brings its vocabulary along, while a user's template leaves the current
    // one alone. The id is read before this because chooseVocabulary rebuilds the template menu.
    if (id.isNotEmpty() && ! KesTemplateStore::isUserId (id) && kestro::proposal::vocabularyOfTemplate (id.toStdString(), ofTemplate)
        && ofTemplate != vocabulary)
    {
        chooseVocabulary (KesCoreBridge::vocabularyIndex (ofTemplate));
        if (mainView != nullptr)
            mainView->arrangeView().setStyleIndex (KesCoreBridge::vocabularyIndex (ofTemplate));
    }
    if (mainView != nullptr)
    {
        mainView->arrangeView().setTemplateIndex (templateIndex);
        mainView->assistantView().setTemplateIndex (templateIndex);
        showTemplate (templateIndex);
        mainView->assistantView().setTemplatePlan (KesCoreBridge::templatePlan (resolveTemplate (id), targetBars));
    }
    buildVariations();
}

// Sets a fixed length, limited by what the song allows. If 128 bars are asked for and the longest
// possible is 96, askedTarget stays 128 and targetBars becomes 96, provided kShortestTarget lies
// below both.
void KestrovaWindow::chooseTarget (int bars)
{
    targetBars = std::max (kShortestTarget, bars);
    // Stored before the upper limit is applied, because showTargetNote compares the two numbers to
    // see whether the wish was cut.
    song.askedTarget = targetBars;
    const int longest = KesProposal::longestTarget (analysis);
    // A longest length below kShortestTarget is ignored, so the lower limit set above still holds.
    if (longest >= kShortestTarget)
        targetBars = std::min (targetBars, longest);
    variableLengths = false;
    showTargetNote();
    if (mainView != nullptr)
    {
        mainView->arrangeView().setVariableLengths (false);
        mainView->arrangeView().setTargetBars (targetBars);
        mainView->assistantView().setTargetBars (targetBars, analysis.measurement.bars);
        mainView->assistantView().setTemplatePlan (KesCoreBridge::templatePlan (resolveTemplate (templateIdForMenu (templateIndex)), targetBars));
    }
    buildVariations();
}

void KestrovaWindow::showTargetNote()
{
    // A version is never longer than its song: a longer length asked for is said to be out of reach,
    // and the panel shows the length the versions have.
    juce::String note;
    if (song.askedTarget > targetBars)
        note = TRANS ("This song has NUM bars, and a version is never longer than its song: the versions are NUM bars long, not ASKED.")
                   .replace ("NUM", juce::String (targetBars))
                   .replace ("ASKED", juce::String (song.askedTarget));
    if (note.isNotEmpty())
        juce::Logger::writeToLog ("Proposal | length out of reach | asked " + juce::String (song.askedTarget) + " bars | built " + juce::String (targetBars));
    // An empty note is sent as well, which replaces the one left by an earlier request.
    if (mainView != nullptr)
        mainView->arrangeView().setTargetNote (note);
}

void KestrovaWindow::chooseBreakdownDepth (int menuIndex)
{
    // Followed by rebuildProposal and not buildVariations, because a new shelf resets
    // breakdownDepth to 0 and would lose this choice.
    shelfState.breakdownDepth = static_cast<int> (KesProposal::breakdownDepthForMenu (menuIndex));
    rebuildProposal();
}

void KestrovaWindow::chooseSectionThinning (int level)
{
    // The option has to be stored before the build, which reads it through shelfSettings; the
    // other shelf options below keep the same order.
    sectionThinning = level;
    buildVariations();
}

void KestrovaWindow::chooseFillsBeforeDrops (bool on)
{
    fillsBeforeDrops = on;
    buildVariations();
}

void KestrovaWindow::chooseVariableLengths (bool on)
{
    variableLengths = on;
    buildVariations();
}

void KestrovaWindow::chooseMayMove (bool on)
{
    mayMove = on;
    buildVariations();
}

void KestrovaWindow::chooseAnnounce (bool on)
{
    announce = on;
    buildVariations();
}

// Writes the members directly instead of calling the single setters, so that switching everything
// at once costs one shelf build.
void KestrovaWindow::chooseAllTransitionFx (bool on)
{
    announce = on;
    fillsBeforeDrops = on;
    roll = on;
    sweep = on;
    // Prepared swells are thrown away only when the option really changes; repeating the same
    // choice keeps them.
    if (reverseSwell != on)
    {
        reverseSwell = on;
        discardPreparedSwells();
    }
    buildVariations();
}

void KestrovaWindow::chooseRebuild (int on)
{
    rebuildFully = on != 0;
    buildVariations();
}

kestro::gestures::Gestures KestrovaWindow::gesturesFor (const kestro::proposal::Result& proposal) const
{
    // The card that holds this arrangement keeps its own stored hand edits, unless it is the shown
    // one, which plays the live edits.
    return withHandEdits (proposal, generatedGesturesFor (proposal));
}

// Lays hand edits over generated gestures: the live ones for the shown card or for an arrangement
// outside the shelf, the stored ones for any other card.
kestro::gestures::Gestures KestrovaWindow::withHandEdits (const kestro::proposal::Result& proposal, kestro::gestures::Gestures gestures) const
{
    const KesStoredVersion* card = nullptr;
    for (const auto& version : shelfState.versions)
        if (&version.arrangement == &proposal)
            card = &version;
    const bool shown = card == nullptr || &proposal == shownProposal();
    KesGestureOverrides stored;
    // Stored edits that cannot be read are reset to empty, so nothing half-read is applied and the
    // generated gestures stand. The card is not null here, since a missing card counts as shown.
    if (! shown && ! KesGestureOverrides::fromJson (card->gestureOverrides, stored))
        stored = {};
    (shown ? shelfState.gestureOverrides : stored).apply (gestures, overrideTrackFiles());
    return gestures;
}

// The gesture options are not part of shelfSettings, so changing one goes to gestureOptionChanged
// and builds no new shelf.
void KestrovaWindow::chooseGestureRoll (bool on)
{
    roll = on;
    gestureOptionChanged();
}

void KestrovaWindow::chooseReverseSwell (bool on)
{
    discardPreparedSwells();
    reverseSwell = on;
    gestureOptionChanged();
}

void KestrovaWindow::chooseReverseSwellCutFrom (int source)
{
    // Swells prepared so far were made for the former source, so they are dropped before the new
    // one is stored.
    discardPreparedSwells();
    swellCutFrom = std::clamp (source, 0, 2);
    gestureOptionChanged();
}

void KestrovaWindow::chooseGestureSweep (bool on)
{
    sweep = on;
    gestureOptionChanged();
}

void KestrovaWindow::chooseGestureRollPieces (int pieces)
{
    rollPieces = pieces;
    gestureOptionChanged();
}
