// The section ruler's boundary drag, locked-boundary flash, moved-start marks, head buttons and notice.
#include "ui/arrange/KesSectionRuler.h"

#include "ui/arrange/KesSectionRulerParts.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesIconButton.h"
#include "ui/foundation/KesTextFit.h"

#include <cmath>

namespace
{
constexpr int kFlashMs = 4000;
constexpr int kRowHeight = 26;
constexpr int kItemHeight = 18;
constexpr int kItemGap = 6;
// Save's leading gap comes out of these pixels, so beside a full-width Save the notice itself
// keeps at least 66 - 6 = 60.
constexpr int kNoticeRoom = 66; // what a notice keeps free of the Save button
constexpr int kCompactSave = 22;
const juce::Colour kAccent{ 0xffff8c00 };
const juce::Colour kPanel{ 0xff212429 };
const juce::Colour kText{ 0xffe6e8ea };
const juce::Colour kMuted{ 0xff8b9099 };
const juce::Colour kLine{ 0xff333840 };
const juce::Colour kHoverLine{ 0xff454b56 };
const juce::Colour kNotice{ 0xffa8adb5 };

int ceilWidth (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}

// Looked up on each call, by both preferredWidth and paintButton, so the measured and the drawn
// text follow the same current translation.
juce::String resetCaption()
{
    return juce::translate ("Reset sections");
}

juce::String saveCaption()
{
    return juce::translate ("Save as template");
}

/** A box of w x h centred over x, placed like the drag label: inside the content, under the boxes. */
juce::Rectangle<int> labelBoxAt (juce::Rectangle<int> content, int x, int w, int h)
{
    // Shrinking the box to the content first keeps the limits below in order, even when the
    // content is narrower than the label.
    w = std::min (w, content.getWidth());
    h = std::min (h, content.getHeight());
    // With content from x 340 and 600 wide, an 80 px label centred on 350 would start at 310 and
    // is pushed right to 340; the largest allowed left edge is 860.
    const int left = juce::jlimit (content.getX(), content.getX() + std::max (content.getWidth() - w, 0), x - w / 2);
    // The label normally starts 28 px down, two below the box band. A low ruler pulls it up so 18
    // px still fit: a content height of 40 gives 22.
    const int top = std::min (content.getY() + std::max (content.getHeight(), 18) - 18, content.getY() + 28);
    return { left, top, w, h };
}

void paintHeadButton (juce::Graphics& g, juce::Button& b, bool down)
{
    const auto r = b.getLocalBounds().toFloat();
    g.setColour (juce::Colour (down ? 0xff333840 : 0xff1a1d21));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (kLine);
    g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);
}
} // namespace

KesSectionRuler::ResetButton::ResetButton()
    : juce::Button ("Reset sections")
{
    setTooltip (juce::translate ("Put the section boundaries back where the template has them"));
}

int KesSectionRuler::ResetButton::preferredWidth() const
{
    // The 14 extra pixels leave 7 on each side of the centred caption.
    return ceilWidth (kesFont (10.0f, 0), resetCaption()) + 14;
}

void KesSectionRuler::ResetButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    paintHeadButton (g, *this, down);
    g.setColour (highlighted ? kText : kMuted);
    g.setFont (kesFont (10.0f, 0));
    kesDrawText (g, resetCaption(), getLocalBounds(), juce::Justification::centred, false);
}

KesSectionRuler::SaveButton::SaveButton()
    : juce::Button ("Save as template")
{
    setTooltip (juce::translate ("Save this version's sections as a new template"));
}

int KesSectionRuler::SaveButton::preferredWidth() const
{
    return ceilWidth (kesFont (10.0f, 0), saveCaption()) + 14;
}

