// The arrange view's child tree and wiring, the empty state, the keys and the loaded switch.
#include "ui/arrange/KesArrangeView.h"

#include "ui/arrange/KesArrangeViewNavigation.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

namespace
{
const juce::Colour kBackground{ 0xff121417 };

juce::String loadTip()
{
    return juce::translate ("Goes to the assistant, where a folder of stems can be dropped");
}
} // namespace

// endBar is exclusive. A finding from 5 to 9 reads "bars 5-8" and one from 5 to 6 reads "bar 5".
// One that spans total bars or more names no bars and gives an empty text.
juce::String KesArrangeView::Finding::barsText (int total) const
{
    if (endBar - firstBar >= total)
        return {};
    // A finding of one bar names that bar, not a range from it to itself.
    if (endBar - firstBar <= 1)
        return juce::translate ("bar NUM").replace ("NUM", juce::String (firstBar));
    return juce::translate ("bars FROM-TO").replace ("FROM", juce::String (firstBar)).replace ("TO", juce::String (endBar - 1));
}

KesArrangeView::KesArrangeView()
{
    // Bars count from 1, so the start of the song is 1.0 and not 0. These values hold until
    // another axis is set.
    axis.firstBar = 1.0;
    axis.visibleBars = 128;
    axis.secondsPerBar = 1.92;

    scrollBar.onScroll = [this] (double first)
    { setViewRange (axis.visibleBars, first); };
    // The wheel reports a fraction of the visible width: 0.25 with 128 bars visible moves the view
    // on by 32 bars and keeps the zoom.
    trackArea.onHorizontalWheel = [this] (double fraction)
    { setViewRange (axis.visibleBars, axis.visibleBars * fraction + axis.firstBar); };

    headSplitter.currentWidth = headWidthApplied;
    headSplitter.wheelTarget = &viewport;
    headSplitter.clampWidth = [this] (int w)
    { return clampHeadWidth (w); };
    // Drag and commit end in the same method, and the flag tells it whether the width is still
    // moving or final.
    headSplitter.onDrag = [this] (int w)
    { headWidthFromSplitter (w, false); };
    headSplitter.onCommit = [this] (int w)
    { headWidthFromSplitter (w, true); };
    headSplitter.defaultWidth = [this]
    { return fittingHeadWidth(); };

    // trackArea is a member of this view, so false tells the viewport not to delete it.
    viewport.setViewedComponent (&trackArea, false);
    // Just the vertical bar is shown. Sideways movement goes through scrollBar and setViewRange,
    // so that the ruler's axis and the tracks share one range.
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffff8c00));
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff121417));

    sideSplitter.currentWidth = sideWidthApplied;
    sideSplitter.dragReversed = true;
    sideSplitter.clampWidth = [this] (int w)
    { return clampSideWidth (w); };
    sideSplitter.onDrag = [this] (int w)
    { sideWidthFromSplitter (w, false); };
    sideSplitter.onCommit = [this] (int w)
    { sideWidthFromSplitter (w, true); };
    sideSplitter.onWheel = [this] (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    { sideDock.forwardWheel (e, wheel); };
    sideSplitter.defaultWidth = []
    { return KesArrangeNavigation::kSideWidth; };

    // The new state is stored before the layout runs, and the owner is told last, when the layout
    // is done.
    sideDock.onCollapsedChanged = [this] (bool c)
    {
        sideCollapsed = c;
        resized();
        if (onSideCollapsedChanged)
            onSideCollapsedChanged (c);
    };
    energy.onCollapsedChanged = [this] (bool c)
    {
        resized();
        if (onEnergyStripCollapsedChanged)
            onEnergyStripCollapsedChanged (c);
    };
    // One handler serves the energy strip, the ruler and the track area. The playhead moves here
    // at once, without waiting for the owner to react.
    const auto seek = [this] (double bar)
    {
        setPlayheadBar (bar);
        if (onSeekToBar)
            onSeekToBar (bar);
    };
    energy.onSeekToBar = seek;
    ruler.onSeekToBar = seek;
    trackArea.onSeekToBar = seek;
    // The track area speaks in rows, whose order can change by sorting or moving. trackFor turns a
    // row into the track index that the owner's callbacks expect, so a row number must not be
    // passed out as it is.
    trackArea.onEffectToggled = [this] (int row, const juce::String& kind, const juce::String& name, bool on)
    {
        if (onEffectToggled)
            onEffectToggled (trackFor (row), kind, name, on);
    };
    trackArea.onSweepEdited = [this] (int row, int sweep, double position, double peak)
    {
        if (onSweepEdited)
            onSweepEdited (trackFor (row), sweep, position, peak);
    };

    ruler.onViewRange = [this] (int visible, double first)
    { setViewRange (visible, first); };
    ruler.onBoundaryMoved = [this] (int plan, int boundary, int start)
    {
        if (onSectionBoundaryMoved)
            onSectionBoundaryMoved (plan, boundary, start);
    };
    ruler.onResetSections = [this]
    {
        if (onResetSections)
            onResetSections();
    };
    ruler.onSaveAsTemplate = [this]
    {
        if (onSaveAsTemplate)
            onSaveAsTemplate();
    };
    rail.onFindingSelected = [this] (int i)
    { selectFinding (i); };
    ruler.addFindingDotListener (this);
    rail.onNextFinding = [this]
    { selectNextFinding(); };

    findingBar.onCollapsedChanged = [this] (bool c)
    {
        resized();
        if (onFindingsCollapsedChanged)
            onFindingsCollapsedChanged (c);
    };
    findingBar.onFindingChosen = [this] (int i)
    { chooseFindingRow (i); };
    findingBar.onPlayFinding = [this] (int i)
    { playFindingBars (i); };
    findingBar.onToggleFindingDone = [this] (int i)
    { toggleFindingDone (i); };
    findingBar.onAttentionChosen = [this]
    { chooseFirstAttentionFinding(); };
    findingBar.onShowNewestVersion = [this]
    {
        if (onShowNewestVersion)
            onShowNewestVersion();
    };

    buildSideControls();

    loadButton.setButtonText (juce::translate ("Load stems"));
    loadButton.setTooltip (loadTip());
    loadButton.onClick = [this]
    {
        if (onLoadStems)
            onLoadStems();
    };
    addChildComponent (loadButton);

    rail.onCollapseToggled = [this]
    { resized(); };

    // Zoom goes in factors of two: from 128 visible bars, in gives 64 and out gives 256. No limit
    // is applied at this point.
    transport.onZoomIn = [this]
    { setVisibleBars (axis.visibleBars / 2); };
    transport.onZoomOut = [this]
    { setVisibleBars (axis.visibleBars * 2); };
    transport.onShowWholeSong = [this]
    { setViewRange (totalBars, 1.0); };
    transport.onToStart = [this]
    { jumpToStart(); };
    transport.onPlayToggled = [this]
    {
        if (onPlayToggled)
            onPlayToggled (transport.isPlaying());
    };
    transport.onPreviewLevelChanged = [this] (double db)
    {
        if (onPreviewLevelChanged)
            onPreviewLevelChanged (db);
    };
    // -1 means that no track is soloed.
    transport.onSoloCleared = [this]
    { setSoloedTrack (-1); };
    transport.onExportClicked = [this]
    {
        if (onExportRequested)
            onExportRequested();
    };

    trackArea.onRoleChanged = [this] (int row, KestrovaLookAndFeel::Role role)
    {
        if (onRoleChanged)
            onRoleChanged (trackFor (row), role);
    };
    trackArea.onSoloClicked = [this] (int row, bool held)
    { soloClicked (row, held); };
    trackArea.onMuteChanged = [this] (int row, bool muted)
    {
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned one. A track without an entry in muteFlags is still reported to the owner,
        // unlike in the volume handlers below.
        const int track = trackFor (row);
        if (track >= 0 && static_cast<std::size_t> (track) < muteFlags.size())
            muteFlags[static_cast<std::size_t> (track)] = muted;
        if (onMuteChanged)
            onMuteChanged (track, muted);
    };
    // Stores the volume and reports it while it is changing. A row without a matching entry is
    // ignored altogether.
    trackArea.onVolumeChanging = [this] (int row, float v)
    {
        const int track = trackFor (row);
        if (track < 0 || static_cast<std::size_t> (track) >= volumes.size())
            return;
        volumes[static_cast<std::size_t> (track)] = v;
        if (onVolumeChanging)
            onVolumeChanging (track, v);
    };
    // Reports the volume without storing it; volumes is written in onVolumeChanging.
    trackArea.onVolumeChanged = [this] (int row, float v)
    {
        const int track = trackFor (row);
        if (track >= 0 && static_cast<std::size_t> (track) < volumes.size() && onVolumeChanged)
            onVolumeChanged (track, v);
    };
    trackArea.onRowMoved = [this] (int from, int to)
    { rowMoved (from, to); };

    ruler.setTrackSortShown (true);
    // The ruler's number is cast straight to the enum, so its choices and KesTrackSort::Mode must
    // keep the same values. The mode is set before setTracks gets the present list again, so the
    // rows are built in the new order.
    ruler.onTrackSortChosen = [this] (int mode)
    {
        sortMode = static_cast<KesTrackSort::Mode> (mode);
        setTracks (tracks);
        if (onTrackSortChanged)
            onTrackSortChanged (sortMode);
    };

    versionBar.onDifferenceShownChanged = [this] (bool b)
    {
        // differenceShown is updated before the bar is told, so if the bar reports the same value
        // back, this test ends the round.
        if (b == differenceShown)
            return;
        differenceShown = b;
        versionBar.setDifferenceShown (b);
        resized();
        if (onDifferenceShownChanged)
            onDifferenceShownChanged (b);
    };
    versionBar.onVersionChosen = [this] (int i)
    {
        // Choosing version 0 turns the difference off. onDifferenceShownChanged is not called for
        // this, so the owner has to conclude it from the index.
        if (i == 0)
        {
            differenceShown = false;
            resized();
        }
        if (onVersionChosen)
            onVersionChosen (i);
    };
    versionBar.onTryLengths = [this]
    {
        if (onTryLengths)
            onTryLengths();
    };
    versionBar.onChooseTemplate = [this]
    {
        if (onChooseTemplate)
            onChooseTemplate();
    };
    versionBar.onSimilar = [this]
    {
        if (onSimilar)
            onSimilar();
    };
    versionBar.onWild = [this]
    {
        if (onWild)
            onWild();
    };
    versionBar.onDeleteVersion = [this] (int i)
    {
        if (onDeleteVersion)
            onDeleteVersion (i);
    };
    versionBar.onStartOver = [this]
    {
        if (onStartOver)
            onStartOver();
    };

    // The explicit list type gives pointers to four different classes one common type.
    for (auto* c : std::initializer_list<juce::Component*>{ &transport, &versionBar, &energy, &ruler })
        addAndMakeVisible (c);
    // Children added this way stay hidden until something shows them, as setLoaded does with
    // findingBar.
    addChildComponent (delta);
    addChildComponent (rail);
    addAndMakeVisible (viewport);
    addAndMakeVisible (scrollBar);
    addChildComponent (findingBar);
    addChildComponent (sideDock);
    // Both splitters come after the viewport and the side dock, so they lie on top and get the
    // mouse where they overlap.
    addAndMakeVisible (headSplitter);
    addChildComponent (sideSplitter);
}

