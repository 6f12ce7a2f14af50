/*
 * Edits an integer by dragging, alt-click or typing, and each route goes through snap and then
 * store, so the value stays in range and onValueChange hears only real changes. A drag is measured
 * from an anchor taken on mouse down, not from the previous event, so moving back to the start
 * restores the value. Typing lays a text editor over the field; its key and focus callbacks end in
 * finishTyping, which parks the editor until the next message. Decimals affect only text: with two
 * of them, a stored 5 is shown and typed as 0.05.
 */
#include "ui/foundation/KesDragNumber.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr int kDeadZone = 5; // pixels either side of the anchor that change nothing
// One more than the dead zone, so the first movement that counts is already a whole step.
constexpr int kPixelsPerStep = 6;
constexpr int kMaxTypedChars = 8;
constexpr float kCorner = 6.0f;
constexpr float kValuePoints = 13.0f, kLabelPoints = 11.0f, kHintPoints = 10.0f;
constexpr int kContentLeft = 11, kContentSpare = 20, kLabelGap = 5;
constexpr int kWidthExtra = 37;

long long roundHalfAway (double v)
{
    return static_cast<long long> (std::round (v)); // std::round rounds halves away from zero
}

int ceilWidth (float w)
{
    return static_cast<int> (std::ceil (w));
}

long long floorDiv (long long a, long long b)
{
    // C++ division truncates toward zero, so one is subtracted when there is a remainder and the
    // signs differ: -7 / 4 is -1, but the floor is -2.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
} // namespace

KesDragNumber::KesDragNumber (const juce::String& labelText)
    : label (labelText)
{
    setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);
}

KesDragNumber::~KesDragNumber() = default;

int KesDragNumber::snap (double v) const
{
    // The grid starts at the minimum, not at zero. With 8..600 and step 4, 129 becomes 128, while
    // 130 lies halfway and becomes 132. The sum is made in long long so it cannot overflow before
    // the clamp. A maximum off the grid can still be reached: with 0..10 and step 4, 10 rounds to
    // 12 and is clamped to 10.
    const auto k = roundHalfAway ((v - minimum) / static_cast<double> (step));
    const auto snapped = static_cast<long long> (minimum) + static_cast<long long> (step) * k;
    return static_cast<int> (juce::jlimit<long long> (minimum, maximum, snapped));
}

void KesDragNumber::store (int v, bool notify)
{
    if (v == value)
        return;
    // Stored before the callback runs, so a listener that calls getValue sees the new number.
    value = v;
    repaint();
    if (notify && onValueChange)
        onValueChange (value);
}

void KesDragNumber::setRange (int newMinimum, int newMaximum, int newStep)
{
    minimum = newMinimum;
    maximum = std::max (newMaximum, newMinimum);
    step = newStep < 2 ? 1 : newStep;
    // This must come last, because snap reads the three fields set above.
    store (snap (value), false);
}

void KesDragNumber::setValue (int v, juce::NotificationType notification)
{
    store (snap (v), notification != juce::dontSendNotification);
}

void KesDragNumber::setDefaultValue (int v)
{
    // Snapped to the range of this moment; a later setRange does not move it, which is why
    // mouseDown snaps it again.
    defaultValue = snap (v);
    hasDefaultValue = true;
    repaint();
}

void KesDragNumber::clearDefaultValue()
{
    if (! hasDefaultValue)
        return;
    hasDefaultValue = false;
    repaint();
}

void KesDragNumber::setDragSteps (int plain, int shift)
{
    dragStep = std::max (plain, 0);
    shiftDragStep = std::max (shift, 0);
}

void KesDragNumber::setDecimals (int n)
{
    const auto clamped = juce::jlimit (0, 4, n);
    if (clamped == decimals)
        return;
    decimals = clamped;
    repaint();
}

