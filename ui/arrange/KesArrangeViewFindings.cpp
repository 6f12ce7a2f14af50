// The arrange view's findings: markers on the ruler, the rail, the finding bar's rows, selection
// order, set-aside railFlags and the marked range.
#include "ui/arrange/KesArrangeView.h"

#include <algorithm>
#include <numeric>

// Rebuilds the ruler's whole marker list on each call. The fourth marker value is the index into
// findings, so it can be matched with selectedFinding, which is passed alongside. With the
// timeline flags off the ruler gets an empty list.
void KesArrangeView::pushFindingMarkers()
{
    std::vector<KesSectionRuler::FindingMarker> markers;
    if (findingFlagsOnTimeline)
        for (std::size_t i = 0; i < findings.size(); ++i)
            markers.push_back ({ findings[i].headline, findings[i].firstBar, findings[i].endBar, static_cast<int> (i), findings[i].level });
    ruler.setFindingMarkers (std::move (markers), selectedFinding);
}

// Swaps in a new list and drops all earlier set-aside marks. The selection is kept as a plain
// index, so selectFinding has to test it against the new list.
void KesArrangeView::setFindings (std::vector<Finding> next)
{
    findings = std::move (next);
    std::vector<KesFindingRail::Finding> railFlags;
    for (const auto& f : findings)
        railFlags.push_back ({ f.title, f.firstBar, f.endBar, f.level });
    rail.setFindings (std::move (railFlags));
    // Must match findings in size before selectFinding runs, because refreshFindingBar reads
    // hiddenFindings at every finding's index.
    hiddenFindings.assign (findings.size(), false);
    rail.setIgnoredFlags (hiddenFindings);
    pushFindingMarkers();
    selectFinding (selectedFinding);
}

// Accepts any index; -1 or one past the end means no selection. It does not call onFindingChosen,
// so code can select without reporting a user's choice.
void KesArrangeView::selectFinding (int index)
{
    selectedFinding = index;
    rail.setSelectedIndex (index, juce::dontSendNotification);
    pushFindingMarkers();
    refreshFindingBar();
    const bool valid = index >= 0 && static_cast<std::size_t> (index) < findings.size();
    // A finding that covers the whole piece gets no marked range. With totalBars 64, bars 1 to 65
    // span 64 and give { 0, 0 }, while bars 9 to 17 span 8 and are marked.
    if (valid && findings[static_cast<std::size_t> (index)].endBar - findings[static_cast<std::size_t> (index)].firstBar < totalBars)
        markedRange = { findings[static_cast<std::size_t> (index)].firstBar, findings[static_cast<std::size_t> (index)].endBar };
    else
        markedRange = { 0, 0 };
    energy.setMarkedRange (markedRange.first, markedRange.second);
    ruler.setMarkedRange (markedRange.first, markedRange.second);
    trackArea.setMarkedRange (markedRange.first, markedRange.second);
    // Comes after refreshFindingBar because the layout asks the finding bar for its wanted height.
    resized();
}

void KesArrangeView::refreshFindingBar()
{
    std::vector<KesFindingList::Entry> entries;
    int attention = 0;
    for (std::size_t i = 0; i < findings.size(); ++i)
    {
        const auto& f = findings[i];
        auto bars = f.barsText (totalBars);
        if (bars.isEmpty())
            bars = juce::translate ("whole piece");
        entries.push_back ({ f.headline, bars, f.level, hiddenFindings[i] });
        // Counts level 0 findings whether or not they are set aside.
        attention += f.level == 0 ? 1 : 0;
    }
    const bool valid = selectedFinding >= 0 && static_cast<std::size_t> (selectedFinding) < findings.size();
    findingBar.setEntries (std::move (entries), valid ? selectedFinding : -1, attention, valid ? findings[static_cast<std::size_t> (selectedFinding)].text : juce::String());
    findingBar.setVisible (loaded && ! findings.empty());
}

// Returns indices into findings, ordered by first bar. The stable sort keeps list order for ties:
// first bars 9, 1, 9 give 1, 0, 2.
std::vector<int> KesArrangeView::leftToRight() const
{
    std::vector<int> order (findings.size());
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(), [this] (int a, int b)
                      { return findings[static_cast<std::size_t> (a)].firstBar < findings[static_cast<std::size_t> (b)].firstBar; });
    return order;
}

