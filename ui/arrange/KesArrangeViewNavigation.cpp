/*
 * Turns requests to zoom, scroll or change a panel width into bounded values and hands them to the
 * child components. The namespace functions compute a new axis or width without touching the view.
 * Axis changes go through setAxis, which drops repeats, lets applyAxis update the children and
 * then reports. Widths are kept in pairs: the wanted one remembers the request, the applied one is
 * what fits the current view, so a view that grows again can give the wanted width back.
 */
#include "ui/arrange/KesArrangeViewNavigation.h"

#include "ui/arrange/KesArrangeView.h"

#include <cmath>

namespace KesArrangeNavigation
{
namespace
{
constexpr int kMinVisibleBars = 2;

/** First bar that keeps the anchor at its screen fraction when the view changes to newVisible bars. */
double anchoredFirstBar (const KesTimeAxis& axis, int totalBars, int newVisible, double playheadBar)
{
    const double oldVisible = axis.visibleBars;
    const bool playheadShown = axis.firstBar <= playheadBar && playheadBar < axis.firstBar + oldVisible;
    // A playhead outside the window is ignored and the middle is used. With first bar 17 and 16
    // visible, a playhead at 21 has fraction 0.25, so 8 visible bars start at 21 - 2 = 19. With
    // the playhead elsewhere, the anchor is 25 and the start is 21.
    const double anchor = playheadShown ? playheadBar : axis.firstBar + oldVisible * 0.5;
    const double fraction = oldVisible > 0 ? juce::jlimit (0.0, 1.0, (anchor - axis.firstBar) / oldVisible) : 0.0;
    // The start is rounded to a whole bar, so the anchor may shift on screen by up to half a bar.
    const auto f = static_cast<double> (std::llround (anchor - newVisible * fraction));
    if (f <= 0.0)
        return 1.0;
    return std::min (static_cast<double> (std::max (totalBars - newVisible + 1, 1)), f);
}
} // namespace

int boundHeadWidth (int w, int minHead)
{
    return std::max (minHead, std::min (w, kMaxHeadWidth));
}

int clampHeadWidth (int w, int viewWidth, int minHead)
{
    // A width below 1 means the view has no size yet, so the full limit applies. Half of 1280 is
    // 640, so the limit grows without a jump. In a 1000 px view a request for 600 becomes 500.
    const int upper = (viewWidth >= 1 && viewWidth < kWideViewPx) ? viewWidth / 2 : kMaxHeadWidth;
    if (w < minHead)
        return minHead;
    return std::max (minHead, std::min (w, upper));
}

int sideLimit (int viewWidth)
{
    // Half of 714 is 357, just above the dock's minimum, so the limit never falls below that
    // minimum.
    return viewWidth < kNarrowViewPx ? kSideWidth : viewWidth / 2;
}

int clampSideWidth (int w, int viewWidth)
{
    if (w < kSideWidth)
        return kSideWidth;
    return std::min (sideLimit (viewWidth), w);
}

double clampFirstBar (int totalBars, int visibleBars, double firstBar)
{
    if (firstBar < 1.0)
        return 1.0;
    // The last window ends on the final bar: 64 bars with 16 visible allow a first bar up to 49. A
    // piece shorter than the window gives 1.
    return std::min (static_cast<double> (std::max (totalBars - visibleBars + 1, 1)), firstBar);
}

KesTimeAxis viewRange (const KesTimeAxis& axis, int totalBars, int visibleBars, double firstBar)
{
    KesTimeAxis next = axis;
    // Bounded before the first bar, whose upper limit depends on it. The inner max keeps the range
    // valid for pieces of fewer than two bars.
    next.visibleBars = juce::jlimit (kMinVisibleBars, std::max (kMinVisibleBars, totalBars), visibleBars);
    next.firstBar = clampFirstBar (totalBars, next.visibleBars, firstBar);
    return next;
}

std::optional<KesTimeAxis> withVisibleBars (const KesTimeAxis& axis, int totalBars, int visibleBars, double playheadBar)
{
    const int bounded = visibleBars < kMinVisibleBars ? kMinVisibleBars : std::min (std::max (totalBars, kMinVisibleBars), visibleBars);
    if (bounded == axis.visibleBars)
        return std::nullopt;
    KesTimeAxis next = axis;
    next.firstBar = anchoredFirstBar (axis, totalBars, bounded, playheadBar);
    next.visibleBars = bounded;
    return next;
}

KesTimeAxis zoomedIn (const KesTimeAxis& axis, int totalBars, double playheadBar)
{
    // Integer halving: 16 gives 8 and 5 gives 2. The cap matters when the window is longer than
    // the piece: 64 visible over 20 bars gives 20, not 32.
    const int wanted = axis.visibleBars < 4 ? kMinVisibleBars : std::min (std::max (totalBars, kMinVisibleBars), axis.visibleBars / 2);
    if (wanted == axis.visibleBars)
        return axis;
    KesTimeAxis next = axis;
    next.firstBar = anchoredFirstBar (axis, totalBars, wanted, playheadBar);
    next.visibleBars = wanted;
    return next;
}

std::optional<KesTimeAxis> withFirstBar (const KesTimeAxis& axis, int totalBars, double firstBar)
{
    const double target = clampFirstBar (totalBars, axis.visibleBars, firstBar);
    // Compared after clamping, so scrolling further when already at the end counts as no change.
    if (KesTimeAxis::approximatelyEqual (target, axis.firstBar))
        return std::nullopt;
    KesTimeAxis next = axis;
    next.firstBar = target;
    return next;
}

int arrowStep (int visibleBars)
{
    // 16 visible bars give 4, 8 give 2 and 7 give 1.
    return visibleBars / 4 >= 2 ? visibleBars / 4 : 1;
}

juce::String zoomLabel (const KesTimeAxis& axis, int totalBars)
{
    if (axis.visibleBars >= totalBars)
        return juce::translate ("all NUM bars").replace ("NUM", juce::String (totalBars));
    const auto from = static_cast<int> (std::floor (axis.firstBar));
    // Includes bars that are only partly visible. First bar 4.5 with 8 visible reads 4-12; first
    // bar 5 reads 5-12.
    const auto to = static_cast<int> (std::ceil (axis.firstBar + axis.visibleBars)) - 1;
    // A translation has to keep the words FROM and TO, or the numbers have nowhere to go.
    return juce::translate ("bars FROM-TO").replace ("FROM", juce::String (from)).replace ("TO", juce::String (to));
}

PlayheadTexts playheadTexts (double bar, double secondsPerBar)
{
    // Bar 1 is time zero. All parts are cut off, not rounded: bar 33.5 at 1.9 seconds a bar is
    // 61.75 seconds, shown as 1:01.7 and 33.3.
    const double t = (bar - 1.0) * secondsPerBar;
    const auto minutes = static_cast<long long> (t / 60.0);
    const auto seconds = static_cast<long long> (std::fmod (t, 60.0));
    const auto tenths = static_cast<long long> (t * 10.0) % 10;
    const auto whole = static_cast<long long> (bar);
    const auto beat = static_cast<long long> ((bar - static_cast<double> (whole)) * 4.0) + 1;

    PlayheadTexts texts;
    texts.time = juce::String (minutes) + ":" + juce::String (seconds).paddedLeft ('0', 2) + "." + juce::String (tenths);
    texts.bar = juce::String (whole) + "." + juce::String (beat);
    return texts;
}
} // namespace KesArrangeNavigation

