// Section plans drawn by hand on the ruler: their lengths, when they go stale, moving and resetting
// boundaries, the ruler's hints and notice, and finding the card that was shown again after a rebuild.
#include "window/KestrovaWindow.h"

#include "pipeline/KesProposal.h"
#include "ui/foundation/KesCoreBridge.h"

namespace
{
// A boundary may not leave fewer bars than this on either side.
constexpr int kShortestDrawnSection = 4;

// Turns {8, 8, 16} into "8,8,16", and an empty list into an empty string. The log lines and the
// report share this form.
juce::String joined (const std::vector<std::int32_t>& values)
{
    juce::StringArray parts;
    for (const auto v : values)
        parts.add (juce::String (v));
    return parts.joinIntoString (",");
}

// True when the drawn lengths went into this result, either bar for bar or stretched. Only then
// can its section starts count as moved by hand.
bool usesHandLengths (const kestro::proposal::Result& result)
{
    return result.handPlanUse == kestro::proposal::HandPlanUse::exact || result.handPlanUse == kestro::proposal::HandPlanUse::stretched;
}

// The three outcomes in which a drawn plan was offered but turned down. A result with
// HandPlanUse::none is neither used nor refused, so it raises no notice.
bool refusedHandLengths (const kestro::proposal::Result& result)
{
    using Use = kestro::proposal::HandPlanUse;
    return result.handPlanUse == Use::wrongCount || result.handPlanUse == Use::tooShort || result.handPlanUse == Use::tooLong;
}

// Both ends of a plan section are inclusive, hence the + 1: a section from bar 9 to bar 16 is 8
// bars long.
std::vector<std::int32_t> planLengths (const std::vector<kestro::proposal::PlanSection>& plan)
{
    std::vector<std::int32_t> lengths;
    for (const auto& section : plan)
        lengths.push_back (section.to - section.from + 1);
    return lengths;
}
} // namespace

// The one gate for drawn sections: dragging, remembering a card and finding it again all ask here,
// so a card that refuses drags is never reselected either.
bool KestrovaWindow::takesHandDrawnSections (const KesStoredVersion& card)
{
    return ! card.loopDevelopment && ! card.identityWithheld;
}

std::vector<std::int32_t> KestrovaWindow::sectionLengthsOf (const kestro::proposal::Template& tmpl)
{
    std::vector<std::int32_t> lengths;
    for (const auto& section : tmpl.sections)
        lengths.push_back (section.bars);
    return lengths;
}

// Compares what was stored with the drawn plan to the window's present choices; the first
// difference wins. Empty means that nothing is drawn or that the plan still fits. The returned
// words are also the keys noteSectionsReset() compares, so a word changed here must change there
// too, or the ruler shows no notice.
juce::String KestrovaWindow::handPlanStaleReason (const juce::String& templateId) const
{
    if (handPlan.lengths.empty())
        return {};
    if (handPlan.templateId != templateId)
        return "template";
    if (handPlan.vocabulary != vocabulary || handPlan.customGenreId != customGenreId)
        return "genre";
    if (handPlan.targetBars != targetBars)
        return "target length";
    // Checks the template's own lengths as they were at the time of the drag, not the drawn ones.
    // This catches a template edited under an unchanged id.
    if (sectionLengthsOf (resolveTemplate (templateId)) != handPlan.templateSectionLengths)
        return "template sections";
    return {};
}

// An empty result means "follow the template". A stale plan is passed over here but stays stored;
// dropStaleHandPlan() is what removes it.
std::vector<std::int32_t> KestrovaWindow::handPlanLengthsFor (const juce::String& id) const
{
    if (handPlan.lengths.empty() || handPlanStaleReason (id).isNotEmpty())
        return {};
    return handPlan.lengths;
}

void KestrovaWindow::dropStaleHandPlan (const juce::String& templateId)
{
    // Cleared before the check, so a notice from an earlier reset goes away even when nothing is
    // stale this time.
    sectionNotice = {};
    const auto reason = handPlanStaleReason (templateId);
    if (reason.isEmpty())
        return;
    // Logged before handPlan is emptied, because the line names the lengths that are lost.
    juce::Logger::writeToLog ("Proposal | hand-drawn sections reset | " + reason + " changed | were " + joined (handPlan.lengths));
    lastResetReason = reason;
    handPlan = {};
    noteSectionsReset (reason);
}

void KestrovaWindow::forgetLastSong()
{
    // A song change resets the plan with a log line and a reason, but sets no ruler notice.
    if (! handPlan.lengths.empty())
    {
        juce::Logger::writeToLog ("Proposal | hand-drawn sections reset | song changed | were " + joined (handPlan.lengths));
        lastResetReason = "song";
        handPlan = {};
    }
    // A pending reselect is matched by seed, depth and target bars alone, so one left over could
    // pick an unrelated card of the next song. It is cleared before the view check, so this
    // happens without a view too.
    shelfState.pendingReselect.reset();
    if (mainView == nullptr)
        return;
    auto& arrange = mainView->arrangeView();
    arrange.clearTrackOrder();
    arrange.setSoloedTracks ({});
}