// The compact flag is chosen by placeHeadTopRow; here it decides between the caption and a plus
// icon.
void KesSectionRuler::SaveButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    paintHeadButton (g, *this, down);
    g.setColour (highlighted ? kText : kMuted);
    if (! compact)
    {
        g.setFont (kesFont (10.0f, 0));
        kesDrawText (g, saveCaption(), getLocalBounds(), juce::Justification::centred, false);
        return;
    }
    const auto plus = KesIconButton::iconPath (KesIconButton::Icon::Plus, 10.0f);
    // Centres the 10 px icon: in a 22 x 18 button it moves by 6 and 4.
    g.fillPath (plus, juce::AffineTransform::translation ((getWidth() - 10) / 2.0f, (getHeight() - 10) / 2.0f));
}

void KesSectionRuler::NoticeLabel::paint (juce::Graphics& g)
{
    g.setColour (kNotice);
    g.fillEllipse (0.0f, (getHeight() - 6) / 2.0f, 6.0f, 6.0f);
    // Text starts 6 px after the dot. The limit to the label's width keeps the remaining text
    // width from going negative in a very narrow label.
    const int x = std::min (getWidth(), 12);
    g.setFont (kesFont (10.0f, 0));
    kesDrawText (g, text, x, 0, getWidth() - x, getHeight(), juce::Justification::centredLeft, true);
}

int KesSectionRuler::boundaryX (int index) const
{
    if (index < 0 || static_cast<std::size_t> (index) >= sections.size())
        return -1;
    // xOf counts from the content's left edge, so the head width is added to get a local x.
    return headWidth + frame().xOf (sections[static_cast<std::size_t> (index)].startBar);
}

juce::String KesSectionRuler::boundaryHandleTooltip()
{
    return juce::translate ("Drag to move this boundary. The section next to it gives up the bars. No music is added: your tracks stay where they are, only the rules move with the sections.");
}

std::vector<KesSectionRuler::Section> KesSectionRuler::shownSections() const
{
    // Works on a copy, so the stored sections stay as they were set and a cancelled drag has
    // nothing to undo.
    auto shown = sections;
    if (state == PressState::boundaryDrag && boundaryMoved && boundaryIndex >= 1 && static_cast<std::size_t> (boundaryIndex) < shown.size())
    {
        // Both neighbours get the same bar, so no gap or overlap appears: 1-9 and 9-17 with a
        // proposal of 13 show as 1-13 and 13-17.
        shown[static_cast<std::size_t> (boundaryIndex) - 1].endBar = proposedStart;
        shown[static_cast<std::size_t> (boundaryIndex)].startBar = proposedStart;
    }
    return shown;
}

juce::String KesSectionRuler::boundaryDragText() const
{
    return boundaryDragTextFor ({ previousStart, sectionEnd }, proposedStart);
}

// Leaves state, the hovered boundary and any visible flash alone. Callers set the state themselves
// and must copy the values they still need before calling this.
void KesSectionRuler::clearBoundaryFields()
{
    boundaryIndex = -1;
    planAtPress = startAtPress = previousStart = sectionEnd = proposedStart = 0;
    boundaryMoved = false;
    lockedIndex = -1;
    lockedFlashed = false;
}

// Undoes what a moving drag set up: cursor, keyboard focus and the drawn handle. The caller has
// already left the boundaryDrag state.
void KesSectionRuler::endBoundaryGesture()
{
    hoveredBoundary = -1;
    setMouseCursor (idleCursor());
    // Focus is handed back only if the ruler still holds it; if it went elsewhere during the drag,
    // that choice stands.
    if (hasKeyboardFocus (false))
    {
        // The weak reference turns null if the earlier component was deleted during the drag.
        // Then, or if the ruler itself had the focus, it is simply given up.
        if (auto* previous = focusToRestore.get(); previous != nullptr && previous != this)
            previous->grabKeyboardFocus();
        else
            giveAwayKeyboardFocus();
    }
    focusToRestore = nullptr;
    setWantsKeyboardFocus (false);
    repaint();
}

