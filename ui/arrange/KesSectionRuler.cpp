/*
 * Lays out and paints section boxes with finding dots above a row of bar ticks, beside a head that
 * holds the sort selector and buttons. Static functions compute the geometry from a Frame, so
 * painting, hit tests and tooltips share one mapping. Setters store new data and rebuild the ticks
 * and dots derived from it before repainting. A press gets one PressState in mouseDown, which
 * tries a dot, then an editable boundary, then a locked one; mouseDrag and mouseUp act on that
 * state, and a press left idle ends as a view drag or a seek.
 */
#include "ui/arrange/KesSectionRuler.h"

#include "ui/arrange/KesMagnifierCursor.h"
#include "ui/arrange/KesSectionRulerParts.h"
#include "ui/arrange/KesTrackSort.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextDetail.h"
#include "ui/foundation/KesTextFit.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPixelsPerDoubling = 90.0;
constexpr int kDotReach = 4; // a dot takes presses this far above and below
const juce::Colour kHead{ 0xff1a1d21 };
const juce::Colour kContent{ 0xff121417 };
const juce::Colour kLine{ 0xff333840 };
const juce::Colour kTick{ 0xff2c3138 };
const juce::Colour kBarNumber{ 0xff8b9099 };
const juce::Colour kTime{ 0xff5d636b };

juce::String idleTip()
{
    return juce::translate ("Click to seek; drag sideways to scroll or vertically to zoom");
}

const juce::Colour kBad{ 0xffe04040 };
const juce::Colour kWarn{ 0xffecd23c };
constexpr int kBoxTop = 4;
constexpr int kBoxHeight = 22;
constexpr int kGridBars = 4; // boundary snap grid, anchored at bar 1
constexpr int kMinSectionBars = 4; // each neighbour of a dragged boundary keeps this many

// Ranks levels so that a larger result is worse: level 0 gives 2, level 1 gives 1 and other levels
// give 0, for which dotsFor draws no dot.
int severity (int level)
{
    return level == 0 ? 2 : (level == 1 ? 1 : 0);
}

// A section's name as its box shows it: in upper case, 3 px in from either side, in boxLabelFont.
struct BoxLabel
{
    juce::String text;
    juce::Rectangle<int> area;
};

juce::Font boxLabelFont()
{
    return kesFont (10.0f, 1);
}

// Used for both painting and the tooltip's overflow test, so the test measures the same upper-case
// text and width that are drawn.
BoxLabel boxLabel (const juce::String& name, juce::Rectangle<int> box)
{
    return { kesUpper (name), { box.getX() + 3, box.getY(), std::max (box.getWidth() - 6, 0), box.getHeight() } };
}
} // namespace

std::vector<int> KesSectionRuler::startsOf (const std::vector<Section>& sections)
{
    std::vector<int> starts;
    for (const auto& s : sections)
        starts.push_back (s.startBar);
    std::sort (starts.begin(), starts.end());
    starts.erase (std::unique (starts.begin(), starts.end()), starts.end());
    return starts;
}

// Ranges are half-open: with sections 1 to 9 and 9 to 17, bar 9 belongs to the second. The first
// match wins if sections overlap, and -1 means the bar lies in none.
int KesSectionRuler::sectionIndexIn (const std::vector<Section>& sections, double bar)
{
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (sections[i].startBar <= bar && bar < sections[i].endBar)
            return static_cast<int> (i);
    return -1;
}

// Clips the section to the visible content and leaves one pixel free on the right as a gap to the
// next box. A section that maps to x 0 to 50 gets a box 49 px wide. One that is out of view or at
// most one pixel wide gives an empty rectangle, which callers must expect.
juce::Rectangle<int> KesSectionRuler::boxAreaIn (const Frame& frame, const Section& section)
{
    const int cw = frame.contentWidth();
    if (cw == 0 || section.startBar >= section.endBar)
        return {};
    const int x0 = juce::jlimit (0, cw, frame.xOf (section.startBar));
    const int x1 = juce::jlimit (0, cw, frame.xOf (section.endBar));
    if (x1 - x0 <= 1)
        return {};
    return { frame.headWidth + x0, kBoxTop, x1 - x0 - 1, kBoxHeight };
}

