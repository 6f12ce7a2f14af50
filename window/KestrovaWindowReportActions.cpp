// The report's scripted actions that act on the arrange screen's rows, ruler and template overlays:
// the gesture override, the boundary drag (with the follow-up its key may ask for), the template
// editor's close and the save of the sections as a template. Each goes through the view's own
// callbacks, as the user's gesture on it would; in a run without the main view (or with a callback
// the window has not set) it records what is missing.
#include "window/KestrovaWindow.h"

#include "window/KesReportOptions.h"

#include <limits>

namespace
{
using Object = juce::DynamicObject;
constexpr int kReportDecimals = 15; // as the report file itself is written

// The switch has no default, so a compiler that checks enum switches can point out an enumerator
// added later without a word here.
juce::String planUseWord (kestro::proposal::HandPlanUse use)
{
    switch (use)
    {
        case kestro::proposal::HandPlanUse::none:
            return "none";
        case kestro::proposal::HandPlanUse::exact:
            return "exact";
        case kestro::proposal::HandPlanUse::stretched:
            return "stretched";
        case kestro::proposal::HandPlanUse::wrongCount:
            return "wrong_count";
        case kestro::proposal::HandPlanUse::tooShort:
            return "too_short";
        case kestro::proposal::HandPlanUse::tooLong:
            return "too_long";
    }
    // Reached only when the value matches none of the cases above.
    return "unknown";
}

// Takes a plain int because the cards keep their depth as one. The cast does not check the range,
// so the caller has to pass a value that BreakdownDepth knows.
juce::String depthWord (int depth)
{
    return kestro::proposal::breakdownDepthWord (static_cast<kestro::proposal::BreakdownDepth> (depth));
}

// One entry per track row of the view, in row order, joined by commas; empty without the main view.
template <typename Entry>
juce::String perTrackRow (KesMainView* view, Entry&& entryOf)
{
    // A run without the main view gives an empty string, which the callers pass on as it is.
    if (view == nullptr)
        return {};
    const auto& area = view->arrangeView().trackArea;
    juce::StringArray rows;
    for (int row = 0; row < area.trackCount(); ++row)
        rows.add (entryOf (area, row));
    // An entry that is empty still keeps its place between the commas, so the position in the list
    // remains the row number. Three rows with nothing to tell would give ",,".
    return rows.joinIntoString (",");
}
} // namespace

juce::String KestrovaWindow::touchedBadgesFromView() const
{
    return perTrackRow (mainView.get(), [] (const KesTrackArea& area, int row)
                        {
        const auto badge = area.touchedBadge (row);
        // The dash keeps a single row without a badge apart from a run without the view: the first
        // gives "-", the second an empty string.
        return badge.isEmpty() ? juce::String ("-") : badge; });
}

juce::String KestrovaWindow::touchedKindsFromView() const
{
    return perTrackRow (mainView.get(), [] (const KesTrackArea& area, int row)
                        { return area.touchedKinds (row); });
}

juce::String KestrovaWindow::touchedMutedFromView() const
{
    return perTrackRow (mainView.get(), [] (const KesTrackArea& area, int row)
                        { return juce::String (area.touchedBadgeMuted (row) ? "muted" : "-"); });
}

