// The report's self-checks: four families, each switched on by its environment variable, that drive
// the arrange view's callbacks as a user's clicks would and record a named pass or fail per rule.
// Every family starts with its fixture and its wiring; the rows after them need the main view's
// callbacks, so until the main view joins the window the families end after those first rows.
#include "window/KestrovaWindow.h"

namespace
{
juce::var checkResult (const char* name, bool passed)
{
    auto* item = new juce::DynamicObject();
    item->setProperty ("name", juce::String (juce::CharPointer_UTF8 (name)));
    item->setProperty ("passed", passed);
    return juce::var (item);
}

juce::String switchOf (const char* variable)
{
    return juce::SystemStats::getEnvironmentVariable (variable, {});
}
} // namespace

const KesArrangeView* KestrovaWindow::arrangeViewForChecks() const
{
    // The arrange view whose callbacks the checks call belongs to the main view, not held yet.
    return nullptr;
}

bool KestrovaWindow::checkFixtureHasShelf() const
{
    return ! versions.empty() && isComplete (analysis);
}

void KestrovaWindow::appendLengthEditCheck (juce::DynamicObject& report)
{
    if (switchOf ("KESTRO_CHECK_LENGTH_EDIT").isEmpty())
        return;
    juce::Array<juce::var> results;
    const bool fixture = checkFixtureHasShelf();
    results.add (checkResult ("fixture has a built shelf", fixture));
    if (fixture)
    {
        const auto* view = arrangeViewForChecks();
        results.add (checkResult ("target callback is wired", view != nullptr && view->onTargetBarsChanged != nullptr));
    }
    report.setProperty ("length_edit_checks", results);
}

void KestrovaWindow::appendDiceCheck (juce::DynamicObject& report)
{
    if (switchOf ("KESTRO_CHECK_DICE").isEmpty())
        return;
    juce::Array<juce::var> results;
    results.add (checkResult ("fixture has a built shelf", checkFixtureHasShelf()));
    const auto* view = arrangeViewForChecks();
    results.add (checkResult ("both dice callbacks are wired", view != nullptr && view->onSimilar != nullptr && view->onWild != nullptr));
    report.setProperty ("dice_checks", results);
}

void KestrovaWindow::appendDeleteCheck (juce::DynamicObject& report)
{
    if (switchOf ("KESTRO_CHECK_DELETE").isEmpty())
        return;
    juce::Array<juce::var> results;
    results.add (checkResult ("fixture has a shelf of at least three cards", versions.size() >= 3 && isComplete (analysis)));
    const auto* view = arrangeViewForChecks();
    results.add (checkResult ("delete and start-over callbacks are wired",
                              view != nullptr && view->onDeleteVersion != nullptr && view->onStartOver != nullptr));
    report.setProperty ("delete_checks", results);
}

void KestrovaWindow::appendShelfChecks (juce::DynamicObject& report)
{
    appendDiceCheck (report);
    appendDeleteCheck (report);
}

void KestrovaWindow::appendAllFxCheck (juce::DynamicObject& report)
{
    if (switchOf ("KESTRO_CHECK_ALLFX").isEmpty())
        return;
    juce::Array<juce::var> results;
    results.add (checkResult ("fixture has a built shelf", checkFixtureHasShelf()));
    const auto* view = arrangeViewForChecks();
    results.add (checkResult ("the all-transition-fx callback is wired", view != nullptr && view->onAllTransitionFxChanged != nullptr));
    report.setProperty ("allfx_checks", results);
}