void KesSectionRuler::cancelBoundaryDrag()
{
    if (state == PressState::boundaryDrag)
    {
        // The mouse button may still be down, so the press becomes ignoring rather than idle;
        // boundaryMouseUp returns it to idle on release. No boundary move is reported.
        state = PressState::ignoring;
        clearBoundaryFields();
        endBoundaryGesture();
    }
    else if (state == PressState::lockedPress)
    {
        // A press on a locked boundary took no focus and set no drag fields, so clearing its own
        // two is enough. A flash already showing stays until its timer or hideLockedFlash ends it.
        state = PressState::ignoring;
        lockedIndex = -1;
        lockedFlashed = false;
    }
}

bool KesSectionRuler::keyPressed (const juce::KeyPress& key)
{
    // Matches Escape without modifiers. Returning false for other keys lets JUCE offer them to the
    // parent components.
    if (key == juce::KeyPress (juce::KeyPress::escapeKey) && state == PressState::boundaryDrag)
    {
        cancelBoundaryDrag();
        return true;
    }
    return false;
}

void KesSectionRuler::boundaryMouseDrag (const juce::MouseEvent& e)
{
    // The sections can be replaced while the button is down, so the index is checked on each move.
    // Index 0 is refused too, because the first section has no section before it to trade bars
    // with.
    if (boundaryIndex < 1 || static_cast<std::size_t> (boundaryIndex) >= sections.size())
    {
        cancelBoundaryDrag();
        return;
    }
    const int dx = e.getPosition().x - pressPoint.x;
    const int dy = e.getPosition().y - pressPoint.y;
    if (! boundaryMoved)
    {
        // The larger of the two distances counts: an offset of (2, 2) is still a press, (0, 3)
        // starts the drag.
        if (std::max (std::abs (dx), std::abs (dy)) < kDragThresholdPx)
            return;
        // Stays true for the rest of the press, so returning to the starting point does not turn
        // the drag back into a click.
        boundaryMoved = true;
        // The focused component must be remembered before the ruler takes the focus, and the ruler
        // must accept focus before it can grab it. Holding it lets keyPressed receive Escape.
        focusToRestore = juce::Component::getCurrentlyFocusedComponent();
        setWantsKeyboardFocus (true);
        grabKeyboardFocus();
    }
    // Alt frees the drag from the 4-bar grid. The current proposal is passed in as the result to
    // keep when no bar fits between the neighbours.
    const int bar = boundaryBarAt (frame(), e.getPosition().x, e.mods.isAltDown(), { previousStart, sectionEnd }, proposedStart);
    if (bar != proposedStart)
    {
        proposedStart = bar;
        repaint();
    }
}

// Returns true when the release ends a moved drag, a cancelled press or a locked press that
// flashed. False means the press never became a gesture, which leaves the release to the caller.
bool KesSectionRuler::boundaryMouseUp()
{
    switch (state)
    {
        case PressState::idle:
        case PressState::dotPress:
            return false;
        case PressState::lockedPress:
        {
            const bool flashed = lockedFlashed;
            state = PressState::idle;
            lockedIndex = -1;
            lockedFlashed = false;
            return flashed;
        }
        case PressState::ignoring:
            state = PressState::idle;
            clearBoundaryFields();
            return true;
        case PressState::boundaryDrag:
            break;
    }
    // The values are copied because clearBoundaryFields resets them. State and fields are cleared
    // before onBoundaryMoved runs, so a callback that sets new sections finds no drag in progress.
    const bool moved = boundaryMoved;
    const int plan = planAtPress, index = boundaryIndex, proposed = proposedStart, start = startAtPress;
    state = PressState::idle;
    clearBoundaryFields();
    if (! moved)
        return false;
    endBoundaryGesture();
    // Reports the plan id taken at the press, not the current planId, which may have changed
    // meanwhile. A drag from bar 9 to 13 and back to 9 reports nothing but still returns true.
    if (proposed != start && onBoundaryMoved)
        onBoundaryMoved (plan, index, proposed);
    return true;
}