KesArrangeView::~KesArrangeView()
{
    // Members are destroyed after this body, so the ruler still exists here and cannot be left
    // with a pointer to a dead listener.
    ruler.removeFindingDotListener (this);
}

void KesArrangeView::sectionFindingDotChosen (int findingIndex)
{
    selectFinding (findingIndex);
}

// Returns early when nothing changes, so layout and repaint run on a real switch only. The load
// button is shown exactly when the listed controls are hidden.
void KesArrangeView::setLoaded (bool l)
{
    if (l == loaded)
        return;
    loaded = l;
    for (auto* c : std::initializer_list<juce::Component*>{ &transport, &versionBar, &energy, &ruler, &viewport, &scrollBar, &headSplitter })
        c->setVisible (l);
    // The finding bar needs both a loaded song and at least one finding.
    findingBar.setVisible (l && ! findings.empty());
    loadButton.setVisible (! l);
    resized();
    repaint();
}

// Answers in the coordinates of the top-level component, or in the view's own when it is the top
// level itself. If the view sits 38 pixels down, a stored top of 100 becomes 138. A band outside
// stripTops gives -1.
int KesArrangeView::getStripTop (int band) const
{
    if (band < 0 || band >= static_cast<int> (stripTops.size()))
        return -1;
    const int top = stripTops[static_cast<std::size_t> (band)];
    if (auto* topLevel = getTopLevelComponent(); topLevel != nullptr && topLevel != this)
        return topLevel->getLocalPoint (this, juce::Point<int> (0, top)).y;
    return top;
}

