/*
 * Turns mouse input over the ruler and picture into edits, view changes and seeks. mouseDown
 * decides what a press is: a boundary drag, a picture press that may become a scroll or a click,
 * or a popup menu; mouseDrag and mouseUp act on the members it set. A boundary drag rewrites the
 * list as it goes but is published on release, and a plain click arms a delayed seek. Menus are
 * asynchronous, so their results come back through the apply methods, which look the section up
 * again by its start bar.
 */
#include "ui/assistant/KesSectionEditor.h"

#include <cmath>

namespace
{
constexpr int kSplitId = KesSectionEditor::kSplitMenuId;
constexpr int kMergeId = KesSectionEditor::kMergeMenuId;
constexpr int kGestureThresholdPx = 2; // a picture press becomes a scroll beyond this
constexpr double kPixelsPerDoubling = 90.0;
} // namespace

bool KesSectionEditor::isPopupClick (const juce::MouseEvent& e)
{
    // JUCE counts Ctrl-click as a popup click on macOS only; the second test extends that to the
    // other platforms.
    return e.mods.isPopupMenu() || e.mods.isCtrlDown();
}

bool KesSectionEditor::inActiveArea (juce::Point<int> p) const
{
    return rulerArea().contains (p) || pictureArea().contains (p);
}

void KesSectionEditor::mouseMove (const juce::MouseEvent& e)
{
    const int boundary = boundaryAt (e.x);
    const int section = sectionAt (e.x);
    if (boundary == hoveredBoundary && section == hoveredSection)
        return;
    hoveredBoundary = boundary;
    hoveredSection = section;
    setMouseCursor (boundary >= 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void KesSectionEditor::mouseDown (const juce::MouseEvent& e)
{
    // Cleared before any early return, so a press outside the active area cannot carry on an older
    // picture gesture.
    pressedInPicture = false;
    moved = false;
    pressWasPopup = isPopupClick (e);
    // The second press of a double-click cancels a pending seek; a popup click leaves it alone.
    if (e.getNumberOfClicks() >= 2 && ! pressWasPopup)
        forgetSeek();
    if (! inActiveArea (e.getPosition()))
        return;
    // Boundaries are tested before sections, because a point near a boundary also lies in a
    // section.
    const int boundary = boundaryAt (e.x);
    if (boundary >= 0)
    {
        if (pressWasPopup)
            showBoundaryMenu (boundary, e.getScreenPosition());
        else
            draggedBoundary = boundary;
    }
    else
    {
        hoveredSection = sectionAt (e.x);
        if (pressWasPopup)
        {
            if (hoveredSection >= 0)
                showSectionMenu (hoveredSection, barAtX (e.x), e.getScreenPosition());
        }
        else
        {
            pressedInPicture = true;
            // Scroll and zoom are worked out from this snapshot on every drag event, not from the
            // last view, so rounding does not add up and returning to the press point restores the
            // view.
            axisAtPress = axis;
            pressX = e.x - pictureArea().getX();
            pictureWidthAtPress = pictureArea().getWidth();
        }
    }
    repaint();
}

void KesSectionEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedBoundary >= 0)
    {
        // The owner may have set a shorter list during the drag; the index is then stale and the
        // drag ends without publishing.
        if (draggedBoundary >= static_cast<int> (sections.size()))
        {
            draggedBoundary = -1;
            return;
        }
        const int target = KesSectionRows::boundaryTarget (sections, totalBars, draggedBoundary, barAtX (e.x), e.mods.isAltDown());
        // Only the ruler and picture follow here; onSectionsChanged waits for the release, so one
        // drag gives one report.
        sections[static_cast<size_t> (draggedBoundary)].startBar = target;
        updateRuler();
        repaint();
        return;
    }
    if (! pressedInPicture)
        return;
    const int dx = e.getDistanceFromDragStartX();
    const int dy = e.getDistanceFromDragStartY();
    // Up to 2 pixels still count as a click. Once moved is set the threshold no longer applies, so
    // the view follows even back at the press point.
    if (! moved && std::abs (dx) <= kGestureThresholdPx && std::abs (dy) <= kGestureThresholdPx)
        return;
    moved = true;
    const double vp = axisAtPress.visibleBars;
    const double fp = axisAtPress.firstBar;
    const double wp = pictureWidthAtPress;
    const double xp = pressX;
    // Dragging down 90 pixels doubles the visible bars and dragging up 90 halves them, rounded to
    // whole bars: from 16 bars, 32 or 8.
    const double v = static_cast<double> (std::lround (std::pow (2.0, dy / kPixelsPerDoubling) * vp));
    const double anchor = wp < 1.0 ? fp : fp + (xp / wp) * vp;
    const double share = wp < 1.0 ? 0.0 : juce::jlimit (0.0, 1.0, xp / wp);
    // Keeps the pressed bar under the pointer. With a width of 800, a view of 16 bars from 17 and
    // a press at 200, the anchor is bar 21 and share 0.25. Dragging up 90 gives 8 bars and first =
    // 21 - 2 = 19; 100 to the right as well gives 18, which puts bar 21 at x 300. A width below 1
    // skips the divisions and keeps the first bar.
    const double first = anchor - share * v - (wp < 1.0 ? 0.0 : dx * v / wp);
    setViewRange (v, first);
}