void KesSectionRuler::lockedMouseDrag (const juce::MouseEvent& e)
{
    // One flash per press: once it has shown, further movement is ignored.
    if (lockedFlashed || lockedIndex < 1 || static_cast<std::size_t> (lockedIndex) >= sections.size())
        return;
    const int dx = e.getPosition().x - pressPoint.x;
    const int dy = e.getPosition().y - pressPoint.y;
    if (std::max (std::abs (dx), std::abs (dy)) < kDragThresholdPx)
        return;
    lockedFlashed = true;
    flashBar = sections[static_cast<std::size_t> (lockedIndex)].startBar;
    // Each flash takes a new number, so an older timer cannot end a newer flash. If a second flash
    // starts 3 s after the first, the first timer fires at 4 s, sees another number and returns;
    // the second flash ends at 7 s.
    const int generation = ++flashGeneration;
    repaint();
    // The ruler may be deleted before the delay runs out, so the callback holds a weak reference
    // and checks it.
    juce::WeakReference<KesSectionRuler> safe (this);
    juce::Timer::callAfterDelay (kFlashMs, [safe, generation]
                                 {
        auto* ruler = safe.get();
        if (ruler == nullptr || ruler->flashGeneration != generation)
            return;
        ++ruler->flashGeneration;
        ruler->flashBar = 0;
        ruler->repaint(); });
}

void KesSectionRuler::hideLockedFlash()
{
    // Raising the number also disarms a timer that is still pending.
    ++flashGeneration;
    if (flashBar > 0)
    {
        flashBar = 0;
        repaint();
    }
}

juce::String KesSectionRuler::lockedBoundaryFlash() const
{
    // Bars count from 1, so a flashBar of 0 means no flash.
    return flashBar > 0 ? lockedHint : juce::String();
}

void KesSectionRuler::setBoundariesEditable (bool editable)
{
    if (editable == boundariesEditable)
        return;
    hideLockedFlash();
    boundariesEditable = editable;
    if (editable)
    {
        // A press begun on a locked boundary must not turn into a drag halfway, so it is ignored
        // until release.
        if (state == PressState::lockedPress)
            cancelBoundaryDrag();
    }
    else
    {
        // Drops a running drag without reporting it. The hovered index is cleared as well, since
        // paintBoundaryDrag would otherwise go on drawing a handle there.
        cancelBoundaryDrag();
        hoveredBoundary = -1;
        setMouseCursor (idleCursor());
    }
    repaint();
}

void KesSectionRuler::setLockedBoundaryHint (const juce::String& hint)
{
    if (hint == lockedHint)
        return;
    lockedHint = hint;
    if (hint.isEmpty())
    {
        // Without a hint there is nothing to flash, so a visible flash and a waiting locked press
        // both end.
        hideLockedFlash();
        if (state == PressState::lockedPress)
            cancelBoundaryDrag();
    }
    setTooltipIfChanged (juce::translate ("Click to seek; drag sideways to scroll or vertically to zoom"));
}

void KesSectionRuler::setMovedSectionStarts (std::vector<int> next)
{
    // Sorting first makes the comparison independent of the order passed in: {9, 5} equals a
    // stored {5, 9}. Duplicates are kept and do count as a difference.
    std::sort (next.begin(), next.end());
    if (next == movedStarts)
        return;
    movedStarts = std::move (next);
    repaint();
}

void KesSectionRuler::setResetSectionsShown (bool shown)
{
    // The button's own visible flag is the stored setting, and placeHeadTopRow reads it; a change
    // therefore needs a new layout as well as a repaint.
    if (shown == resetButton->isVisible())
        return;
    resetButton->setVisible (shown);
    resized();
    repaint();
}

void KesSectionRuler::setSaveAsTemplateShown (bool shown)
{
    if (shown == saveButton->isVisible())
        return;
    saveButton->setVisible (shown);
    resized();
    repaint();
}

bool KesSectionRuler::isResetSectionsShown() const
{
    return resetButton->isVisible();
}

bool KesSectionRuler::isSaveAsTemplateShown() const
{
    return saveButton->isVisible();
}

bool KesSectionRuler::isSaveAsTemplateCompact() const
{
    // The compact flag keeps its value from the last layout while the button is hidden, so
    // visibility is checked too.
    return saveButton->isVisible() && saveButton->compact;
}