// Gives each section at most one dot, for its worst finding. If the selected finding also overlaps
// the section, the dot takes that finding's text and index, so a click leads to it, but keeps the
// level and colour of the worst one.
std::vector<KesSectionRuler::FindingDot> KesSectionRuler::dotsFor (const Frame& frame, const std::vector<Section>& sections,
                                                                   const std::vector<FindingMarker>& markers, int selectedFinding)
{
    std::vector<FindingDot> dots;
    const auto overlaps = [] (const FindingMarker& m, const Section& s)
    { return m.startBar < s.endBar && s.startBar < m.endBar; };

    for (std::size_t si = 0; si < sections.size(); ++si)
    {
        const auto& section = sections[si];
        const FindingMarker* worst = nullptr;
        // A finding at least as long as the view is left out here: with 8 bars in view, one of 8
        // bars is skipped and one of 7 counts. Between equal levels the earlier marker stays.
        for (const auto& m : markers)
            if (m.endBar - m.startBar < frame.axis.visibleBars && overlaps (m, section))
                if (worst == nullptr || severity (m.level) > severity (worst->level))
                    worst = &m;
        if (worst == nullptr || (worst->level != 0 && worst->level != 1))
            continue;

        const FindingMarker* shown = worst;
        for (const auto& m : markers)
            if (m.findingIndex == selectedFinding && overlaps (m, section))
            {
                shown = &m;
                break;
            }

        const auto box = boxAreaIn (frame, section);
        if (box.isEmpty())
            continue;

        FindingDot dot;
        dot.area = { box.getX() + 1, box.getBottom() - 4, box.getWidth() - 2, 3 };
        dot.text = shown->text;
        dot.findingIndex = shown->findingIndex;
        dot.level = worst->level;
        dot.colour = worst->level == 0 ? kBad : kWarn;
        dot.sectionIndex = static_cast<int> (si);
        dot.selected = dot.findingIndex == selectedFinding;
        dots.push_back (dot);
    }
    return dots;
}

// Returns the index of the section that starts at the boundary, so a hit is at least 1, and -1
// means none. Only neighbours in the list are compared, so the sections must be in bar order.
int KesSectionRuler::boundaryUnderIn (const Frame& frame, const std::vector<Section>& sections, juce::Point<int> p)
{
    if (sections.size() < 2 || ! frame.contentArea().contains (p) || p.y >= kBoxBandHeight)
        return -1;

    int best = -1;
    int bestDistance = 0;
    for (std::size_t i = 1; i < sections.size(); ++i)
    {
        // A gap or an overlap between two sections is not a shared boundary.
        if (sections[i - 1].endBar != sections[i].startBar)
            continue;
        const int m = std::min (boxAreaIn (frame, sections[i - 1]).getWidth(), boxAreaIn (frame, sections[i]).getWidth());
        if (m <= 5)
            continue;
        // The reach shrinks with the narrower box, so a small box keeps room for plain clicks: 6
        // px gives 2, and 12 px or more gives 4. Boxes of 5 px or less offer no boundary at all.
        const int tolerance = std::min (m / 3, 4);
        const int distance = std::abs (p.x - (frame.headWidth + frame.xOf (sections[i].startBar)));
        if (distance <= tolerance && (best < 0 || distance < bestDistance))
        {
            best = static_cast<int> (i);
            bestDistance = distance;
        }
    }
    return best;
}

// Converts x to the nearest whole bar, snaps it unless free is set, then clamps it so that both
// neighbours keep their minimum length. The clamp comes last, so the result can lie off the grid:
// with a previous start of 3, a snapped 5 becomes 7.
int KesSectionRuler::boundaryBarAt (const Frame& frame, int x, bool free, BoundaryLimits limits, int proposed)
{
    const int cw = frame.contentWidth();
    const double exact = cw > 0 ? frame.axis.firstBar + frame.axis.visibleBars * static_cast<double> (x - frame.headWidth) / cw
                                : frame.axis.firstBar;
    auto bar = static_cast<int> (std::lround (exact));
    // Grid bars are 1, 5, 9 and so on: bar 8 is 7 bars after bar 1, 7 / 4 rounds to 2, and 2 * 4 +
    // 1 gives 9.
    if (! free)
        bar = static_cast<int> (std::lround ((bar - 1) * 0.25)) * kGridBars + 1;

    const int lower = limits.previousStart + kMinSectionBars;
    const int upper = limits.sectionEnd - kMinSectionBars;
    // Two sections with fewer than 8 bars together leave no valid position, so the proposal stays
    // as it is.
    if (upper < lower)
        return proposed;
    return juce::jlimit (lower, upper, bar);
}