// Finds the row by its override key, sorts the rows if asked, then calls the track area's callback
// with the position at which that row is now shown. Returns true only when a callback was really
// called. Without an override text or a main view it returns false and logs nothing.
bool KestrovaWindow::applyReportGestureOverride()
{
    if (reportRun.gestureOverrideText.isEmpty() || mainView == nullptr)
        return false;
    const auto wanted = KesReportOptions::gestureOverride (reportRun.gestureOverrideText);
    auto& arrange = mainView->arrangeView();

    // This is the row's number among the used tracks, before any sorting. It stays -1 when no key
    // matches, and the display search below is then skipped.
    int row = -1;
    const int usedRows = static_cast<int> (kestro::usedTrackIndices (decoded.tracks).size());
    for (int j = 0; j < usedRows; ++j)
        if (overrideKeyForRow (j) == wanted.track)
            row = j;
    // The sort has to come before the display order is read, as the position passed on is the one
    // the user would see. Any word other than "role" sorts by name. The sort stays in force even
    // if the override is ignored further down.
    if (wanted.sort.isNotEmpty())
        arrange.setTrackSort (wanted.sort == "role" ? KesTrackSort::byRole : KesTrackSort::byName);

    // The callbacks expect the shown position and not the track row. With a display order of 2, 0,
    // 1 and row 0, shownAt becomes 1.
    int shownAt = -1;
    const auto& order = arrange.getDisplayOrder();
    for (std::size_t i = 0; i < order.size() && row >= 0; ++i)
    {
        if (order[i] == row)
        {
            shownAt = static_cast<int> (i);
            break;
        }
    }

    // The calls a row's sweep handle and its badge make: (row, drop bar, peak, depth) and (row, kind key, track, on).
    // The track area passes them on to the arrange view's callbacks, which the window sets.
    auto& area = arrange.trackArea;
    // Both links of the chain are checked, the track area's callback and the arrange view's, and
    // only for the kind of gesture asked for. A given peak means a sweep edit, otherwise it is an
    // effect toggle.
    const bool callable = shownAt >= 0
                          && (wanted.peakGiven ? area.onSweepEdited != nullptr && arrange.onSweepEdited != nullptr
                                               : area.onEffectToggled != nullptr && arrange.onEffectToggled != nullptr);
    if (! callable)
    {
        juce::Logger::writeToLog ("Report | ignored | --gesture-override " + reportRun.gestureOverrideText + " | no row with this key");
        return false;
    }
    if (wanted.peakGiven)
        area.onSweepEdited (shownAt, wanted.drop, wanted.peak, wanted.depth);
    else
        area.onEffectToggled (shownAt, wanted.kind, wanted.track, wanted.on);
    juce::Logger::writeToLog ("Report | gesture override | track " + juce::String (row) + " shown in row " + juce::String (shownAt) + " | "
                              + reportRun.gestureOverrideText);
    return true;
}

// Lists each card of the shelf with its settings and the outcome of its plan. The boundary drag
// also compares two of these snapshots as text, so a property added here takes part in that
// comparison and must not change by itself between two calls.
juce::var KestrovaWindow::shelfSnapshotForReport() const
{
    juce::Array<juce::var> cards;
    for (const auto& card : shelfState.versions)
    {
        auto* item = new Object();
        // Starts and names are filled in the same loop, so the n-th start belongs to the n-th
        // name. A comma inside a name would not be told apart from the separator.
        juce::StringArray starts, names;
        for (const auto& section : card.arrangement.planSections)
        {
            starts.add (juce::String (section.from));
            names.add (juce::String::fromUTF8 (section.name.c_str()));
        }
        item->setProperty ("label", card.label);
        item->setProperty ("seed", static_cast<double> (card.seed));
        item->setProperty ("depth", depthWord (card.depth));
        item->setProperty ("target_bars", card.targetBars);
        item->setProperty ("end_bar", card.arrangement.endBar);
        item->setProperty ("loop_voicing", card.loopDevelopment);
        item->setProperty ("identity_withheld", card.identityWithheld);
        item->setProperty ("hand_plan_use", planUseWord (card.arrangement.handPlanUse));
        item->setProperty ("section_starts", starts.joinIntoString (","));
        item->setProperty ("section_names", names.joinIntoString (","));
        // The var takes shared ownership of the object, so nothing here has to delete it.
        cards.add (juce::var (item));
    }
    return cards;
}