juce::Rectangle<int> KesSectionRuler::resetSectionsBounds() const
{
    return resetButton->isVisible() ? resetButton->getBounds() : juce::Rectangle<int>();
}

juce::Rectangle<int> KesSectionRuler::saveAsTemplateBounds() const
{
    return saveButton->isVisible() ? saveButton->getBounds() : juce::Rectangle<int>();
}

// An empty text removes the label; otherwise one label is created on demand and reused. An empty
// tooltip falls back to the text.
void KesSectionRuler::setSectionNotice (const juce::String& text, const juce::String& tooltip)
{
    if (text.isEmpty())
    {
        if (notice != nullptr)
        {
            removeChildComponent (notice.get());
            // A null pointer is how placeHeadTopRow knows there is no notice, so the label goes
            // before the new layout.
            notice.reset();
            resized();
            repaint();
        }
        return;
    }
    const auto tip = tooltip.isEmpty() ? text : tooltip;
    // Compares with the tooltip after the fallback, because that is what the label stores;
    // repeating the same notice then costs no layout.
    if (notice != nullptr && notice->text == text && notice->getTooltip() == tip)
        return;
    if (notice == nullptr)
    {
        notice = std::make_unique<NoticeLabel>();
        addAndMakeVisible (*notice);
    }
    notice->text = text;
    notice->setTooltip (tip);
    notice->repaint();
    resized();
    repaint();
}

juce::String KesSectionRuler::sectionNoticeText() const
{
    return notice != nullptr ? notice->text : juce::String();
}

juce::String KesSectionRuler::sectionNoticeTooltip() const
{
    return notice != nullptr ? notice->getTooltip() : juce::String();
}

juce::Rectangle<int> KesSectionRuler::sectionNoticeBounds() const
{
    return notice != nullptr ? notice->getBounds() : juce::Rectangle<int>();
}

void KesSectionRuler::relabel()
{
    // Tooltips are stored strings and must be set again after a language change. Captions are
    // translated when measured and painted, so they need just the new layout, as their widths may
    // differ.
    resetButton->setTooltip (juce::translate ("Put the section boundaries back where the template has them"));
    saveButton->setTooltip (juce::translate ("Save this version's sections as a new template"));
    resized();
    repaint();
}

// Takes up to 26 px off the top for the notice and buttons and returns what is left for the rest
// of the head. With none of them present the area comes back whole.
juce::Rectangle<int> KesSectionRuler::placeHeadTopRow (juce::Rectangle<int> r)
{
    const bool reset = resetButton->isVisible();
    const bool save = saveButton->isVisible();
    if (! reset && ! save && notice == nullptr)
        return r;

    const auto row = r.removeFromTop (std::min (r.getHeight(), kRowHeight));
    const int itemY = row.getY() + (row.getHeight() - kItemHeight) / 2;
    const int width = row.getWidth();
    int resetWidth = reset ? std::min (width, resetButton->preferredWidth()) : 0;
    int saveWidth = 0;
    if (save)
    {
        int room = width;
        if (notice != nullptr)
            room -= kNoticeRoom;
        if (reset)
            room -= resetWidth + kItemGap;
        // In a 240 px row with a notice and an 80 px Reset, 240 - 66 - 86 = 88 px remain, so a
        // Save that wants 100 turns compact.
        const bool compact = saveButton->preferredWidth() > room;
        if (compact != saveButton->compact)
        {
            saveButton->compact = compact;
            saveButton->repaint();
        }
        saveWidth = compact ? kCompactSave : saveButton->preferredWidth();
        // Save is served first and Reset gets what remains: in a 90 px row a compact Save leaves
        // 90 - 22 - 6 = 62. The lower limit of 0 covers rows too narrow for both.
        resetWidth = std::max (std::min (width - saveWidth - kItemGap, resetWidth), 0);
    }

    // With a notice the buttons are placed from the right edge, Save outermost, and the notice
    // fills the rest. Without one they start at the left, Reset first.
    if (notice != nullptr)
    {
        int right = row.getRight();
        if (save)
        {
            saveButton->setBounds (right - saveWidth, itemY, saveWidth, kItemHeight);
            right -= saveWidth + kItemGap;
        }
        if (reset)
        {
            resetButton->setBounds (right - resetWidth, itemY, resetWidth, kItemHeight);
            right -= resetWidth + kItemGap;
        }
        notice->setBounds (row.getX(), itemY, std::max (0, right - row.getX()), kItemHeight);
    }
    else
    {
        int x = row.getX();
        if (reset)
        {
            const int w = std::min (resetWidth, row.getRight() - x);
            resetButton->setBounds (x, itemY, std::max (w, 0), kItemHeight);
            x += w + kItemGap;
        }
        if (save)
            saveButton->setBounds (x, itemY, std::max (0, std::min (saveWidth, row.getRight() - x)), kItemHeight);
    }
    return r;
}