// The button keeps the strings it was given, so they are fetched again. The texts of the empty
// state are translated while painting, so the repaint is enough for them.
void KesArrangeView::relabel()
{
    loadButton.setButtonText (juce::translate ("Load stems"));
    loadButton.setTooltip (loadTip());
    sideDock.relabel();
    rail.relabel();
    ruler.relabel();
    resized();
    repaint();
}

void KesArrangeView::paintEmpty (juce::Graphics& g) const
{
    const auto box = emptyBox.toFloat();
    g.setColour (juce::Colour (0xff212429));
    g.fillRoundedRectangle (box, 10.0f);
    g.setColour (juce::Colour (0xff333840));
    // Moving the outline in by half a pixel puts the one-pixel line on whole pixels. The maximum
    // keeps a tiny box from getting a negative size.
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, std::max (0.0f, box.getWidth() - 1.0f), std::max (0.0f, box.getHeight() - 1.0f), 10.0f, 1.0f);

    const int w = emptyBox.getWidth(), h = emptyBox.getHeight();
    // 44 is twice the top margin of 22, and 52 below is twice the side margin of 26. A box 120
    // high leaves 76: the title takes 24, the gap 10 and the body the remaining 42. A box 60 high
    // leaves 16, all for the title.
    const int t = std::min (24, std::max (0, h - 44));
    const int textWidth = std::max (0, w - 52);
    g.setColour (juce::Colour (0xffe6e8ea));
    g.setFont (kesFont (17.0f, 1));
    kesDrawText (g, juce::translate ("No stems loaded yet"), emptyBox.getX() + 26, emptyBox.getY() + 22, textWidth, t, juce::Justification::centredTop, true);
    const int r = std::max (0, h - 44) - t;
    const int gap = std::min (10, r);
    g.setColour (juce::Colour (0xffa8adb5));
    g.setFont (kesFont (13.0f, 0));
    kesDrawFittedText (g, juce::translate ("Drop a folder of stems, or one mixed file, and Kestrova will measure the arrangement."),
                       { emptyBox.getX() + 26, emptyBox.getY() + 22 + t + gap, textWidth, std::min (46, r - gap) }, juce::Justification::centredTop, 3);
}