// Shows the lengths of both neighbours: a boundary at 5 between bars 1 and 17 reads "4 | 12".
juce::String KesSectionRuler::boundaryDragTextFor (BoundaryLimits limits, int proposed)
{
    return juce::String (proposed - limits.previousStart) + " | " + juce::String (limits.sectionEnd - proposed);
}

// A point in the box row gives the start of the section under it; below that row, or where no
// section lies, it gives the exact fractional bar. With no content width there is nothing to
// divide by, so the first visible bar is returned.
double KesSectionRuler::seekBarAt (const Frame& frame, const std::vector<Section>& sections, juce::Point<int> p)
{
    const int cw = frame.contentWidth();
    const double bar = cw > 0 ? frame.axis.firstBar + frame.axis.visibleBars * static_cast<double> (p.x - frame.headWidth) / cw
                              : frame.axis.firstBar;
    if (p.y < kBoxBandHeight)
        if (const int s = sectionIndexIn (sections, bar); s >= 0)
            return sections[static_cast<std::size_t> (s)].startBar;
    return bar;
}

KesSectionRuler::KesSectionRuler()
    : headBlocker (std::make_unique<HeadBlocker>())
    , sortSelector (KesTrackSort::labels())
    , resetButton (std::make_unique<ResetButton>())
    , saveButton (std::make_unique<SaveButton>())
{
    setTooltip (idleTip());
    addAndMakeVisible (*headBlocker);
    sortSelector.setTooltip (juce::translate ("Choose what puts the tracks in order: their names, their roles, or the order you dragged"));
    sortSelector.setSelectedIndex (KesTrackSort::byName, juce::dontSendNotification);
    sortSelector.setSegmentEnabled (KesTrackSort::custom, false);
    sortSelector.onChange = [this] (int mode)
    {
        if (onTrackSortChosen)
            onTrackSortChosen (mode);
    };
    addChildComponent (sortSelector);
    resetButton->onClick = [this]
    {
        if (onResetSections)
            onResetSections();
    };
    saveButton->onClick = [this]
    {
        if (onSaveAsTemplate)
            onSaveAsTemplate();
    };
    addChildComponent (*resetButton);
    addChildComponent (*saveButton);
    setMouseCursor (idleCursor());
}

KesSectionRuler::~KesSectionRuler() = default;

KesSectionRuler::Frame KesSectionRuler::frame() const
{
    Frame f;
    f.width = getWidth();
    f.height = getHeight();
    f.headWidth = headWidth;
    f.axis = axis;
    return f;
}

// The result depends on the axis, the width and the section starts, so a change to one of these
// must be followed by this call.
void KesSectionRuler::updateDrawnTickBars()
{
    tickBars = axis.tickBars (frame().contentWidth(), starts);
}

// Dots carry pixel areas and section indexes, so they go stale when the axis, size, sections,
// markers or selection change.
void KesSectionRuler::rebuildFindingDots()
{
    dots = dotsFor (frame(), sections, markers, selectedFinding);
}

void KesSectionRuler::setAxis (const KesTimeAxis& next)
{
    if (axis.sameAs (next))
        return;
    cancelBoundaryDrag();
    axis = next;
    updateDrawnTickBars();
    rebuildFindingDots();
    repaint();
}

void KesSectionRuler::setSections (std::vector<Section> next)
{
    cancelBoundaryDrag();
    // This index, like playheadSection, refers to the old list and would point at the wrong
    // section once the new one is in place.
    hoveredBoundary = -1;
    hideLockedFlash();
    sections = std::move (next);
    starts = startsOf (sections);
    updateDrawnTickBars();
    rebuildFindingDots();
    playheadSection = sectionIndexIn (sections, playheadBar);
    repaint();
}

void KesSectionRuler::setFindingMarkers (std::vector<FindingMarker> next, int selected)
{
    markers = std::move (next);
    selectedFinding = selected;
    rebuildFindingDots();
    // The dot under a resting pointer may have changed, and no mouse move will come to update its
    // tip.
    updateFindingDotTooltip (getMouseXYRelative());
    repaint();
}

void KesSectionRuler::repaintSection (int index)
{
    if (index >= 0 && static_cast<std::size_t> (index) < sections.size())
        repaint (boxArea (sections[static_cast<std::size_t> (index)]).expanded (1));
}

