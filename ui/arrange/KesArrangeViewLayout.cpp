/*
 * Splits the view's bounds into bands and moves the child components onto them. The bands are cut
 * from the top down, the finding bar and scroll bar are then reserved from the bottom, and the
 * viewport gets what remains. resized() collects the current state from the view and its children,
 * so that state has to be updated before it is called. It can also re-clamp the head and side
 * widths, which leads to a nested layout pass.
 */
#include "ui/arrange/KesArrangeViewLayout.h"

#include "ui/arrange/KesArrangeView.h"

namespace KesArrangeLayout
{
namespace
{
constexpr int kEmptyBoxWidth = 460;
constexpr int kEmptyBoxHeight = 172;
constexpr int kLoadButtonHeight = 32;
constexpr int kLoadButtonFromBottom = 54;

/** Takes up to n px from the top of what is left; the band keeps the given x and width. */
juce::Rectangle<int> take (int& top, int bottom, int x, int width, int n)
{
    // When space runs out the band shrinks, down to zero, and never gets a negative height. With
    // top 116, bottom 130 and n 79 it gets 14 px, and the next band gets none.
    const int h = std::max (0, std::min (n, bottom - top));
    juce::Rectangle<int> band (x, top, width, h);
    top += h;
    return band;
}
} // namespace

Bands compute (const Input& in)
{
    Bands b;
    const int x = in.bounds.getX();
    const int y = in.bounds.getY();
    int w = in.bounds.getWidth();
    const int h = in.bounds.getHeight();

    // Centred but not fitted: a view 1000 px wide puts the box at x 270, and one narrower than 460
    // px lets it stick out on both sides.
    b.emptyBox = { x + w / 2 - kEmptyBoxWidth / 2, y + h / 2 - kEmptyBoxHeight / 2, kEmptyBoxWidth, kEmptyBoxHeight };
    b.loadButton = { b.emptyBox.getX() + kEmptyBoxWidth / 2 - in.loadButtonWidth / 2,
                     b.emptyBox.getY() + kEmptyBoxHeight - kLoadButtonFromBottom, in.loadButtonWidth, kLoadButtonHeight };

    int top = y;
    const int bottom = y + h;
    b.stripTops[0] = top;
    b.transport = take (top, bottom, x, w, kTransportHeight);
    b.stripTops[1] = top;
    b.versionBar = take (top, bottom, x, w, kVersionBarHeight);

    if (in.loaded)
    {
        // The dock is never wider than the view. It is taken off w only after the transport and
        // version bar are placed, so those two span the full width and later bands stop at the
        // dock.
        const int dock = std::min (in.sideCollapsed ? kCollapsedDockWidth : in.sideWidth, w);
        b.sideDock = { x + w - dock, top, dock, bottom - top };
        // The 9 px grab area straddles the dock's left edge, 3 px outside and 6 px inside.
        b.sideSplitter = { x + w - dock - 3, top, 9, bottom - top };
        w -= dock;
    }
    b.dockVisible = in.loaded;
    b.sideSplitterVisible = in.loaded && ! in.sideCollapsed;

    const int strip = w >= kScrollColumn + 1 ? w - kScrollColumn : 0;

    b.stripTops[2] = top;
    b.energy = take (top, bottom, x, strip, in.energyCollapsed ? kEnergyCollapsedHeight : kEnergyHeight);
    b.stripTops[3] = top;
    b.ruler = take (top, bottom, x, strip, kRulerHeight);
    // Slots follow the order listed at stripTops, not the screen order: the delta strip, slot 5,
    // lies above the rail, slot 4.
    b.stripTops[5] = top;
    b.deltaVisible = in.deltaShown;
    // A hidden strip has zero height and leaves top unchanged, so the bands below move up.
    b.delta = in.deltaShown ? take (top, bottom, x, strip, kDeltaHeight) : juce::Rectangle<int> (x, top, strip, 0);
    b.stripTops[4] = top;
    b.rail = { x, top, strip, 0 };

    int rest = bottom;
    // The finding bar is served before the scroll bar and viewport. With top 324, bottom 800 and
    // 120 wanted, it starts at 680, the scroll bar at 672, and the viewport keeps 348 px.
    const int findings = std::max (0, std::min (bottom - top, in.findingBarWanted));
    rest -= findings;
    b.findingBar = { x, rest, w, findings };
    b.stripTops[7] = rest;

    b.scrollBarVisible = in.scrollNeeded;
    if (in.scrollNeeded)
    {
        const int bar = std::max (0, std::min (kScrollBarHeight, rest - top));
        rest -= bar;
        b.scrollBar = { x, rest, strip, bar };
    }

    b.stripTops[6] = top;
    b.viewport = { x, top, strip, std::max (0, rest - top) };
    b.headSplitter = { x + in.headWidth - 4, b.energy.getY(), 9, b.viewport.getBottom() - b.energy.getY() };
    return b;
}
} // namespace KesArrangeLayout

void KesArrangeView::resized()
{
    KesArrangeLayout::Input in;
    in.bounds = getLocalBounds();
    in.loaded = loaded;
    in.sideCollapsed = sideCollapsed;
    in.sideWidth = sideWidthApplied;
    in.headWidth = headWidthApplied;
    in.energyCollapsed = energy.isCollapsed();
    in.deltaShown = differenceShown && delta.hasCounts();
    in.findingBarWanted = findingBar.wantedHeight();
    in.scrollNeeded = totalBars > axis.visibleBars;
    in.loadButtonWidth = loadButton.getPreferredWidth();
    const auto bands = KesArrangeLayout::compute (in);

    emptyBox = bands.emptyBox;
    loadButton.setBounds (bands.loadButton);
    transport.setBounds (bands.transport);
    versionBar.setBounds (bands.versionBar);
    // Until something is loaded the computed dock rectangle is empty, so the dock keeps its
    // previous bounds and is just hidden.
    if (loaded)
    {
        sideDock.setBounds (bands.sideDock);
        sideSplitter.setBounds (bands.sideSplitter);
    }
    sideDock.setVisible (bands.dockVisible);
    sideSplitter.setVisible (bands.sideSplitterVisible);
    energy.setBounds (bands.energy);
    ruler.setBounds (bands.ruler);
    delta.setHeadWidth (headWidthApplied);
    delta.setVisible (bands.deltaVisible);
    delta.setBounds (bands.delta);
    rail.setVisible (false);
    rail.setBounds (bands.rail);
    findingBar.setBounds (bands.findingBar);
    scrollBar.setVisible (loaded && bands.scrollBarVisible);
    if (bands.scrollBarVisible)
        scrollBar.setBounds (bands.scrollBar);
    viewport.setBounds (bands.viewport);
    viewportHeight = bands.viewport.getHeight();
    headSplitter.setBounds (bands.headSplitter);

    // Re-clamps the wanted widths to the new view width. Each apply call updates the applied width
    // and calls resized() again; the nested pass finds it already matching, which ends the
    // recursion.
    if (getWidth() > 0)
    {
        if (headWidthApplied != clampHeadWidth (headWidthWanted))
            applyHeadWidth();
        if (sideWidthApplied != clampSideWidth (sideWidthWanted))
            applySideWidth();
    }
    // Needs the viewport's new bounds. The track area is at least as tall as the viewport, so few
    // tracks still fill it.
    trackArea.setSize (viewport.getMaximumVisibleWidth(), std::max (viewportHeight, trackArea.contentHeight()));
    stripTops = bands.stripTops;
}