void KesArrangeView::paint (juce::Graphics& g)
{
    g.fillAll (kBackground);
    if (! loaded && emptyBox.getWidth() > 0 && emptyBox.getHeight() > 0)
        paintEmpty (g);
}

bool KesArrangeView::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const auto code = key.getKeyCode();
    // On a Mac the command and control keys differ, elsewhere JUCE treats them as one, so both are
    // tested.
    const bool plain = ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown());

    if ((code == 'Z' || code == 'z') && mods.isCommandDown() && ! mods.isShiftDown())
    {
        // The focus may lie in a child of a text editor, so the parents are searched too.
        // Returning false leaves undo to the editor.
        for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
            if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
                return false;
        // The handler's answer decides whether the key counts as used, and without a handler it is
        // passed on.
        return onUndoRequested ? onUndoRequested() : false;
    }
    if (code == juce::KeyPress::spaceKey && plain)
    {
        togglePlay();
        return true;
    }
    // Must stay below the undo test, which needs the command key. Shift is let through because "+"
    // needs it on many keyboards.
    if (mods.isAltDown() || mods.isCommandDown())
        return false;

    const auto character = key.getTextCharacter();
    if (character == 'F' || character == 'f')
    {
        selectNextFinding();
        return true;
    }
    if (character == '+' || character == '=' || code == juce::KeyPress::numberPadAdd)
    {
        zoomInByKey();
        return true;
    }
    if (character == '-' || character == 0x2212 || code == juce::KeyPress::numberPadSubtract)
    {
        setVisibleBars (axis.visibleBars * 2);
        return true;
    }
    if (code == juce::KeyPress::homeKey && plain)
    {
        // The playhead is moved here, and the owner hears of it through onJumpToStart, not through
        // onSeekToBar.
        setPlayheadBar (1.0);
        if (onJumpToStart)
            onJumpToStart();
        return true;
    }
    if ((code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) && plain)
    {
        const int step = KesArrangeNavigation::arrowStep (axis.visibleBars);
        // The first bar can be fractional after scrolling, so rounding down makes the steps start
        // from whole bars. From 9.6 with a step of 4, left asks for bar 5 and right for bar 13.
        const auto from = static_cast<int> (std::floor (axis.firstBar));
        setFirstBar (code == juce::KeyPress::leftKey ? from - step : from + step);
        return true;
    }
    return false;
}
