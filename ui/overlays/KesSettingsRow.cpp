/*
 * Lays out and paints a title, a description and at most one control, and reports user changes
 * through onChange. The control setters build the control, hook its callback to onChange and hand
 * it to install(), which owns it; a typed pointer set afterwards tells the other methods which
 * kind the row holds. Height, layout and painting all rest on textWidth(), controlWidth() and
 * controlBelow(), so a change to one of these moves all three.
 */
#include "ui/overlays/KesSettingsRow.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr float kTitlePoints = 13.0f, kDescriptionPoints = 11.5f, kNotePoints = 10.5f;
constexpr int kPad = 10, kTitleHeight = 18, kGap = 16, kControlHeight = 26;
constexpr int kWideControl = 210, kValueTextWidth = 62;

// Rounds up so that a fraction of a pixel does not cut the last line. Empty text gives 0, so a row
// without a description reserves nothing for it.
int wrappedHeight (const juce::String& text, float points, int width)
{
    if (text.isEmpty() || width <= 0)
        return 0;
    juce::AttributedString s;
    s.append (text, kesFont (points, juce::Font::plain));
    s.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout (s, static_cast<float> (width));
    return static_cast<int> (std::ceil (layout.getHeight()));
}
} // namespace

KesSettingsRow::KesSettingsRow() = default;
KesSettingsRow::~KesSettingsRow() = default;

void KesSettingsRow::setTitleAndDescription (const juce::String& t, const juce::String& d)
{
    title = t;
    description = d;
    repaint();
}

void KesSettingsRow::setHighlight (bool h, const juce::String& n)
{
    highlighted = h;
    note = n;
    repaint();
}

void KesSettingsRow::setDescriptionIsError (bool isError)
{
    descriptionIsError = isError;
    repaint();
}

// Clears the typed pointers because the assignment below destroys the old control they may point
// to. The calling setter fills in its own pointer after this returns, so exactly one kind is set
// at a time.
void KesSettingsRow::install (std::unique_ptr<juce::Component> newControl)
{
    slider = nullptr;
    dropdown = nullptr;
    button = nullptr;
    toggle = nullptr;
    pills = nullptr;
    entry = nullptr;
    control = std::move (newControl);
    if (control != nullptr)
        addAndMakeVisible (*control);
    resized();
}

void KesSettingsRow::setSlider (float value, const juce::String& text)
{
    auto s = std::make_unique<KesSlider> (KesSlider::Grip::Bar);
    s->setRange (0.0, 1.0);
    // Set without a notification, so that filling in the row does not count as a user change.
    s->setValue (value, juce::dontSendNotification);
    // onChange is looked up when the change happens, so the owner may assign it after this setter,
    // as the page body does. Capturing this holds because the row owns the control.
    s->onValueChange = [this]
    {
        if (onChange)
            onChange();
    };
    auto* raw = s.get();
    install (std::move (s));
    slider = raw;
    valueText = text;
}

void KesSettingsRow::setDropdown (const juce::StringArray& choices, int chosen)
{
    auto d = std::make_unique<KesDropdown> (choices);
    d->setSelectedIndex (chosen, juce::dontSendNotification);
    d->onChange = [this] (int)
    {
        if (onChange)
            onChange();
    };
    auto* raw = d.get();
    install (std::move (d));
    dropdown = raw;
}

void KesSettingsRow::setButton (const juce::String& label)
{
    auto b = std::make_unique<KesButton> (label, KesButton::Tier::Secondary);
    b->setCompact (true);
    b->onClick = [this]
    {
        if (onChange)
            onChange();
    };
    auto* raw = b.get();
    install (std::move (b));
    button = raw;
}

// A button row with text beside it. setButton() lays out before the new text is stored, so a
// second resized() is needed: the text widens the control's box and the button moves to its right
// end.
void KesSettingsRow::setLink (const juce::String& linkText, const juce::String& label)
{
    setButton (label);
    valueText = linkText;
    resized();
}