int KesArrangeView::clampHeadWidth (int w) const
{
    return KesArrangeNavigation::clampHeadWidth (w, getWidth(), KesTrackRow::minHeadWidth());
}

void KesArrangeView::setHeadWidth (int w)
{
    // Bounded without regard to the view's width, so a request for 600 in a 1000 px view is
    // remembered although 500 is applied, and returns once the view is wide enough.
    headWidthWanted = KesArrangeNavigation::boundHeadWidth (w, KesTrackRow::minHeadWidth());
    applyHeadWidth();
}

void KesArrangeView::applyHeadWidth()
{
    const int applied = clampHeadWidth (headWidthWanted);
    // Also ends the mutual calls with resized(), which is why headWidthApplied is stored before
    // resized() is called below.
    if (applied == headWidthApplied)
        return;
    headWidthApplied = applied;
    energy.headWidth = applied;
    energy.resized();
    energy.repaint();
    ruler.headWidth = applied;
    ruler.resized();
    ruler.repaint();
    rail.headWidth = applied;
    rail.resized();
    rail.repaint();
    trackArea.setHeadWidth (applied);
    headSplitter.currentWidth = applied;
    resized();
}

void KesArrangeView::headWidthFromSplitter (int w, bool finished)
{
    headWidthWanted = KesArrangeNavigation::boundHeadWidth (w, KesTrackRow::minHeadWidth());
    applyHeadWidth();
    // Dragging updates the layout continuously, but the width is reported once, at the end, and as
    // the applied value, not the wanted one.
    if (finished && onHeadWidthChanged)
        onHeadWidthChanged (headWidthApplied);
}

int KesArrangeView::fittingHeadWidth() const
{
    int widest = KesTrackRow::minHeadWidth();
    for (int row = 0; row < trackArea.trackCount(); ++row)
    {
        juce::StringArray words;
        // A badge such as "A + B" becomes the words A and B; trimming comes before dropping
        // empties so that blank pieces go too.
        words.addTokens (trackArea.touchedBadge (row), "+", "");
        words.trim();
        words.removeEmptyStrings();
        widest = std::max (widest, KesTrackRow::headWidthNeededFor (trackArea.trackName (row), static_cast<KestrovaLookAndFeel::Role> (7), words));
    }
    // Not limited by the view's width here; setHeadWidth applies the bounds.
    return widest;
}