void KesSectionEditor::mouseUp (const juce::MouseEvent& e)
{
    if (draggedBoundary >= 0)
    {
        // Cleared before publish, so the owner's callback no longer sees a drag in progress.
        draggedBoundary = -1;
        publish();
        return;
    }
    const bool wasPicturePress = pressedInPicture;
    pressedInPicture = false;
    // The seek is armed rather than sent, which leaves the second press of a double-click time to
    // cancel it. The release of that second press has a click count of 2 and arms nothing.
    if (wasPicturePress && ! moved && e.getNumberOfClicks() < 2 && ! pressWasPopup && boundaryAt (e.x) < 0 && inActiveArea (e.getPosition()))
        armSeek (fractionalBarAtX (e.x));
}

void KesSectionEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    forgetSeek();
    // Tested before the active area, because the zoom label lies in the header, outside it.
    if (zoomLabelBounds.contains (e.getPosition()))
    {
        setViewRange (totalBars, 1.0);
        return;
    }
    if (! inActiveArea (e.getPosition()) || isPopupClick (e))
        return;
    const int boundary = boundaryAt (e.x);
    if (boundary >= 0)
    {
        // A boundary has the index of the section that starts there, so this removes the section
        // on its right.
        mergeWithPrevious (boundary);
        return;
    }
    const int section = sectionAt (e.x);
    const int bar = KesSectionRows::splitBarFor (sections, totalBars, section, barAtX (e.x));
    if (bar > 0)
        splitSectionAt (section, bar);
}

void KesSectionEditor::showSectionMenu (int section, int bar, juce::Point<int> screenPoint)
{
    juce::PopupMenu menu;
    // Ids start at 1 because JUCE reports a dismissed menu as 0. Names must stay below the split
    // id, so at most 1000 choices fit.
    for (int k = 0; k < names.size(); ++k)
        menu.addItem (k + 1, names[k], true, isChoiceTicked (section, k));
    if (! names.isEmpty())
        menu.addSeparator();
    const int splitBar = KesSectionRows::splitBarFor (sections, totalBars, section, bar);
    if (splitBar > 0)
        menu.addItem (kSplitId, TRANS ("Split at bar NUM").replace ("NUM", juce::String (splitBar)));
    else
        menu.addItem (kSplitId, TRANS ("Split (section too short)"), false);
    menu.addItem (kMergeId, TRANS ("Merge with previous"), section > 0);

    // The start bar is kept instead of the index, since the list may change while the menu is
    // open. The index must be valid here; mouseDown checks it.
    const int startAtOpen = sections[static_cast<size_t> (section)].startBar;
    // The menu can outlive the editor; the weak reference then yields null and the result is
    // dropped.
    juce::WeakReference<KesSectionEditor> weak (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ screenPoint.x, screenPoint.y, 1, 1 }),
                        [weak, startAtOpen, splitBar] (int result)
                        {
                            if (auto* editor = weak.get())
                                editor->applySectionMenuChoice (result, startAtOpen, splitBar);
                        });
}

void KesSectionEditor::applySectionMenuChoice (int result, int startAtOpen, int splitBar)
{
    if (result <= 0)
        return;
    int index = -1;
    for (int i = 0; i < static_cast<int> (sections.size()); ++i)
        if (sections[static_cast<size_t> (i)].startBar == startAtOpen)
            index = i;
    if (index < 0)
        return;
    // The two fixed ids are tested first; what remains is a name, so result 3 picks choice 2. The
    // size test covers a name list that shrank while the menu was open.
    if (result == kMergeId)
        mergeWithPrevious (index);
    else if (result == kSplitId)
        splitSectionAt (index, splitBar);
    else if (result <= names.size())
        renameSection (index, result - 1);
}

void KesSectionEditor::showBoundaryMenu (int boundary, juce::Point<int> screenPoint)
{
    if (boundary < 1 || boundary >= static_cast<int> (sections.size()))
        return;
    juce::PopupMenu menu;
    // Both placeholders are marked first, so a section name holding the other placeholder's word stays as it is.
    const auto text = TRANS ("Merge AFTER into BEFORE").replace ("AFTER", "\x01").replace ("BEFORE", "\x02");
    menu.addItem (kMergeId, text.replace ("\x01", sections[static_cast<size_t> (boundary)].name).replace ("\x02", sections[static_cast<size_t> (boundary - 1)].name));
    const int startAtOpen = sections[static_cast<size_t> (boundary)].startBar;
    juce::WeakReference<KesSectionEditor> weak (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ screenPoint.x, screenPoint.y, 1, 1 }),
                        [weak, startAtOpen] (int result)
                        {
                            if (auto* editor = weak.get())
                                editor->applyBoundaryMenuChoice (result, startAtOpen);
                        });
}

void KesSectionEditor::applyBoundaryMenuChoice (int result, int startAtOpen)
{
    if (result != kMergeId)
        return;
    // Starts at 1 because the first section has nothing before it to merge into.
    for (int i = 1; i < static_cast<int> (sections.size()); ++i)
        if (sections[static_cast<size_t> (i)].startBar == startAtOpen)
        {
            mergeWithPrevious (i);
            return;
        }
}