void KesSettingsRow::setSwitch (bool on)
{
    auto s = std::make_unique<KesSwitch> ("switch");
    s->setOn (on, false);
    s->onClick = [this]
    {
        if (onChange)
            onChange();
    };
    auto* raw = s.get();
    install (std::move (s));
    toggle = raw;
}

void KesSettingsRow::setPills (const juce::StringArray& choices, int chosen)
{
    auto p = std::make_unique<KesSegmented> (choices);
    p->setSelectedIndex (chosen, juce::dontSendNotification);
    p->onChange = [this] (int)
    {
        if (onChange)
            onChange();
    };
    auto* raw = p.get();
    install (std::move (p));
    pills = raw;
}

void KesSettingsRow::setEntry (const juce::String& text)
{
    auto e = std::make_unique<juce::TextEditor> ("entry");
    e->setText (text, false);
    e->setFont (kesFont (12.0f, juce::Font::plain));
    e->onTextChange = [this]
    {
        if (onChange)
            onChange();
    };
    auto* raw = e.get();
    // Escape in the field only takes the focus away; the window stays open.
    raw->onEscapeKey = [raw]
    { raw->giveAwayKeyboardFocus(); };
    install (std::move (e));
    entry = raw;
}

int KesSettingsRow::getChosen() const
{
    if (dropdown != nullptr)
        return dropdown->getSelectedIndex();
    if (pills != nullptr)
        return pills->getSelectedIndex();
    return 0;
}

bool KesSettingsRow::isOn() const
{
    return toggle != nullptr && toggle->getToggleState();
}

float KesSettingsRow::getSliderValue() const
{
    return slider != nullptr ? static_cast<float> (slider->getValue()) : 0.0f;
}

juce::String KesSettingsRow::getEnteredText() const
{
    return entry != nullptr ? entry->getText() : juce::String();
}

void KesSettingsRow::setButtonLabel (const juce::String& text)
{
    if (button == nullptr)
        return;
    button->setButtonText (text);
    resized();
}

// An entry keeps its text in the editor, the other kinds in valueText. The editor is told not to
// send a change message, so text set from code does not fire onChange.
void KesSettingsRow::setValueText (const juce::String& text)
{
    if (entry != nullptr)
        entry->setText (text, false);
    else
        valueText = text;
    resized();
    repaint();
}

// Width wanted for the control and its text, before the cap of half the row. A slider asks for 210
// + 62 = 272; a button 80 wide asks for 80, or with link text for 80 + 3 x 62 = 266.
int KesSettingsRow::controlWidth() const
{
    if (control == nullptr)
        return 0;
    if (button != nullptr)
        return button->getPreferredWidth() + (valueText.isNotEmpty() ? kValueTextWidth * 3 : 0);
    if (toggle != nullptr)
        return 39;
    if (pills != nullptr)
        return std::max (kWideControl, pills->getPreferredWidth());
    if (slider != nullptr)
        return kWideControl + kValueTextWidth;
    return kWideControl;
}

// At a width of 400, pills that want 230 exceed 200 and go below, while pills that want exactly
// 200 stay at the right.
bool KesSettingsRow::controlBelow (int width) const
{
    // Pills that do not fit beside the text get a line of their own under it.
    return pills != nullptr && pills->getPreferredWidth() > width / 2;
}

// Room for title, note and description. At a width of 450 a dropdown takes min (210, 225) = 210
// and the gap 16, which leaves 450 - 20 - 226 = 204.
int KesSettingsRow::textWidth (int width) const
{
    if (controlBelow (width))
        return std::max (40, width - 2 * kPad);
    return std::max (40, width - 2 * kPad - (control != nullptr ? std::min (controlWidth(), width / 2) + kGap : 0));
}

int KesSettingsRow::descriptionHeight (int width) const
{
    return wrappedHeight (description, kDescriptionPoints, textWidth (width));
}