juce::String KesDragNumber::textFor (int v) const
{
    if (decimals == 0)
        return juce::String (v);
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // The sign is split off first, since -5 / 100 is 0 and would lose it. With two decimals -5
    // gives "-", "0" and a remainder of 5 padded to "05", so "-0.05".
    const auto magnitude = std::abs (static_cast<long long> (v));
    return juce::String (v < 0 ? "-" : "") + juce::String (magnitude / scale) + "." + juce::String (magnitude % scale).paddedLeft ('0', decimals);
}

juce::String KesDragNumber::altClickHint (int shownDefault) const
{
    return juce::translate ("drag") + " " + juce::String::charToString (0x00b7) + " " + juce::translate ("alt-click") + " " + textFor (shownDefault);
}

juce::String KesDragNumber::hintText() const
{
    if (hasDefaultValue && value != defaultValue)
        return altClickHint (defaultValue);
    return juce::translate ("drag");
}

int KesDragNumber::valueWidth() const
{
    const auto font = kesFont (kValuePoints, juce::Font::plain);
    // Sized for the wider of the two limits, so the label does not shift as the value changes.
    return ceilWidth (std::max (KesNumber::measure (font, textFor (maximum)), KesNumber::measure (font, textFor (minimum))));
}

int KesDragNumber::getPreferredWidth() const
{
    const auto hintFont = kesFont (kHintPoints, juce::Font::plain);
    auto hintWidth = hintFont.getStringWidthFloat (juce::translate ("drag"));
    if (hasDefaultValue)
        hintWidth = std::max (hintWidth, hintFont.getStringWidthFloat (altClickHint (maximum)));
    const auto labelWidth = kesFont (kLabelPoints, juce::Font::plain).getStringWidthFloat (label);
    return ceilWidth (hintWidth) + valueWidth() + ceilWidth (labelWidth) + kWidthExtra;
}

void KesDragNumber::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void KesDragNumber::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void KesDragNumber::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isAltDown())
    {
        // With the flag off, mouseDrag ignores further movement of this press, and the restored
        // default stays.
        dragging = false;
        if (hasDefaultValue && value != snap (defaultValue))
            store (snap (defaultValue), true);
        return;
    }
    anchorValue = value;
    anchorOffset = 0;
    anchorShift = e.mods.isShiftDown();
    dragging = true;
    repaint();
}

void KesDragNumber::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    // Screen y grows downward, so subtracting it makes upward movement count as positive: 10 right
    // and 4 up give 14.
    const auto d = e.getDistanceFromDragStartX() - e.getDistanceFromDragStartY();
    const auto shift = e.mods.isShiftDown();
    // When shift is pressed or released mid-drag, the drag starts afresh from the current value.
    // Without the new anchor the whole distance so far would be recounted with the other step and
    // the value would jump.
    if (shift != anchorShift)
    {
        anchorValue = value;
        anchorOffset = d;
        anchorShift = shift;
    }
    const auto c = d - anchorOffset;
    if (c >= -kDeadZone && c <= kDeadZone)
    {
        store (snap (anchorValue), true);
        return;
    }
    auto s = shift ? shiftDragStep : dragStep;
    if (s == 0)
        s = step;
    const long long h = s < 2 ? 1 : s;
    // The anchor is first aligned to a multiple of h, down for a rightward drag and up for a
    // leftward one, so the first step lands on the next multiple. From 132 with h 16, 6 pixels
    // right give 128 + 16 = 144, and 6 pixels left give 144 - 16 = 128. The dead zone has returned
    // already, so c is at least 6 or at most -6 here.
    const auto aligned = c >= kPixelsPerStep ? floorDiv (anchorValue, h) * h : -floorDiv (-static_cast<long long> (anchorValue), h) * h;
    store (snap (static_cast<double> (aligned + h * (c / kPixelsPerStep))), true);
}

void KesDragNumber::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    repaint();
}

void KesDragNumber::mouseDoubleClick (const juce::MouseEvent&)
{
    beginTyping();
}