// Plays a boundary drag on one card: first with an outdated plan id, which should change nothing,
// then with the current one. What was recorded up to an early return stays in the result, with a
// reason beside it. The card is left shown, and so is the changed plan.
juce::var KestrovaWindow::applyReportBoundaryDrag()
{
    auto* result = new Object();
    // The var holds a reference to the object from the start, so each return below hands out the
    // same object and none leaks. The raw pointer serves only to fill it.
    const juce::var object (result);
    result->setProperty ("key", reportRun.dragBoundary);
    // Set to false first, so every early return reports a drag that did not happen. It turns true
    // only after the real call.
    result->setProperty ("applied", false);

    const auto drag = KesReportOptions::boundaryDrag (reportRun.dragBoundary);
    if (! drag)
    {
        result->setProperty ("reason", "unreadable");
        juce::Logger::writeToLog ("Report | ignored | --drag-boundary " + reportRun.dragBoundary + " is not <boundary>:<bars>[@<card>], for example 3:+8@4");
        return object;
    }
    // Cards count from 1 here, as showVersion expects them, while 0 stands for the original. On a
    // shelf of five, 1 to 5 pass.
    if (drag->card < 1 || drag->card > static_cast<int> (shelfState.versions.size()))
    {
        result->setProperty ("reason", "no such card");
        return object;
    }

    auto* ruler = mainView != nullptr ? &mainView->arrangeView().ruler : nullptr;
    // The original is shown only to record whether its boundaries can be edited. The dragged card
    // must be shown last, because shownProposal below reads whatever is on screen.
    showVersion (0);
    result->setProperty ("editable_on_original", ruler != nullptr && ruler->areBoundariesEditable());
    showVersion (drag->card);
    result->setProperty ("editable_on_dragged_card", ruler != nullptr && ruler->areBoundariesEditable());
    const auto* proposal = shownProposal();
    const int sections = proposal != nullptr ? static_cast<int> (proposal->planSections.size()) : 0;
    // Boundary n is the start of section n, counted from 0. Boundary 0 is the start of the first
    // section and cannot be dragged, so a plan of five sections accepts 1 to 4. No shown proposal
    // counts as no sections and ends here too.
    if (drag->boundary <= 0 || drag->boundary >= sections)
    {
        result->setProperty ("reason", "boundary outside the plan of the card");
        return object;
    }

    // Copied out now, because the callbacks below can replace the proposal. The pointer is not
    // used after this line, and the state after the drag is fetched anew.
    const int oldStart = proposal->planSections[static_cast<std::size_t> (drag->boundary)].from;
    // Both parts fit an int, their sum may not; a start past an int is no bar the ruler could report.
    const auto newStartWide = static_cast<juce::int64> (oldStart) + drag->bars;
    // The callback gets the start held within the range of an int, while the report gets the full
    // sum. A section at bar 17 dragged by +8 gives 25 in both.
    const int newStart = static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), newStartWide));
    result->setProperty ("boundary", drag->boundary);
    result->setProperty ("old_start", oldStart);
    result->setProperty ("new_start", newStartWide);
    recordShownCard (*result, "before");

    // The ruler passes a finished drag on to the arrange view's callback, which the window sets.
    const bool wired = ruler != nullptr && ruler->onBoundaryMoved != nullptr && mainView->arrangeView().onSectionBoundaryMoved != nullptr;
    // A request for a plan that is no longer shown must leave everything as it is.
    const int plan = ruler != nullptr ? ruler->planId : 0;
    // The shelf is compared as JSON text, so the comparison covers each recorded property of each
    // card at once, in the given number of decimals.
    const auto snapshotBefore = juce::JSON::toString (shelfSnapshotForReport(), true, kReportDecimals);
    // The id one below the current one plays the outdated request. It has to go first: after the
    // real drag a hand plan would exist anyway, and stale_set_hand_plan would tell nothing.
    if (wired)
        ruler->onBoundaryMoved (plan - 1, drag->boundary, newStart);
    // The three stale entries are written even when nothing is wired. They then only describe an
    // untouched window, and the reason set below tells the two cases apart.
    result->setProperty ("stale_plan_id", plan - 1);
    result->setProperty ("stale_set_hand_plan", ! handPlan.lengths.empty());
    result->setProperty ("stale_left_shelf_alone", juce::JSON::toString (shelfSnapshotForReport(), true, kReportDecimals) == snapshotBefore);

    if (! wired)
    {
        result->setProperty ("reason", "ruler has no callback");
        return object;
    }
    // The id is read again right before the real call, so the request matches the plan the ruler
    // shows at that moment.
    const int planBefore = ruler->planId;
    ruler->onBoundaryMoved (planBefore, drag->boundary, newStart);

    result->setProperty ("applied", true);
    juce::StringArray lengths;
    for (const auto length : handPlan.lengths)
        lengths.add (juce::String (length));
    result->setProperty ("hand_plan", lengths.joinIntoString (","));
    result->setProperty ("plan_id_before", planBefore);
    result->setProperty ("plan_id_after", ruler->planId);
    recordShownCard (*result, "after");
    const auto* after = shownProposal();
    result->setProperty ("plays_proposal_after", after != nullptr);
    const auto& curve = mainView->arrangeView().energy.getTemplateCurve();
    juce::StringArray jumps;
    // Bars count from 1, so a change between entries i - 1 and i is reported as bar i + 1. A curve
    // of 0.2, 0.2, 0.8 gives the single jump 3. A curve with fewer than two bars gives none.
    for (std::size_t i = 1; i < curve.size(); ++i)
        if (curve[i] != curve[i - 1])
            jumps.add (juce::String (static_cast<int> (i) + 1));
    result->setProperty ("template_curve_jumps", jumps.joinIntoString (","));
    result->setProperty ("template_curve_bars", static_cast<int> (curve.size()));
    // The drop bars come from the gestures of the proposal shown after the drag. Without one the
    // property is left out rather than written as empty, and plays_proposal_after tells why.
    if (after != nullptr)
    {
        juce::StringArray drops;
        for (const auto& level : gesturesFor (*after).rollLevels)
            drops.add (juce::String (level.dropBar));
        result->setProperty ("roll_drop_bars", drops.joinIntoString (","));
    }
    return object;
}

