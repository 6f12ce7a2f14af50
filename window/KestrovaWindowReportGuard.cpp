// The two follow-ups of a scripted boundary drag: the guard, which changes the settings one after
// another and records whether the hand-drawn section plan survives each change, and the save of a
// card as a template through the arrange screen's button and the save dialog, whose stored rows are
// removed again at the end.
#include "window/KestrovaWindow.h"

#include "pipeline/KesProposal.h"
#include "ui/foundation/KesCoreBridge.h"

namespace
{
using Object = juce::DynamicObject;
constexpr int kTargetStepBars = 16;
constexpr int kEditedSectionBars = 4;
// The limit is compared with the number of steps already recorded, so it must equal the number of
// settingStep calls in the guard. An eighth such call would be recorded as one that is expected to
// lose the plan.
constexpr int kBuiltInSettingSteps = 7; // steps 1 to 7 change nothing a hand plan rests on

// The guard counts and drags only cards that are neither loop developments nor marked as identity
// withheld.
bool ordinary (const KesStoredVersion& card)
{
    return ! card.loopDevelopment && ! card.identityWithheld;
}

// The number of the first ordinary card, 0 when there is none.
int firstOrdinaryCard (const std::vector<KesStoredVersion>& shelf)
{
    for (std::size_t i = 0; i < shelf.size(); ++i)
        if (ordinary (shelf[i]))
            return static_cast<int> (i) + 1;
    return 0;
}

juce::String joined (const std::vector<std::int32_t>& values)
{
    juce::StringArray parts;
    for (const auto v : values)
        parts.add (juce::String (v));
    return parts.joinIntoString (",");
}
} // namespace

// Records the window as it is right after a change. The expectation is written next to the outcome
// and not compared here, so a mismatch shows only to whoever reads the report. A step is marked as
// simulated when the guard altered the window's data itself instead of going through a choose
// call.
juce::var KestrovaWindow::guardStepRecord (const juce::String& step, bool expectKept, bool simulated) const
{
    auto* record = new Object();
    record->setProperty ("step", step);
    record->setProperty ("expect_kept", expectKept);
    record->setProperty ("simulated", simulated);
    // An empty list of lengths is how the window holds "no hand plan".
    record->setProperty ("kept", ! handPlan.lengths.empty());
    record->setProperty ("reason", lastResetReason);
    record->setProperty ("proposal_hand_plan", shelfState.shownResult.handPlanUse != kestro::proposal::HandPlanUse::none ? "used" : "none");
    int using_ = 0, cards = 0;
    for (const auto& card : shelfState.versions)
    {
        if (! ordinary (card))
            continue;
        // The total covers ordinary cards only, so cards_using can be held against cards directly.
        // Both are 0 for an empty shelf.
        ++cards;
        using_ += card.arrangement.handPlanUse != kestro::proposal::HandPlanUse::none ? 1 : 0;
    }
    record->setProperty ("cards_using", using_);
    record->setProperty ("cards", cards);
    const auto* ruler = mainView != nullptr ? &mainView->arrangeView().ruler : nullptr;
    record->setProperty ("notice", ruler != nullptr ? ruler->sectionNoticeText() : juce::String());
    record->setProperty ("notice_full", ruler != nullptr ? ruler->sectionNoticeTooltip() : juce::String());
    record->setProperty ("moved_starts", ruler != nullptr ? static_cast<int> (ruler->getMovedSectionStarts().size()) : 0);
    return juce::var (record);
}

juce::var KestrovaWindow::guardDragRecord (const juce::String& step, int boundary, int bars)
{
    // The same drag once more, on the first ordinary card, before a change that is to drop the plan.
    if (const int first = firstOrdinaryCard (shelfState.versions); first > 0)
        showVersion (first);
    const auto* proposal = shownProposal();
    auto* ruler = mainView != nullptr ? &mainView->arrangeView().ruler : nullptr;
    // The new start is relative to the start in the proposal shown now, not to that of the first
    // drag: from bar 17 with 8 bars it asks for 25. When a condition fails, no drag is made and
    // kept tells whether a plan exists all the same.
    if (proposal != nullptr && boundary > 0 && boundary < static_cast<int> (proposal->planSections.size()) && ruler != nullptr
        && ruler->onBoundaryMoved != nullptr && mainView->arrangeView().onSectionBoundaryMoved != nullptr)
        ruler->onBoundaryMoved (ruler->planId, boundary, proposal->planSections[static_cast<std::size_t> (boundary)].from + bars);
    auto* record = new Object();
    record->setProperty ("step", "drag before " + step);
    record->setProperty ("drag", true);
    record->setProperty ("kept", ! handPlan.lengths.empty());
    return juce::var (record);
}