void KesSectionRuler::paintMovedMarks (juce::Graphics& g) const
{
    const auto content = contentArea();
    for (const int s : movedStarts)
    {
        // The song's first bar gets no mark, nor does a moved start that no current section begins
        // at. The binary search relies on starts being ascending, as startsOf returns them.
        if (s <= 1 || ! std::binary_search (starts.begin(), starts.end(), s))
            continue;
        const int x = content.getX() + frame().xOf (s);
        if (x < content.getX() || x > content.getRight())
            continue;
        juce::Path mark;
        const auto fx = static_cast<float> (x);
        const auto top = static_cast<float> (content.getY());
        mark.addTriangle (fx - 4.0f, top, fx + 4.0f, top, fx, top + 4.0f);
        g.setColour (kText);
        g.fillPath (mark);
    }
}

void KesSectionRuler::paintBoundaryDrag (juce::Graphics& g) const
{
    const bool dragging = state == PressState::boundaryDrag && boundaryMoved;
    // A moving drag takes precedence over hovering; a press that has not yet moved still shows the
    // hovered handle.
    const int index = dragging ? boundaryIndex : hoveredBoundary;
    if (index < 1 || static_cast<std::size_t> (index) >= sections.size())
        return;
    const auto content = contentArea();
    // While dragging, the line follows the proposed bar, since the stored section keeps its old
    // start.
    const int bar = dragging ? proposedStart : sections[static_cast<std::size_t> (index)].startBar;
    const int x = frame().xOf (bar);
    g.setColour (kAccent);
    g.fillRect (content.getX() + x - 1, content.getY() + 2, 2, 26);
    if (! dragging)
        return;

    const auto font = kesFont (9.0f, 1);
    const auto text = boundaryDragText();
    const auto box = labelBoxAt (content, content.getX() + x, ceilWidth (font, text) + 12, 18);
    g.setColour (kPanel);
    g.fillRoundedRectangle (box.toFloat(), 3.0f);
    g.setColour (kAccent);
    g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 3.0f, 1.0f);
    g.setColour (kText);
    g.setFont (font);
    kesDrawText (g, text, box, juce::Justification::centred, false);
}

void KesSectionRuler::paintLockedFlash (juce::Graphics& g) const
{
    if (flashBar <= 0 || lockedHint.isEmpty())
        return;
    const auto content = contentArea();
    const auto font = kesFont (9.0f, 0);
    // The 16 extra pixels match the 8 taken off each side when the text is drawn, so the hint fits
    // whole unless the content is narrower than the box.
    const auto box = labelBoxAt (content, content.getX() + frame().xOf (flashBar), ceilWidth (font, lockedHint) + 16, 18);
    g.setColour (kPanel);
    g.fillRoundedRectangle (box.toFloat(), 3.0f);
    g.setColour (kHoverLine);
    g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 3.0f, 1.0f);
    g.setColour (kText);
    g.setFont (font);
    kesDrawText (g, lockedHint, box.reduced (8, 0), juce::Justification::centred, true);
}