void KestrovaWindow::appendBoundaryDragFollowUp (juce::DynamicObject& report)
{
    // The follow-up the key's ending asks for runs last, once every other step has read the window:
    // the guard and the card save change settings and the shelf.
    auto* dragObject = report.getProperty ("boundary_drag").getDynamicObject();
    // The key is parsed once more because the drag's result does not carry its ending. The object
    // found in the report is shared and not a copy, so the properties set below appear in the
    // report itself. Only a drag that was applied gets a follow-up.
    const auto drag = KesReportOptions::boundaryDrag (reportRun.dragBoundary);
    if (dragObject == nullptr || ! drag || ! static_cast<bool> (dragObject->getProperty ("applied")))
        return;
    if (drag->ending == KesReportOptions::BoundaryDrag::Ending::guard)
        dragObject->setProperty ("guard", applyReportHandPlanGuard (drag->boundary, drag->bars));
    else if (drag->ending == KesReportOptions::BoundaryDrag::Ending::save)
        dragObject->setProperty ("save_card", applyReportSaveCard (drag->card));
}

// Writes the shelf under the given word and the selection under names that end in it, such as
// selected_seed_before and selected_seed_after. With no card shown, the target is the window's
// own, the seed is 0 and the depth word is that of depth 0.
void KestrovaWindow::recordShownCard (juce::DynamicObject& into, const juce::String& when) const
{
    into.setProperty (when, shelfSnapshotForReport());
    const auto* card = shownShelfCard();
    into.setProperty ("selected_" + when, shelfState.shownVersion);
    into.setProperty ("selected_seed_" + when, static_cast<juce::int64> (card != nullptr ? card->seed : 0));
    into.setProperty ("selected_target_" + when, card != nullptr ? card->targetBars : targetBars);
    into.setProperty ("selected_depth_" + when, depthWord (card != nullptr ? card->depth : 0));
}