void KesDragNumber::beginTyping()
{
    // The double-click's own mouse down has started a drag; ending it keeps movement from changing
    // the value under the editor.
    dragging = false;
    editor = std::make_unique<juce::TextEditor>();
    auto& ed = *editor;
    ed.setMultiLine (false);
    ed.setFont (kesFont (kValuePoints, juce::Font::plain));
    ed.setJustification (juce::Justification::centredLeft);
    ed.setIndents (9, 0);
    ed.setInputRestrictions (kMaxTypedChars, decimals > 0 ? "0123456789." : "0123456789");
    ed.setColour (juce::TextEditor::backgroundColourId, juce::Colour (kesPalette::field));
    ed.setColour (juce::TextEditor::textColourId, juce::Colour (kesPalette::text));
    ed.setColour (juce::TextEditor::outlineColourId, juce::Colour (kesPalette::accentLine));
    ed.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (kesPalette::accentLine));
    ed.setText (textFor (value), false);
    ed.setBounds (getLocalBounds());
    // Return and loss of focus both commit the text; only Escape discards it.
    ed.onReturnKey = [this]
    { finishTyping (true); };
    ed.onFocusLost = [this]
    { finishTyping (true); };
    ed.onEscapeKey = [this]
    { finishTyping (false); };
    addAndMakeVisible (ed);
    ed.selectAll();
    ed.grabKeyboardFocus();
}

void KesDragNumber::finishTyping (bool commit)
{
    if (editor == nullptr)
        return;
    const auto typed = editor->getText().trim();
    editor->onReturnKey = nullptr;
    editor->onFocusLost = nullptr;
    editor->onEscapeKey = nullptr;
    // This runs inside the editor's own callbacks, so it is deleted on the next message.
    retiredEditor = std::move (editor);
    // The field may be deleted before the message arrives; the weak reference is then null and
    // nothing is touched.
    juce::WeakReference<KesDragNumber> self (this);
    juce::MessageManager::callAsync ([self]
                                     {
        if (auto* field = self.get())
        {
            field->retiredEditor.reset();
            field->repaint();
        } });
    if (! commit || typed.isEmpty())
        return;
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0;
    // Typed text is scaled back to the stored integer: with two decimals "1.25" becomes 125.
    // Rounding absorbs binary error, as 0.29 * 100 falls just below 29.
    store (snap (static_cast<double> (roundHalfAway (typed.getDoubleValue() * scale))), true);
}

void KesDragNumber::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds();
    const auto frame = b.toFloat().reduced (0.5f);
    g.setColour (juce::Colour (dragging ? 0xff131719 : kesPalette::field));
    g.fillRoundedRectangle (frame, kCorner);
    g.setColour (juce::Colour (dragging ? kesPalette::accentLine : (hovered ? kesPalette::hoverLine : kesPalette::line)));
    g.drawRoundedRectangle (frame, kCorner, 1.0f);

    auto content = juce::Rectangle<int> (b.getX() + kContentLeft, b.getY(), std::max (b.getWidth() - kContentSpare, 0), b.getHeight());
    const auto hintFont = kesFont (kHintPoints, juce::Font::plain);
    const auto hint = hintText();
    // Width is dealt out in order: the hint from the right, the value from the left, then a gap,
    // and the label gets the rest. In a narrow field the label is therefore the first to shrink.
    const auto h = std::min (ceilWidth (hintFont.getStringWidthFloat (hint)), content.getWidth());
    g.setColour (juce::Colour (kesPalette::dimGlyph));
    g.setFont (hintFont);
    kesDrawText (g, hint, content.removeFromRight (h), juce::Justification::centredRight, false);

    const auto v = std::min (valueWidth(), content.getWidth());
    g.setColour (juce::Colour (kesPalette::text));
    KesNumber::draw (g, kesFont (kValuePoints, juce::Font::plain), getValueText(), content.removeFromLeft (v), juce::Justification::centredLeft);

    content.removeFromLeft (std::min (content.getWidth(), kLabelGap));
    g.setColour (juce::Colour (kesPalette::muted));
    g.setFont (kesFont (kLabelPoints, juce::Font::plain));
    kesDrawText (g, label, content, juce::Justification::centredLeft, false);
}