void KestrovaWindow::noteSectionsReset (const juce::String& reason)
{
    if (reason == "template")
        sectionNotice = { TRANS ("Sections reset: new template"), TRANS ("Your moved boundaries were reset because you picked another template.") };
    else if (reason == "genre")
        sectionNotice = { TRANS ("Sections reset: new genre"), TRANS ("Your moved boundaries were reset because you picked another genre.") };
    else if (reason == "target length")
        sectionNotice = { TRANS ("Sections reset: new length"), TRANS ("Your moved boundaries were reset because the target length changed.") };
    else if (reason == "template sections")
        sectionNotice = { TRANS ("Sections reset: template edited"),
                          TRANS ("Your moved boundaries were reset because the template's sections were edited.") };
    else
        sectionNotice = {};
}

void KestrovaWindow::noteDraggedCardGone()
{
    sectionNotice = { TRANS ("Dragged version is gone"),
                      TRANS ("The version you moved boundaries on did not come back after rebuilding. The first version is shown; your boundaries still apply.") };
}

// A stored notice goes before the refusal text, which is worked out from the shown card on each
// call. A pair of empty strings means no notice.
std::pair<juce::String, juce::String> KestrovaWindow::sectionNoticeForShownCard() const
{
    if (sectionNotice.title.isNotEmpty())
        return { sectionNotice.title, sectionNotice.tooltip };
    if (const auto* shown = shownProposal(); shown != nullptr && refusedHandLengths (*shown))
        return { TRANS ("Sections not used here"), TRANS ("Your moved boundaries could not be used on this version. It follows the template.") };
    return {};
}

void KestrovaWindow::sectionsWentIntoRuler (bool editable, bool hintWanted)
{
    if (mainView == nullptr)
        return;
    auto& arrange = mainView->arrangeView();
    // Each new plan in the ruler gets a new number. A drag that began on the previous plan still
    // carries the old one, and moveSectionBoundary() drops it.
    ++sectionPlanId;
    arrange.setSectionPlanId (sectionPlanId);
    arrange.setSectionBoundariesEditable (editable);
    arrange.setSectionResetShown (editable && ! handPlan.lengths.empty());

    const auto* shown = shownProposal();
    juce::String hint;
    if (! editable && hintWanted)
    {
        // No shown proposal means the Original is on screen. The next branch reads the shelf card
        // without a null check, so it relies on a shown proposal having a card.
        if (shown == nullptr)
            hint = TRANS ("This is the Original. Pick a version above to move sections.");
        else if (shownShelfCard()->rolled)
            hint = TRANS ("Sections can't be moved on a rolled version.");
        else
            hint = TRANS ("Sections can't be moved on this card. Pick a numbered version.");
    }
    arrange.setSectionLockedHint (hint);
    arrange.setMovedSectionStarts (editable && shown != nullptr ? movedSectionStartsFor (*shown) : std::vector<int>{});
    const auto [title, tooltip] = sectionNoticeForShownCard();
    arrange.setSectionNotice (title, tooltip);
    updateCardSaveState();
}

// Boundary k lies between sections k - 1 and k, counted from 0, and startBar is the new first bar
// of section k. Every refusal is logged and leaves the plan and the cards as they were.
void KestrovaWindow::moveSectionBoundary (int planId, int boundary, int startBar)
{
    const auto refuse = [] (const juce::String& why)
    { juce::Logger::writeToLog ("Proposal | boundary drag dropped | " + why); };
    if (planId != sectionPlanId)
        return refuse ("plan " + juce::String (planId) + " is not the shown plan " + juce::String (sectionPlanId));
    const auto* shown = shownProposal();
    if (shown == nullptr)
        return refuse ("no version shown");
    const auto& card = *shownShelfCard();
    if (! takesHandDrawnSections (card))
        return refuse ("card " + card.label + " takes no hand-drawn sections");
    const auto& plan = shown->planSections;
    const int count = static_cast<int> (plan.size());
    // Boundary 0 is the start of the song and has no section before it, so plan[k - 1] below needs
    // at least 1.
    if (boundary <= 0 || boundary >= count)
        return refuse ("boundary " + juce::String (boundary) + " outside " + juce::String (count) + " sections");

    auto lengths = planLengths (plan);
    const auto k = static_cast<std::size_t> (boundary);
    // With sections 1-8 and 9-16, moving boundary 1 to bar 11 gives before = 11 - 1 = 10 and after
    // = 16 - 11 + 1 = 6. The sum stays 16, so later sections keep their places. Allowed starts
    // here are bars 5 to 13.
    const int before = startBar - plan[k - 1].from;
    const int after = plan[k].to - startBar + 1;
    if (before < kShortestDrawnSection || after < kShortestDrawnSection)
        return refuse (juce::String (before) + " | " + juce::String (after) + " bars is under four");
    lengths[k - 1] = before;
    lengths[k] = after;

    // Stores the choices the lengths were drawn under; handPlanStaleReason() compares each of them
    // later.
    HandPlan drawn;
    drawn.lengths = lengths;
    drawn.templateId = templateIdForMenu (templateIndex);
    drawn.templateSectionLengths = sectionLengthsOf (resolveTemplate (drawn.templateId));
    drawn.targetBars = targetBars;
    drawn.vocabulary = vocabulary;
    drawn.customGenreId = customGenreId;

    // The shown card has to be recorded before buildVariations() replaces the shelf. The log line
    // below also still reads the old plan and card.
    rememberShownCardForReselect();
    juce::Logger::writeToLog ("Proposal | section boundary moved | boundary " + juce::String (boundary) + " | start " + juce::String (plan[k].from)
                              + " -> " + juce::String (startBar) + " | lengths " + joined (lengths) + " | template " + drawn.templateId + " | card "
                              + card.label);
    handPlan = std::move (drawn);
    lastResetReason.clear();
    buildVariations();
}