// Only the highlighted box depends on the playhead, so a repaint is needed just when it enters
// another section. With sections 1 to 9 and 9 to 17, a move from 3 to 3.5 repaints nothing, and
// one from 8.9 to 9 repaints both boxes.
void KesSectionRuler::setPlayheadBar (double bar)
{
    if (KesTimeAxis::approximatelyEqual (bar, playheadBar))
        return;
    playheadBar = bar;
    const int now = sectionIndexIn (sections, bar);
    if (now == playheadSection)
        return;
    const int before = playheadSection;
    playheadSection = now;
    repaintSection (before);
    repaintSection (now);
}

// The end is exclusive, and a range whose first is not below its end marks nothing.
void KesSectionRuler::setMarkedRange (int first, int end)
{
    if (first == markFirst && end == markEnd)
        return;
    markFirst = first;
    markEnd = end;
    repaint();
}

void KesSectionRuler::setTrackSort (int mode)
{
    if (mode == KesTrackSort::custom && ! customSortAvailable)
    {
        customSortAvailable = true;
        sortSelector.setSegmentEnabled (KesTrackSort::custom, true);
    }
    sortSelector.setSelectedIndex (mode, juce::dontSendNotification);
}

// Losing the custom order while it is selected falls back to sorting by name, so the selector does
// not rest on a disabled segment. The mode is read before the segment changes.
void KesSectionRuler::setCustomSortAvailable (bool available)
{
    if (available == customSortAvailable)
        return;
    customSortAvailable = available;
    int mode = sortSelector.getSelectedIndex();
    if (! available && mode == KesTrackSort::custom)
        mode = KesTrackSort::byName;
    sortSelector.setSegmentEnabled (KesTrackSort::custom, available);
    sortSelector.setSelectedIndex (mode, juce::dontSendNotification);
}

void KesSectionRuler::setTrackSortShown (bool shown)
{
    sortSelector.setVisible (shown);
}

bool KesSectionRuler::isTrackSortShown() const
{
    return sortSelector.isVisible();
}

// The magnifier shows only while onViewRange is set, because mouseDrag does nothing for the view
// without it. updateHoverTooltip asks again on mouse moves, so a callback assigned after
// construction takes effect then.
juce::MouseCursor KesSectionRuler::idleCursor() const
{
    return onViewRange ? kesMagnifierCursor() : juce::MouseCursor (juce::MouseCursor::NormalCursor);
}

// Returns an index into dots, or -1. Presses use the widened area, which makes the 3 px strip 11
// px high; hovering uses the strip itself.
int KesSectionRuler::dotAt (juce::Point<int> p, bool widened) const
{
    for (const auto& dot : dots)
    {
        const auto area = widened ? dot.area.withTop (dot.area.getY() - kDotReach).withBottom (dot.area.getBottom() + kDotReach) : dot.area;
        if (area.contains (p))
            return static_cast<int> (&dot - dots.data());
    }
    return -1;
}

void KesSectionRuler::setTooltipIfChanged (const juce::String& tip)
{
    if (getTooltip() != tip)
        setTooltip (tip);
}

void KesSectionRuler::updateFindingDotTooltip (juce::Point<int> p)
{
    const int dot = dotAt (p, false);
    if (dot >= 0)
    {
        setTooltipIfChanged (dots[static_cast<std::size_t> (dot)].text);
        return;
    }
    // A name shortened in its box is given in full over the box.
    for (const auto& s : sections)
    {
        const auto box = boxArea (s);
        if (! box.contains (p))
            continue;
        // The upper-case text is measured, as that is what the box shows, but the tooltip gives
        // the name as it was set.
        if (const auto label = boxLabel (s.label, box); KesTextFit::overflows (boxLabelFont(), label.text, static_cast<float> (label.area.getWidth())))
        {
            setTooltipIfChanged (s.label + "\n" + idleTip());
            return;
        }
    }
    setTooltipIfChanged (idleTip());
}