// Changes one thing after another and records each time whether the hand plan survives. The first
// seven steps share one plan and are expected to keep it. The later ones are expected to drop it,
// so a fresh drag precedes them, except where the target length goes back. The order matters, as
// most changes are left in place for the steps that follow.
juce::var KestrovaWindow::applyReportHandPlanGuard (int boundary, int bars)
{
    juce::Array<juce::var> steps;
    // The expectation follows from the position: the size is read before the record is added, so
    // the first seven calls see 0 to 6 and expect the plan to be kept.
    const auto settingStep = [&] (const juce::String& name)
    { steps.add (guardStepRecord (name, steps.size() < kBuiltInSettingSteps, false)); };

    // Picks menu entry 0, or entry 1 when 0 is already chosen, so the value differs from the
    // current one. Choosing the same value again would prove nothing about the plan.
    chooseBreakdownDepth (KesProposal::breakdownDepthMenuIndex (static_cast<kestro::proposal::BreakdownDepth> (shelfState.breakdownDepth)) == 0 ? 1 : 0);
    settingStep ("breakdown depth");
    chooseSectionThinning (sectionThinning == 0 ? 1 : 0);
    settingStep ("section thinning");
    chooseFillsBeforeDrops (! fillsBeforeDrops);
    settingStep ("fills before drops");
    chooseVariableLengths (! variableLengths);
    settingStep ("variable lengths");
    // Variable lengths is flipped back without a record of its own, so the next record does not
    // carry that change. The other settings stay as they were changed.
    chooseVariableLengths (! variableLengths);
    chooseMayMove (! mayMove);
    settingStep ("may move");
    chooseAnnounce (! announce);
    settingStep ("announce");
    chooseRebuild (rebuildFully ? 0 : 1);
    settingStep ("rebuild");

    steps.add (guardDragRecord ("target length", boundary, bars));
    // Copied before the change, because the same target is chosen again below. From 128 bars the
    // guard goes to 112 and back to 128.
    const int target = targetBars;
    chooseTarget (target - kTargetStepBars);
    steps.add (guardStepRecord ("target length", false, false));
    chooseTarget (target);
    // No drag comes before this step. It records that going back to the old length is not expected
    // to bring the dropped plan back.
    steps.add (guardStepRecord ("target length back", false, false));

    // As if the template had been edited since the plan was drawn on it.
    steps.add (guardDragRecord ("template sections", boundary, bars));
    // Changes the lengths the plan remembers and leaves the template alone, so the two no longer
    // agree: a remembered 8, 16 becomes 12, 16. The check for empty is needed, as front() on an
    // empty list is undefined.
    if (! handPlan.templateSectionLengths.empty())
        handPlan.templateSectionLengths.front() += kEditedSectionBars;
    buildVariations();
    steps.add (guardStepRecord ("template sections", false, true));

    steps.add (guardDragRecord ("genre", boundary, bars));
    const auto ownVocabulary = vocabulary;
    // Takes vocabulary 0, or 1 when 0 is in use, so it differs from the current one.
    vocabulary = KesCoreBridge::vocabularyAt (KesCoreBridge::vocabularyIndex (vocabulary) == 0 ? 1 : 0);
    buildVariations();
    steps.add (guardStepRecord ("genre", false, true));
    // Put back before the template step, whose search below accepts only templates of the current
    // vocabulary.
    vocabulary = ownVocabulary;

    steps.add (guardDragRecord ("template", boundary, bars));
    const auto currentId = templateIdForMenu (templateIndex);
    const auto sectionCount = resolveTemplate (currentId).sections.size();
    int taken = -1;
    // Looks for the first other template of the same vocabulary with as many sections as the
    // current one. With an equal count, a lost plan cannot be put down to a different number of
    // sections. The loop ends at the first hit, and taken stays -1 if there is none.
    for (int i = 0; i < static_cast<int> (templateMenu.size()) && taken < 0; ++i)
    {
        const auto& id = templateMenu[static_cast<std::size_t> (i)].id;
        kestro::Vocabulary ofTemplate{};
        if (id.isEmpty() || id == currentId || ! kestro::proposal::vocabularyOfTemplate (id.toStdString(), ofTemplate) || ofTemplate != vocabulary)
            continue;
        if (resolveTemplate (id).sections.size() == sectionCount)
            taken = i;
    }
    templateChosenByHand = true;
    if (taken >= 0)
        chooseTemplate (taken);
    auto templateStep = guardStepRecord ("template", false, false);
    // False means that no such template was found and none was chosen. The kept value of this step
    // then says nothing about a change of template.
    templateStep.getDynamicObject()->setProperty ("same_section_count", taken >= 0);
    steps.add (templateStep);

    steps.add (guardDragRecord ("reset", boundary, bars));
    // Searches from the last card down to the second, so that where possible a card other than the
    // first is shown. card_before and card_after can then reveal a reset that jumps back to the
    // first card. If none fits, the card from the drag stays shown.
    for (int position = static_cast<int> (shelfState.versions.size()); position >= 2; --position)
    {
        if (ordinary (shelfState.versions[static_cast<std::size_t> (position - 1)]))
        {
            showVersion (position);
            break;
        }
    }
    auto* ruler = mainView != nullptr ? &mainView->arrangeView().ruler : nullptr;
    const bool buttonBefore = ruler != nullptr && ruler->isResetSectionsShown();
    // Kept before the visit to the original, which changes the selection. The card has to be back
    // on screen before the reset, or card_after could not be compared with it.
    const int cardBefore = shelfState.shownVersion;
    showVersion (0);
    const bool buttonOnOriginal = ruler != nullptr && ruler->isResetSectionsShown();
    showVersion (cardBefore);
    if (ruler != nullptr && ruler->onResetSections != nullptr)
        ruler->onResetSections(); // as a click on Reset sections
    auto resetStep = guardStepRecord ("reset", false, false);
    // Points into the object that resetStep shares, so properties set through it are part of the
    // record added below.
    auto* reset = resetStep.getDynamicObject();
    reset->setProperty ("button_before", buttonBefore);
    reset->setProperty ("button_on_original", buttonOnOriginal);
    reset->setProperty ("button_after", ruler != nullptr && ruler->isResetSectionsShown());
    reset->setProperty ("card_before", cardBefore);
    reset->setProperty ("card_after", shelfState.shownVersion);
    steps.add (resetStep);

    steps.add (guardDragRecord ("new song", boundary, bars));
    // The old song is forgotten before the screen is filled, so the fill cannot start from it.
    // This step comes last because the earlier ones need that song's plan.
    forgetLastSong();
    fillArrangeScreen (false);
    steps.add (guardStepRecord ("new song", false, false));
    return steps;
}