// Plays a list of editor closings, for example "shelf,again,other", and records the shelf's build
// count, the selection and the marked templates around each one. The steps build on each other, as
// the marks and the shelf carry over from one to the next.
juce::var KestrovaWindow::applyReportTemplateEditorClosed()
{
    juce::Array<juce::var> steps;
    if (mainView == nullptr || mainView->templateWindow().onClosed == nullptr || mainView->onTemplateWindowClosed == nullptr)
    {
        auto* step = new Object();
        step->setProperty ("reason", "no close callback");
        steps.add (juce::var (step));
        return steps;
    }
    // The tokens are not trimmed, so a blank after a comma makes the step unknown.
    for (const auto& text : juce::StringArray::fromTokens (reportRun.editorClosed, ",", ""))
    {
        auto* step = new Object();
        // Added before it is filled. The array shares the object, so a step skipped by the
        // continue below still shows up with its reason.
        steps.add (juce::var (step));
        step->setProperty ("step", text);
        // "shelf" marks the template of the shown card as edited, "other" marks an id made up for
        // the report, and "again" marks nothing new and just closes once more. "shelf" without a
        // shown card falls through to the last branch and is reported with a reason.
        if (const auto* shown = shownShelfCard(); text == "shelf" && shown != nullptr)
            editedTemplateIds.add (shown->templateId);
        else if (text == "other")
            editedTemplateIds.add ("user:report-no-such-template");
        else if (text != "again")
        {
            step->setProperty ("reason", "unknown step or no card shown");
            continue;
        }
        step->setProperty ("marked", editedTemplateIds.size());
        step->setProperty ("builds_before", shelfState.shelfBuilds);
        step->setProperty ("selected_before", shelfState.shownVersion);
        // As the template manager's Close button does.
        mainView->templateWindow().onClosed();
        // Read after the callback has returned, so only what it did synchronously is seen. Equal
        // build counts before and after mean that the close rebuilt nothing.
        step->setProperty ("builds_after", shelfState.shelfBuilds);
        step->setProperty ("selected_after", shelfState.shownVersion);
        step->setProperty ("marked_after", editedTemplateIds.size());
        step->setProperty ("notice", mainView->arrangeView().ruler.sectionNoticeText());
    }
    return steps;
}

// A disabled button, or one without an action, is passed over silently. Callers find out by
// reading the state afterwards, such as whether the overlay shows a result.
void KestrovaWindow::pressForReport (juce::Button& button)
{
    // Headless there is no peer to deliver a pointer's press and release, so the button's own click
    // action runs, synchronously, as the release at its centre would make it.
    if (button.isEnabled() && button.onClick != nullptr)
        button.onClick();
}

// Saves the sections through the overlay and reads the stored template back. Without a view or an
// open database it returns an empty object. The template stays in the library afterwards, as
// nothing here removes it.
juce::var KestrovaWindow::applyReportSaveTemplate()
{
    auto* result = new Object();
    const juce::var object (result);
    if (mainView == nullptr || database == nullptr || ! database->isOpen())
        return object;
    auto& editor = mainView->assistantView().getSectionEditor();
    auto& overlay = mainView->saveTemplateOverlay();
    // The latch is forced on for the save, so its earlier value is kept here and put back on both
    // ways out. A new early return below would have to restore it as well.
    const bool latch = editor.isGridConfirmed();
    result->setProperty ("grid_latch_before", latch);
    editor.setGridConfirmed (true);
    askSaveSectionsAsTemplate();
    result->setProperty ("opened", overlay.isOpen());
    if (! overlay.isOpen())
    {
        editor.setGridConfirmed (latch);
        return object;
    }
    const juce::String name ("Report Template");
    overlay.setTemplateName (name);
    overlay.setGenreKey ("pop");
    result->setProperty ("asked_name", name);
    // Read back from the overlay instead of repeating the key, so the report shows what the
    // overlay made of it.
    result->setProperty ("asked_genre", overlay.genreKey());
    pressForReport (overlay.saveButton());
    result->setProperty ("result_shown", overlay.isShowingResult());

    KesTemplateStore store (*database);
    const auto all = store.all();
    // Only the first entry with this name is reported. When there is none, the stored_ properties
    // other than the count are absent, which tells that nothing was saved under the name.
    for (const auto& entry : all)
    {
        if (juce::String::fromUTF8 (entry.tmpl.name.c_str()) != name)
            continue;
        result->setProperty ("stored_name", name);
        result->setProperty ("stored_genre", entry.genre);
        result->setProperty ("stored_sections", static_cast<int> (store.sectionsOf (entry.row).size()));
        break;
    }
    result->setProperty ("stored_count", static_cast<int> (all.size()));
    editor.setGridConfirmed (latch);
    result->setProperty ("grid_latch_after", editor.isGridConfirmed());
    return object;
}