void KesSectionRuler::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    pressMoved = false;
    pressAxis = axis;
    pressPoint = p;
    pressInHead = p.x < headWidth;
    state = PressState::idle;
    clearBoundaryFields();
    pressedDot = -1;
    if (! e.mods.isLeftButtonDown())
        return;

    // Dots come first because a strip spans nearly its whole box, so near the foot of a box the
    // dot wins over a boundary beside it.
    if (const int dot = dotAt (p, true); dot >= 0)
    {
        // Keeps the finding's index and not the dot's position in the list, since the dots may be
        // rebuilt before the button is released.
        pressedDot = dots[static_cast<std::size_t> (dot)].findingIndex;
        state = PressState::dotPress;
        return;
    }
    if (pressInHead)
        return;
    if (const int b = boundaryAt (p); b >= 1)
    {
        const auto i = static_cast<std::size_t> (b);
        state = PressState::boundaryDrag;
        boundaryIndex = b;
        // These are copies from the moment of the press, so the drag does not have to look the
        // sections up again.
        planAtPress = planId;
        startAtPress = sections[i].startBar;
        previousStart = sections[i - 1].startBar;
        sectionEnd = sections[i].endBar;
        proposedStart = startAtPress;
        return;
    }
    if (! boundariesEditable && lockedHint.isNotEmpty())
        if (const int b = boundaryUnder (p); b >= 1)
        {
            state = PressState::lockedPress;
            lockedIndex = b;
            lockedFlashed = false;
        }
}

void KesSectionRuler::mouseDrag (const juce::MouseEvent& e)
{
    switch (state)
    {
        case PressState::boundaryDrag:
            boundaryMouseDrag (e);
            return;
        case PressState::lockedPress:
            lockedMouseDrag (e);
            return;
        case PressState::ignoring:
            return;
        case PressState::idle:
        // A drag that starts on a dot can still move the view.
        case PressState::dotPress:
            break;
    }
    const int cw = frame().contentWidth();
    if (! onViewRange || pressInHead || cw <= 0 || pressAxis.visibleBars <= 0)
        return;
    const int dx = e.getPosition().x - pressPoint.x;
    const int dy = e.getPosition().y - pressPoint.y;
    // Once the threshold is passed the flag stays set, so dragging back near the press point still
    // follows the mouse, and mouseUp does not seek.
    if (! pressMoved)
    {
        if (std::max (std::abs (dx), std::abs (dy)) < kDragThresholdPx)
            return;
        pressMoved = true;
    }
    // Works from the axis saved at the press and the whole distance since then. Using the current
    // axis would count the earlier part of the drag again, because onViewRange may already have
    // changed it.
    const auto range = KesZoomRange::dragged (pressAxis, cw, pressPoint.x - headWidth, dx, dy, kPixelsPerDoubling);
    onViewRange (range.visibleBars, range.firstBar);
}

void KesSectionRuler::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (state == PressState::dotPress)
    {
        // The press is cleared before the listeners run, so one that changes the ruler finds no
        // press still pending.
        const int finding = pressedDot;
        pressedDot = -1;
        state = PressState::idle;
        pressMoved = false;
        // The choice counts only if the release is over a dot for the same finding.
        if (const int dot = dotAt (p, true); dot >= 0 && dots[static_cast<std::size_t> (dot)].findingIndex == finding)
        {
            // g++ 12 takes the list's own iterator bookkeeping for a dangling pointer
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
            dotListeners.call ([finding] (FindingDotListener& l)
                               { l.sectionFindingDotChosen (finding); });
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic pop
#endif
        }
        return;
    }
    if (boundaryMouseUp())
        return;
    if (pressMoved)
    {
        pressMoved = false;
        return;
    }
    if (onSeekToBar && contentArea().contains (p))
        onSeekToBar (seekBarAt (frame(), sections, p));
}

void KesSectionRuler::mouseMove (const juce::MouseEvent& e)
{
    updateHoverTooltip (e.getPosition());
}

void KesSectionRuler::mouseExit (const juce::MouseEvent&)
{
    setTooltipIfChanged (idleTip());
    if (hoveredBoundary >= 0)
    {
        hoveredBoundary = -1;
        setMouseCursor (idleCursor());
        repaint();
    }
}

void KesSectionRuler::updateHoverTooltip (juce::Point<int> p)
{
    const int editable = boundaryAt (p);
    const int locked = (! boundariesEditable && lockedHint.isNotEmpty()) ? boundaryUnder (p) : -1;
    if (editable >= 1)
        setTooltipIfChanged (boundaryHandleTooltip());
    else if (locked >= 1)
        setTooltipIfChanged (lockedHint);
    else
        updateFindingDotTooltip (p);
    setMouseCursor (editable >= 1 ? juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor) : idleCursor());
    if (editable != hoveredBoundary)
    {
        hoveredBoundary = editable;
        repaint();
    }
}