// Needs a main view, which the caller has checked. The ruler's button and the side dock's control
// are recorded side by side, so the report shows whether they agree for the card on screen.
juce::var KestrovaWindow::cardSaveState() const
{
    auto* state = new Object();
    auto& arrange = mainView->arrangeView();
    state->setProperty ("ruler_button", arrange.ruler.isSaveAsTemplateShown());
    state->setProperty ("plus_enabled", arrange.sideDock.controls.saveAsTemplate.isEnabled());
    state->setProperty ("reason", arrange.sideDock.controls.getSaveAsTemplateNote());
    return juce::var (state);
}

// Saves a card as a template twice: first the asked card on its own template (the a_ entries),
// then an ordinary card built on a template added for the purpose (the b_ entries). The added rows
// are gathered in storedRows and removed at the end, so a new early return in between would leave
// them in the library.
juce::var KestrovaWindow::applyReportSaveCard (int card)
{
    auto* result = new Object();
    const juce::var object (result);
    if (mainView == nullptr || database == nullptr || ! database->isOpen())
    {
        result->setProperty ("reason", "no library (needs --track-cache)");
        return object;
    }
    auto& arrange = mainView->arrangeView();
    auto& overlay = mainView->saveTemplateOverlay();
    KesTemplateStore store (*database);
    juce::Array<std::int64_t> storedRows;
    // Returns a copy of the first entry with this name, as the list it searches is gone when the
    // call ends.
    const auto findStored = [&] (const juce::String& name) -> std::optional<KesTemplateStore::Entry>
    {
        for (auto& entry : store.all())
            if (juce::String::fromUTF8 (entry.tmpl.name.c_str()) == name)
                return entry;
        return std::nullopt;
    };
    // The same path as a user's save: ask, name, press the button. The row is noted for removal
    // only if it is found in the store.
    const auto saveNamed = [&] (const juce::String& name)
    {
        if (arrange.onSaveAsTemplate != nullptr)
            arrange.onSaveAsTemplate();
        overlay.setTemplateName (name);
        pressForReport (overlay.saveButton());
        auto stored = findStored (name);
        if (stored)
            storedRows.add (stored->row);
        return stored;
    };

    showVersion (0);
    // The original, the first loop development and the card to save are shown in turn, each
    // recorded while it is on screen. state_loop is absent when the shelf has no loop development.
    result->setProperty ("state_original", cardSaveState());
    for (std::size_t i = 0; i < shelfState.versions.size(); ++i)
    {
        if (shelfState.versions[i].loopDevelopment)
        {
            showVersion (static_cast<int> (i) + 1);
            result->setProperty ("state_loop", cardSaveState());
            break;
        }
    }
    // A number outside the shelf falls back to card 1, so 9 on a shelf of five saves card 1. With
    // an empty shelf this is still 1, and the check below then skips both saves.
    const int saved = card >= 1 && card <= static_cast<int> (shelfState.versions.size()) ? card : 1;
    showVersion (saved);
    result->setProperty ("state_card", cardSaveState());

    if (saved <= static_cast<int> (shelfState.versions.size()))
    {
        // A reference into the shelf, so it must not be used once the shelf may have been rebuilt.
        // Its last use comes before the first save. The resolved template is a copy and is used
        // again further down.
        const auto& shown = shelfState.versions[static_cast<std::size_t> (saved - 1)];
        const auto tmpl = resolveTemplate (shown.templateId);
        std::vector<std::int32_t> cardLengths, templateLengths;
        for (const auto& section : shown.arrangement.planSections)
            cardLengths.push_back (section.to - section.from + 1);
        for (const auto& section : tmpl.sections)
            templateLengths.push_back (section.bars);
        result->setProperty ("a_card", saved);
        result->setProperty ("a_card_hand_plan", shown.arrangement.handPlanUse != kestro::proposal::HandPlanUse::none);
        result->setProperty ("a_card_lengths", joined (cardLengths));
        result->setProperty ("a_card_end_bar", shown.arrangement.endBar);
        result->setProperty ("a_template_lengths", joined (templateLengths));

        if (arrange.onSaveAsTemplate != nullptr)
            arrange.onSaveAsTemplate();
        result->setProperty ("a_overlay_open", overlay.isOpen());
        result->setProperty ("a_source_line", overlay.sourceLine());
        // The suggestion must be read before the next name is set, which overwrites it.
        result->setProperty ("a_suggested_name", overlay.templateName());
        result->setProperty ("a_pending_card", saveTemplateSource == 2);
        overlay.setTemplateName ("Report Card A");
        pressForReport (overlay.saveButton());
        const auto a = findStored ("Report Card A");
        if (a)
            storedRows.add (a->row);
        result->setProperty ("a_stored", a && a->row > 0);
        std::vector<std::int32_t> storedLengths;
        int storedTotal = 0;
        // Starts as true only when a template was stored with as many sections as the card's
        // template. That also keeps the index into tmpl.sections within range in the loop below.
        bool fromTemplate = a.has_value() && a->tmpl.sections.size() == tmpl.sections.size();
        if (a)
        {
            for (std::size_t i = 0; i < a->tmpl.sections.size(); ++i)
            {
                const auto& section = a->tmpl.sections[i];
                storedLengths.push_back (section.bars);
                storedTotal += section.bars;
                if (fromTemplate)
                {
                    const auto& own = tmpl.sections[i];
                    // One section that differs settles it, as the check is skipped from then on.
                    // Lengths are left out of the comparison, because the card's own may rightly
                    // differ from the template's. Energies may differ by rounding.
                    fromTemplate = section.name == own.name && std::abs (section.energy - own.energy) <= 1e-9 && section.shape == own.shape;
                }
            }
        }
        result->setProperty ("a_stored_lengths", joined (storedLengths));
        result->setProperty ("a_stored_bars_total", storedTotal);
        result->setProperty ("a_stored_names_energy_shape_from_template", fromTemplate);
        result->setProperty ("a_stored_energy_measured", a && a->energyMeasured);
        result->setProperty ("a_result_shown", overlay.isShowingResult());
        pressForReport (overlay.closeButton());
        result->setProperty ("a_pending_after_close", saveTemplateSource != 2);

        const auto baseRow = store.add ("Report Base Measured", tmpl, {}, {}, true, KesCoreBridge::vocabularyKey (vocabulary));
        if (baseRow > 0)
            storedRows.add (baseRow);
        // The menu is rebuilt first, so that the row just added can be found by its id.
        rebuildTemplateMenu();
        templateChosenByHand = true;
        chooseTemplate (menuIndexForId ("user:" + juce::String (baseRow)));
        // Looked up again after the template was chosen, as the shelf may hold other cards by now.
        // With no ordinary card this is 0: the original is shown and b_card_template stays empty.
        const int first = firstOrdinaryCard (shelfState.versions);
        showVersion (first);
        result->setProperty ("b_base_row", static_cast<juce::int64> (baseRow));
        result->setProperty ("b_card_template", first >= 1 ? shelfState.versions[static_cast<std::size_t> (first - 1)].templateId : juce::String());
        const auto b = saveNamed ("Report Card B");
        result->setProperty ("b_stored", b && b->row > 0);
        result->setProperty ("b_stored_energy_measured", b && b->energyMeasured);
        pressForReport (overlay.closeButton());
    }

    // Removal waits until everything has been read back. The menu is rebuilt afterwards, so it no
    // longer offers the removed templates.
    for (const auto row : storedRows)
        if (row > 0)
            (void) store.remove (row);
    rebuildTemplateMenu();
    return object;
}