void KestrovaWindow::resetSectionBoundaries()
{
    if (handPlan.lengths.empty())
        return;
    juce::Logger::writeToLog ("Proposal | hand-drawn sections reset | by hand | were " + joined (handPlan.lengths));
    rememberShownCardForReselect();
    lastResetReason = "reset";
    handPlan = {};
    buildVariations();
}

// Without a suitable card on screen, an earlier pending record is left untouched.
void KestrovaWindow::rememberShownCardForReselect()
{
    const auto* card = shownShelfCard();
    if (card == nullptr || ! takesHandDrawnSections (*card))
        return;
    Reselect record;
    record.cause = "boundary drag";
    record.active = true;
    record.diceSeed = card->seed;
    record.breakdownDepth = card->depth;
    record.targetBars = card->targetBars;
    record.afterTemplateEdit = false;
    shelfState.pendingReselect = record;
}

// Returns a place counted from 1, since 0 stands for the Original: a match at versions[2] gives 3.
// Without a match the result is 0, and of several equal cards the first is taken.
int KestrovaWindow::findReselectedCard (const Reselect& reselect) const
{
    if (! reselect.active)
        return 0;
    for (std::size_t i = 0; i < shelfState.versions.size(); ++i)
    {
        const auto& card = shelfState.versions[i];
        if (takesHandDrawnSections (card) && card.seed == reselect.diceSeed && card.depth == reselect.breakdownDepth
            && card.targetBars == reselect.targetBars)
            return static_cast<int> (i) + 1;
    }
    return 0;
}

std::vector<int> KestrovaWindow::movedSectionStartsFor (const kestro::proposal::Result& result) const
{
    std::vector<int> moved;
    if (! usesHandLengths (result))
        return moved;
    // The template is laid out over the result's own bar count, so that only moved boundaries
    // differ and not the scaling.
    const auto plan = KesProposal::appTemplatePlan (resolveTemplate (templateIdForMenu (templateIndex)), result.note.targetBars);
    if (plan.size() != result.planSections.size() || plan.size() < 2)
        return moved;
    // Starts at 1 because the first section has no boundary before it. Template starts 1, 9, 17
    // against 1, 11, 17 give {11}.
    for (std::size_t i = 1; i < plan.size(); ++i)
        if (plan[i].from != result.planSections[i].from)
            moved.push_back (result.planSections[i].from);
    return moved;
}

// Without a result the curve follows the window's drawn plan if it still fits. With one, it
// follows that result's own sections whenever a drawn plan was offered, even a refused one, and
// otherwise the plain template.
std::vector<float> KestrovaWindow::templateCurveForArrange (const juce::String& templateId, int bars, const kestro::proposal::Result* result) const
{
    const auto tmpl = resolveTemplate (templateId);
    if (result == nullptr)
    {
        const auto lengths = handPlanLengthsFor (templateId);
        return KesCoreBridge::templateCurve (tmpl, bars, lengths.empty() ? nullptr : &lengths);
    }
    if (result->handPlanUse != kestro::proposal::HandPlanUse::none)
    {
        const auto lengths = planLengths (result->planSections);
        return KesCoreBridge::templateCurve (tmpl, bars, &lengths);
    }
    return KesCoreBridge::templateCurve (tmpl, bars, nullptr);
}

void KestrovaWindow::rulerHintsIntoReport (juce::DynamicObject& object) const
{
    if (mainView == nullptr)
        return;
    // Read back from the ruler and not from the window's fields, so the report holds what the
    // ruler was really given.
    const auto& ruler = mainView->arrangeView().ruler;
    object.setProperty ("ruler_moved_starts", joined (ruler.getMovedSectionStarts()));
    object.setProperty ("ruler_locked_hint", ruler.getLockedBoundaryHint());
    object.setProperty ("ruler_notice", ruler.sectionNoticeText());
    object.setProperty ("ruler_notice_full", ruler.sectionNoticeTooltip());
}