void KesSectionRuler::paintBoxes (juce::Graphics& g) const
{
    const auto font = boxLabelFont();
    for (const auto& s : shownSections())
    {
        const auto box = boxArea (s);
        if (box.isEmpty())
            continue;
        juce::uint32 fill = 0xff212429, border = 0xff333840, label = 0xff8b9099;
        // A marked range takes precedence over the playhead when both meet a box. Both tests are
        // half-open, so a mark from 5 to 9 leaves a section starting at 9 in its normal colours.
        if (markFirst < markEnd && s.startBar < markEnd && markFirst < s.endBar)
            fill = 0xff242210, border = 0xffecd23c, label = 0xffecd23c;
        else if (s.startBar <= playheadBar && playheadBar < s.endBar)
            fill = 0xff182427, border = 0xffff8c00, label = 0xffff8c00;
        const auto r = box.toFloat();
        g.setColour (juce::Colour (fill));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (juce::Colour (border));
        // The half-pixel inset centres the 1 px stroke on whole pixels, inside the filled area.
        g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (0.0f, r.getWidth() - 1.0f), std::max (0.0f, r.getHeight() - 1.0f), 3.0f, 1.0f);
        g.setColour (juce::Colour (label));
        g.setFont (font);
        const auto shown = boxLabel (s.label, box);
        kesDrawText (g, shown.text, shown.area, juce::Justification::centred);
    }
}

void KesSectionRuler::paintRuler (juce::Graphics& g) const
{
    const auto f = frame();
    const int cw = f.contentWidth();
    const auto content = f.contentArea();
    g.setFont (kesFont (9.0f, 0));
    const auto font = g.getCurrentFont();
    for (const int bar : tickBars)
    {
        const int x = f.xOf (bar);
        // Stopping here instead of skipping relies on the tick bars being in ascending order.
        if (x >= cw)
            break;
        g.setColour (kTick);
        g.fillRect (headWidth + x, kBoxBandHeight, 1, std::max (0, content.getBottom() - kBoxBandHeight));
        // A tick too near the content's right end keeps its line but not a label it would cut.
        const int labelRoom = cw - (x + 4);
        g.setColour (kBarNumber);
        if (const juce::String number (bar); font.getStringWidthFloat (number) <= static_cast<float> (labelRoom))
            kesDrawText (g, number, headWidth + x + 4, kBoxBandHeight, 46, 12, juce::Justification::centredLeft, false);
        if (axis.secondsPerBar > 0.0)
        {
            // The time is measured on its own because it can be wider than the bar number and may
            // have to go while the number stays.
            if (const auto time = axis.timeLabelForBar (bar); font.getStringWidthFloat (time) <= static_cast<float> (labelRoom))
            {
                g.setColour (kTime);
                kesDrawText (g, time, headWidth + x + 4, kBoxBandHeight + 12, 46, 12, juce::Justification::centredLeft, false);
            }
        }
    }
}

void KesSectionRuler::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setColour (kHead);
    g.fillRect (0, 0, headWidth, h);
    g.setColour (kContent);
    g.fillRect (contentArea());

    // The order sets what covers what: dots lie over the boxes, the boundary drag and the locked
    // flash are painted after the ruler, and the dividing lines come last so that nothing hides
    // them.
    paintBoxes (g);
    for (const auto& dot : dots)
    {
        auto area = dot.area.toFloat();
        if (dot.selected)
            area = area.withTop (area.getY() - 1.0f);
        g.setColour (dot.selected ? dot.colour : dot.colour.withAlpha (0.8f));
        g.fillRoundedRectangle (area, 1.5f);
    }
    paintMovedMarks (g);
    paintRuler (g);
    paintBoundaryDrag (g);
    paintLockedFlash (g);

    g.setColour (kLine);
    g.fillRect (headWidth - 1, 0, 1, h);
    g.fillRect (0, h - 1, w, 1);
}

void KesSectionRuler::resized()
{
    // Both depend on the content width, so they are refreshed before the next paint.
    updateDrawnTickBars();
    rebuildFindingDots();
    headBlocker->setBounds (0, 0, std::max (headWidth - 3, 0), getHeight());
    const auto below = placeHeadTopRow ({ 9, 0, std::max (headWidth - 18, 0), getHeight() });
    // The selector takes its preferred width if the row has room and shrinks to the row otherwise.
    // It is 24 px high and centred, so a 40 px row places it 8 px down.
    const int sw = std::max (0, std::min (sortSelector.getPreferredWidth(), below.getWidth()));
    sortSelector.setBounds (below.getX(), below.getY() + (below.getHeight() - 24) / 2, sw, 24);
}
