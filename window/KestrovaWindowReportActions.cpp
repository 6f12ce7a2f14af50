// The report's scripted actions that act on the arrange screen's rows, ruler and template overlays:
// the gesture override, the boundary drag, the template editor's close and the save of the sections
// as a template. Until the main view joins the window, each one records that its view is missing
// instead of acting, and the parts that need no view (reading the option, the card and boundary
// checks, the shelf snapshot) run as they will then.
#include "window/KestrovaWindow.h"

#include "window/KesReportOptions.h"

namespace
{
using Object = juce::DynamicObject;

juce::String planUseWord (kestro::proposal::HandPlanUse use)
{
    switch (use)
    {
        case kestro::proposal::HandPlanUse::none: return "none";
        case kestro::proposal::HandPlanUse::exact: return "exact";
        case kestro::proposal::HandPlanUse::stretched: return "stretched";
        case kestro::proposal::HandPlanUse::wrongCount: return "wrong_count";
        case kestro::proposal::HandPlanUse::tooShort: return "too_short";
        case kestro::proposal::HandPlanUse::tooLong: return "too_long";
    }
    return "unknown";
}

juce::String depthWord (int depth)
{
    return kestro::proposal::breakdownDepthWord (static_cast<kestro::proposal::BreakdownDepth> (depth));
}
} // namespace

juce::String KestrovaWindow::touchedBadgesFromView() const
{
    // The badges live on the track rows of the main view; without it there are none to read.
    return {};
}

juce::String KestrovaWindow::touchedKindsFromView() const
{
    return {};
}

juce::String KestrovaWindow::touchedMutedFromView() const
{
    return {};
}

bool KestrovaWindow::applyReportGestureOverride()
{
    if (gestureOverrideText.isEmpty())
        return false;
    // The override goes through the track area's callbacks and its display order; both belong to the
    // main view, which this window does not hold yet.
    juce::Logger::writeToLog ("Report | ignored | --gesture-override " + gestureOverrideText + " | the track rows it acts on are not built yet");
    return false;
}

juce::var KestrovaWindow::shelfSnapshotForReport() const
{
    juce::Array<juce::var> cards;
    for (const auto& card : versions)
    {
        auto* item = new Object();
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
        cards.add (juce::var (item));
    }
    return cards;
}

juce::var KestrovaWindow::applyReportBoundaryDrag()
{
    auto* result = new Object();
    const juce::var object (result);
    result->setProperty ("key", dragBoundary);
    result->setProperty ("applied", false);

    const auto drag = KesReportOptions::boundaryDrag (dragBoundary);
    if (! drag)
    {
        result->setProperty ("reason", "unreadable");
        juce::Logger::writeToLog ("Report | ignored | --drag-boundary " + dragBoundary + " is not <boundary>:<bars>[@<card>], for example 3:+8@4");
        return object;
    }
    if (drag->card < 1 || drag->card > static_cast<int> (versions.size()))
    {
        result->setProperty ("reason", "no such card");
        return object;
    }

    showVersion (0);
    showVersion (drag->card);
    const auto* proposal = shownProposal();
    const int sections = proposal != nullptr ? static_cast<int> (proposal->planSections.size()) : 0;
    if (drag->boundary <= 0 || drag->boundary >= sections)
    {
        result->setProperty ("reason", "boundary outside the plan of the card");
        return object;
    }

    const int oldStart = proposal->planSections[static_cast<std::size_t> (drag->boundary)].from;
    const auto& card = versions[static_cast<std::size_t> (shownVersion - 1)];
    result->setProperty ("boundary", drag->boundary);
    result->setProperty ("old_start", oldStart);
    // Both parts fit an int, their sum may not.
    result->setProperty ("new_start", static_cast<juce::int64> (oldStart) + drag->bars);
    result->setProperty ("before", shelfSnapshotForReport());
    result->setProperty ("selected_before", shownVersion);
    result->setProperty ("selected_seed_before", static_cast<juce::int64> (card.seed));
    result->setProperty ("selected_target_before", card.targetBars);
    result->setProperty ("selected_depth_before", depthWord (card.depth));
    // The drag is a finished drag on the section ruler, which belongs to the main view.
    result->setProperty ("reason", "ruler has no callback");
    return object;
}

juce::var KestrovaWindow::applyReportTemplateEditorClosed()
{
    // The template manager window and its close callback come with the main view.
    auto* step = new Object();
    step->setProperty ("reason", "no close callback");
    juce::Array<juce::var> steps;
    steps.add (juce::var (step));
    return steps;
}

juce::var KestrovaWindow::applyReportSaveTemplate()
{
    // The section editor and its save overlay come with the main view: nothing to script yet.
    return juce::var (new Object());
}