int KesArrangeView::clampSideWidth (int w) const
{
    return KesArrangeNavigation::clampSideWidth (w, getWidth());
}

void KesArrangeView::setSideWidth (int w)
{
    // The wanted width has a lower bound only. The view's limit affects just the applied width, so
    // 600 in a 1000 px view is kept and 500 is used.
    sideWidthWanted = std::max (KesArrangeNavigation::kSideWidth, w);
    const int applied = std::min (KesArrangeNavigation::sideLimit (getWidth()), sideWidthWanted);
    if (applied == sideWidthApplied)
        return;
    sideWidthApplied = applied;
    sideSplitter.currentWidth = applied;
    resized();
}

// Recomputes the applied width from the remembered request after the view changes size, leaving
// sideWidthWanted alone and reporting nothing.
void KesArrangeView::applySideWidth()
{
    const int applied = clampSideWidth (sideWidthWanted);
    if (applied == sideWidthApplied)
        return;
    sideWidthApplied = applied;
    sideSplitter.currentWidth = applied;
    resized();
}

void KesArrangeView::sideWidthFromSplitter (int w, bool finished)
{
    sideWidthWanted = std::max (KesArrangeNavigation::kSideWidth, w);
    const int applied = std::min (sideWidthWanted, KesArrangeNavigation::sideLimit (getWidth()));
    if (applied != sideWidthApplied)
    {
        sideWidthApplied = applied;
        sideSplitter.currentWidth = applied;
        resized();
    }
    if (finished && onSideWidthChanged)
        onSideWidthChanged (sideWidthApplied);
}

// Does not call onSideCollapsedChanged, unlike expandSide. The flag is set before resized(), which
// reads it to choose the dock's width.
void KesArrangeView::setSideCollapsed (bool c, bool animate)
{
    if (c == sideCollapsed)
        return;
    sideCollapsed = c;
    sideDock.setCollapsed (c, animate);
    resized();
}

void KesArrangeView::expandSide()
{
    if (! sideCollapsed)
        return;
    sideCollapsed = false;
    sideDock.setCollapsed (false, true);
    resized();
    if (onSideCollapsedChanged)
        onSideCollapsedChanged (false);
}

void KesArrangeView::setAxis (const KesTimeAxis& next)
{
    // Stops an unchanged axis from causing a layout pass and a callback. The children are updated
    // before onAxisChanged runs, so a listener finds them on the new axis.
    if (axis.sameAs (next))
        return;
    axis = next;
    applyAxis();
    if (onAxisChanged)
        onAxisChanged();
}

void KesArrangeView::applyAxis()
{
    energy.setAxis (axis);
    ruler.setAxis (axis);
    delta.setAxis (axis);
    rail.setAxis (axis);
    trackArea.setAxis (axis);
    scrollBar.setRange (totalBars, axis.visibleBars, axis.firstBar);
    updateZoomLabel();
    // Needed because the scroll bar takes up space just when the piece has more bars than are
    // visible, so a zoom can change the viewport's height.
    resized();
}

void KesArrangeView::setViewRange (int visible, double first)
{
    setAxis (KesArrangeNavigation::viewRange (axis, totalBars, visible, first));
    // Repeated because setAxis returns early on an unchanged axis, while the label also depends on
    // totalBars.
    updateZoomLabel();
}

void KesArrangeView::setVisibleBars (int visible)
{
    if (const auto next = KesArrangeNavigation::withVisibleBars (axis, totalBars, visible, playheadBar))
    {
        setAxis (*next);
        updateZoomLabel();
    }
}

void KesArrangeView::zoomInByKey()
{
    const auto next = KesArrangeNavigation::zoomedIn (axis, totalBars, playheadBar);
    if (next.visibleBars == axis.visibleBars)
        return;
    setAxis (next);
    updateZoomLabel();
}

void KesArrangeView::setFirstBar (int first)
{
    if (const auto next = KesArrangeNavigation::withFirstBar (axis, totalBars, first))
    {
        setAxis (*next);
        updateZoomLabel();
    }
}

double KesArrangeView::clampFirstBar (int visible, double first) const
{
    return KesArrangeNavigation::clampFirstBar (totalBars, visible, first);
}

void KesArrangeView::updateZoomLabel()
{
    transport.setZoomLabel (KesArrangeNavigation::zoomLabel (axis, totalBars));
}

void KesArrangeView::togglePlay()
{
    transport.setPlaying (! transport.isPlaying());
    // The transport holds the play state, so the callback receives the value after the switch.
    if (onPlayToggled)
        onPlayToggled (transport.isPlaying());
}

void KesArrangeView::jumpToStart()
{
    setPlayheadBar (1.0);
    if (onJumpToStart)
        onJumpToStart();
}