void KesArrangeView::selectNextFinding()
{
    if (findings.empty())
        return;
    const auto order = leftToRight();
    const auto n = static_cast<int> (order.size());
    const auto at = std::find (order.begin(), order.end(), selectedFinding);
    // Without a current selection, -1 makes the first step land on position 0.
    const int start = at == order.end() ? -1 : static_cast<int> (at - order.begin());
    for (int step = 1; step <= n; ++step)
    {
        // Wraps past the end: with n = 3 and start 2, step 1 gives position 0. The last step comes
        // back to the start, so a lone open finding selects itself again.
        const int candidate = order[static_cast<std::size_t> (((start + step) % n + n) % n)];
        if (! hiddenFindings[static_cast<std::size_t> (candidate)])
        {
            selectFinding (candidate);
            return;
        }
    }
    selectFinding (-1);
}

void KesArrangeView::selectPreviousFinding()
{
    if (findings.empty())
        return;
    const auto order = leftToRight();
    const auto n = static_cast<int> (order.size());
    const auto at = std::find (order.begin(), order.end(), selectedFinding);
    // Both no selection and the first position start from n, so the first step back lands on n -
    // 1, the rightmost finding.
    const int start = (at == order.end() || at == order.begin()) ? n : static_cast<int> (at - order.begin());
    for (int step = 1; step <= n; ++step)
    {
        const int candidate = order[static_cast<std::size_t> (((start - step) % n + n) % n)];
        if (! hiddenFindings[static_cast<std::size_t> (candidate)])
        {
            selectFinding (candidate);
            return;
        }
    }
    selectFinding (-1);
}

void KesArrangeView::chooseFindingRow (int index)
{
    if (index < 0 || static_cast<std::size_t> (index) >= findings.size())
        return;
    // The callback runs before the selection changes, so selectedFinding still holds the earlier
    // index during it.
    if (onFindingChosen)
        onFindingChosen (index);
    selectFinding (index);
}

// Takes the leftmost level 0 finding, set aside or not. Without one, nothing is selected or
// reported.
void KesArrangeView::chooseFirstAttentionFinding()
{
    for (const int i : leftToRight())
        if (findings[static_cast<std::size_t> (i)].level == 0)
        {
            if (onFindingChosen)
                onFindingChosen (i);
            selectFinding (i);
            return;
        }
}

void KesArrangeView::playFindingBars (int index)
{
    if (index < 0 || static_cast<std::size_t> (index) >= findings.size() || ! onPlayRange)
        return;
    const auto& f = findings[static_cast<std::size_t> (index)];
    // Starts two bars early and plays at least eight bars, within the piece. With totalBars 64, a
    // finding at 20 to 22 plays 18 to 26; one at 63 to 65 plays 61 to 65, cut short by the end.
    const int from = std::max (1, f.firstBar - 2);
    const int to = std::min (totalBars + 1, std::max (from + 8, f.endBar));
    onPlayRange (from, to);
}

void KesArrangeView::toggleFindingDone (int index)
{
    if (index < 0 || static_cast<std::size_t> (index) >= findings.size())
        return;
    if (hiddenFindings[static_cast<std::size_t> (index)])
    {
        if (onFindingReopened)
            onFindingReopened (index);
        setFindingIgnored (index, false);
        return;
    }
    if (onFindingSetAside)
        onFindingSetAside (index);
    // The flag is set before the selection moves on, since selectNextFinding skips flagged
    // findings and would otherwise consider this one still open.
    setFindingIgnored (index, true);
    if (index == selectedFinding)
    {
        if (std::find (hiddenFindings.begin(), hiddenFindings.end(), false) != hiddenFindings.end())
            selectNextFinding();
        else
            selectFinding (-1);
    }
}

// Changes the flag without calling onFindingSetAside or onFindingReopened; toggleFindingDone does
// that reporting itself.
void KesArrangeView::setFindingIgnored (int index, bool ignored)
{
    if (index < 0 || static_cast<std::size_t> (index) >= findings.size())
        return;
    hiddenFindings[static_cast<std::size_t> (index)] = ignored;
    rail.setIgnoredFlags (hiddenFindings);
    refreshFindingBar();
}

bool KesArrangeView::isFindingIgnored (int index) const
{
    return index >= 0 && static_cast<std::size_t> (index) < hiddenFindings.size() && hiddenFindings[static_cast<std::size_t> (index)];
}

int KesArrangeView::getIgnoredCount() const
{
    return static_cast<int> (std::count (hiddenFindings.begin(), hiddenFindings.end(), true));
}

void KesArrangeView::setFindingFlagsOnTimeline (bool on)
{
    // An unchanged value skips the marker rebuild and the layout pass.
    if (on == findingFlagsOnTimeline)
        return;
    findingFlagsOnTimeline = on;
    pushFindingMarkers();
    resized();
}