// Has to add up the same steps that paint() takes downwards. A description 28 high without a note
// gives 18 + 28 + 4 = 50 and a row of 70; with pills below it is 50 + 6 + 26 + 20 = 102.
int KesSettingsRow::getPreferredHeight (int width) const
{
    const int noteHeight = highlighted && note.isNotEmpty() ? 16 : 0;
    const int text = kTitleHeight + noteHeight + descriptionHeight (width) + 4;
    if (controlBelow (width))
        return text + 6 + kControlHeight + 2 * kPad;
    return std::max (text, kControlHeight) + 2 * kPad;
}

void KesSettingsRow::resized()
{
    if (control == nullptr)
        return;
    const auto area = getLocalBounds().reduced (kPad);
    if (controlBelow (getWidth()))
    {
        const int w = std::min (pills->getPreferredWidth(), area.getWidth());
        control->setBounds (area.getX(), area.getBottom() - kControlHeight, w, kControlHeight);
        return;
    }
    // The same cap of half the row as in textWidth(), so that the box starts one gap to the right
    // of the text.
    const int w = std::min (controlWidth(), getWidth() / 2);
    auto box = area.withLeft (area.getRight() - w).withHeight (kControlHeight);
    if (toggle != nullptr)
        box = box.withSizeKeepingCentre (39, 21);
    // Leaves the right end for the value text: in a row 500 wide the box is 250 and the slider
    // gets 188.
    if (slider != nullptr)
        box.removeFromRight (kValueTextWidth);
    // removeFromRight() returns the part it cuts off, so the button gets the right end and the
    // link text is drawn in the rest.
    if (button != nullptr && valueText.isNotEmpty())
        box = box.removeFromRight (button->getPreferredWidth());
    control->setBounds (box);
}

void KesSettingsRow::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().reduced (kPad);
    if (highlighted)
    {
        g.setColour (juce::Colour (kesPalette::accent).withAlpha (0.07f));
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 7.0f);
        g.setColour (juce::Colour (kesPalette::accentLine));
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.5f), 7.0f, 1.0f);
    }
    const int tw = textWidth (getWidth());
    int y = area.getY();
    g.setColour (juce::Colour (kesPalette::text));
    g.setFont (kesFont (kTitlePoints, juce::Font::bold));
    kesDrawText (g, title, area.getX(), y, tw, kTitleHeight, juce::Justification::centredLeft, true);
    y += kTitleHeight;
    if (highlighted && note.isNotEmpty())
    {
        g.setColour (juce::Colour (kesPalette::accent));
        g.setFont (kesFont (kNotePoints, juce::Font::bold));
        kesDrawText (g, note, area.getX(), y, tw, 16, juce::Justification::centredLeft, true);
        y += 16;
    }
    juce::AttributedString s;
    s.append (description, kesFont (kDescriptionPoints, juce::Font::plain),
              juce::Colour (descriptionIsError ? kesPalette::danger : kesPalette::muted));
    s.setWordWrap (juce::AttributedString::byWord);
    s.draw (g, juce::Rectangle<int> (area.getX(), y + 2, tw, descriptionHeight (getWidth()) + 2).toFloat());

    // Slider text goes into the strip that resized() left beside the slider, link text between the
    // text column and the button. Both are placed from the control's bounds, so resized() must
    // have run first.
    if (valueText.isNotEmpty() && control != nullptr && (slider != nullptr || button != nullptr))
    {
        g.setColour (juce::Colour (button != nullptr ? kesPalette::text : kesPalette::muted));
        g.setFont (kesFont (12.0f, juce::Font::plain));
        const auto c = control->getBounds();
        if (slider != nullptr)
            kesDrawText (g, valueText, c.getRight() + 6, c.getY(), kValueTextWidth - 6, c.getHeight(), juce::Justification::centredRight, true);
        else
            kesDrawText (g, valueText, area.getX() + tw + kGap, c.getY(), c.getX() - (area.getX() + tw + kGap) - 8, c.getHeight(),
                         juce::Justification::centredRight, true);
    }
}
