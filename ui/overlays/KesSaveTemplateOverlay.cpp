/*
 * Runs a dialog with two states, the form and the result, switched by the one flag resultShown.
 * updateControls shows the child components of the current state, and paintPanel draws the texts
 * that belong to it. Save hands the input to onSave and leaves the form up until the owner calls
 * showResult or closes the overlay. The ways for the user to leave all pass through dismiss, which
 * closes first and then calls onCancel.
 */
#include "ui/overlays/KesSaveTemplateOverlay.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr juce::uint32 kPlaceholder = 0xff6a7078, kSuccess = 0xff7fc98f;
constexpr int kPanelWidth = 520, kPanelHeight = 300, kMargin = 40, kPad = 22;
constexpr int kHeader = 50, kFooter = 60, kFieldHeight = 30, kLabelHeight = 18, kGap = 12, kButtonHeight = 32;
} // namespace

KesSaveTemplateOverlay::KesSaveTemplateOverlay()
    : KesPanelOverlay (kPanelWidth, kPanelHeight, true, KesOverlayFade::Curve::linear)
{
    setName ("saveTemplateOverlay");
    name.setMultiLine (false);
    name.setReturnKeyStartsNewLine (false);
    name.setFont (kesFont (13.0f, juce::Font::plain));
    name.onReturnKey = [this]
    { pressSave(); };
    // By default a focused text editor consumes Escape itself, so the overlay's keyPressed would
    // not see it.
    name.onEscapeKey = [this]
    { dismiss(); };
    save.onClick = [this]
    { pressSave(); };
    cancel.onClick = [this]
    { dismiss(); };
    done.onClick = [this]
    { dismiss(); };
    for (auto* c : std::initializer_list<juce::Component*>{ &name, &genre, &save, &cancel, &done })
        addAndMakeVisible (*c);
    // relabel and updateControls both run a layout, so they come after the children are added. The
    // overlay has no size yet; panelWithin clamps the panel to zero for that case.
    relabel();
    updateControls();
    // Matches the alpha of 0 that the fade starts from, so the first animated opening begins fully
    // transparent.
    setAlpha (0.0f);
}

KesSaveTemplateOverlay::~KesSaveTemplateOverlay() = default;

void KesSaveTemplateOverlay::relabel()
{
    save.setButtonText (TRANS ("Save"));
    cancel.setButtonText (TRANS ("Cancel"));
    done.setButtonText (TRANS ("Close"));
    name.setTextToShowWhenEmpty (TRANS ("Template name"), juce::Colour (kPlaceholder));
    genre.setTooltip (TRANS ("The genre this template is filed under"));
    // Button widths follow their texts, so a change of language needs a new layout and not just a
    // repaint.
    resized();
    repaint();
}

void KesSaveTemplateOverlay::setSourceLine (const juce::String& line)
{
    source = line;
    repaint();
}

void KesSaveTemplateOverlay::setGenreChoices (const juce::StringArray& names, const juce::StringArray& keys)
{
    // The dropdown knows only the names. genreKey finds the key by the selected position, so both
    // lists must have the same order and length.
    genre.setItems (names);
    genreKeys = keys;
}

void KesSaveTemplateOverlay::setGenreKey (const juce::String& key)
{
    const int index = genreKeys.indexOf (key);
    if (index >= 0)
        genre.setSelectedIndex (index, juce::dontSendNotification);
}

void KesSaveTemplateOverlay::setTemplateName (const juce::String& text)
{
    // The false keeps the editor from telling its listeners about a text set by code.
    name.setText (text, false);
}

juce::String KesSaveTemplateOverlay::templateName() const
{
    return name.getText().trim();
}

juce::String KesSaveTemplateOverlay::genreKey() const
{
    const int index = genre.getSelectedIndex();
    // The range check covers both no selection and a key list shorter than the names; either gives
    // an empty key.
    return index >= 0 && index < genreKeys.size() ? genreKeys[index] : juce::String();
}

void KesSaveTemplateOverlay::open (bool animate)
{
    resultShown = false;
    result.clear();
    // The form's controls come back before the overlay is shown, so a result left from the last
    // time does not flash up.
    updateControls();
    setOpen (true, animate);
    // Comes after setOpen, which makes the overlay visible and gives it the focus as a whole; the
    // name field then takes it over. JUCE expects a component to be showing when it grabs the
    // focus.
    if (isShowing())
        name.grabKeyboardFocus();
}

void KesSaveTemplateOverlay::close (bool animate)
{
    // An overlay that is already hidden jumps to its closed state instead of running a fade nobody
    // sees.
    setOpen (false, animate && isVisible());
}

void KesSaveTemplateOverlay::showResult (bool ok, const juce::String& text)
{
    resultShown = true;
    resultOk = ok;
    result = text;
    updateControls();
    repaint();
}

// isOpen turns false as soon as a close begins, so Return during the fade out saves nothing. An
// empty name is passed on as it is; judging it is left to the owner.
void KesSaveTemplateOverlay::pressSave()
{
    if (! isOpen() || resultShown)
        return;
    if (onSave)
        onSave (templateName(), genreKey());
}

// The guard makes a second call during the fade out do nothing, so onCancel comes once per
// opening. The result's Close button ends here too, which means that onCancel also follows a
// successful save.
void KesSaveTemplateOverlay::dismiss()
{
    if (! isOpen())
        return;
    close (true);
    if (onCancel)
        onCancel();
}

void KesSaveTemplateOverlay::updateControls()
{
    name.setVisible (! resultShown);
    genre.setVisible (! resultShown);
    save.setVisible (! resultShown);
    cancel.setVisible (! resultShown);
    done.setVisible (resultShown);
    // Lays out again although the size is unchanged, so that both states have their places ready.
    resized();
}

// A fixed panel of 520 x 300 that keeps 20 px of the view free on each side.
juce::Rectangle<int> KesSaveTemplateOverlay::panelWithin (juce::Rectangle<int> overlayBounds) const
{
    // A view 400 px wide gives a panel of 360; below 40 px the size stays at zero instead of
    // turning negative.
    const int w = std::max (0, std::min (overlayBounds.getWidth() - kMargin, kPanelWidth));
    const int h = std::max (0, std::min (overlayBounds.getHeight() - kMargin, kPanelHeight));
    return overlayBounds.withSizeKeepingCentre (w, h);
}

void KesSaveTemplateOverlay::layoutPanel (juce::Rectangle<int> panelArea)
{
    // At the full 520 x 300 the body is 476 x 166. Labels, fields and gaps take 120 of the height,
    // which leaves 46 for the source line.
    bodyArea = panelArea.withTrimmedTop (kHeader).withTrimmedBottom (kFooter).reduced (kPad, kGap);
    auto body = bodyArea;
    nameLabelArea = body.removeFromTop (kLabelHeight);
    name.setBounds (body.removeFromTop (kFieldHeight));
    body.removeFromTop (kGap);
    genreLabelArea = body.removeFromTop (kLabelHeight);
    // The dropdown is as wide as it prefers plus some padding, but never wider than the body.
    genre.setBounds (body.removeFromTop (kFieldHeight).withWidth (std::min (body.getWidth(), genre.getPreferredWidth() + kPad)));
    body.removeFromTop (kGap);
    sourceArea = body;

    int right = panelArea.getRight() - kPad;
    const int y = panelArea.getBottom() - kFooter + (kFooter - kButtonHeight) / 2;
    // Placed from the right edge inwards: Save outermost, then Cancel 8 px to its left.
    for (auto* b : { &save, &cancel })
    {
        const int w = b->getPreferredWidth();
        b->setBounds (right - w, y, w, kButtonHeight);
        right = b->getX() - 8;
    }
    // Close takes Save's corner; the two are never visible together.
    const int w = done.getPreferredWidth();
    done.setBounds (panelArea.getRight() - kPad - w, y, w, kButtonHeight);
}

void KesSaveTemplateOverlay::paintPanel (juce::Graphics& g, juce::Rectangle<int> panelArea)
{
    g.setColour (juce::Colour (kesPalette::text));
    g.setFont (kesFont (17.0f, juce::Font::bold));
    kesDrawText (g, TRANS ("Save as template"), panelArea.getX() + kPad, panelArea.getY(), panelArea.getWidth() - 2 * kPad, kHeader, juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (kesPalette::line));
    // The upper line is the last pixel row of the header, the lower one the first row of the
    // footer, so neither cuts into the body.
    g.fillRect (panelArea.getX(), panelArea.getY() + kHeader - 1, panelArea.getWidth(), 1);
    g.fillRect (panelArea.getX(), panelArea.getBottom() - kFooter, panelArea.getWidth(), 1);

    if (resultShown)
    {
        auto body = bodyArea;
        g.setColour (juce::Colour (resultOk ? kSuccess : kesPalette::dangerHover));
        g.setFont (kesFont (14.0f, juce::Font::bold));
        kesDrawText (g, resultOk ? TRANS ("Saved") : TRANS ("Not saved"), body.removeFromTop (kFieldHeight), juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (kesPalette::text));
        g.setFont (kesFont (13.0f, juce::Font::plain));
        kesDrawFittedText (g, result, body, juce::Justification::topLeft, 4);
        return;
    }
    g.setColour (juce::Colour (kesPalette::muted));
    g.setFont (kesFont (11.5f, juce::Font::plain));
    kesDrawText (g, TRANS ("Name"), nameLabelArea, juce::Justification::centredLeft, true);
    kesDrawText (g, TRANS ("Genre"), genreLabelArea, juce::Justification::centredLeft, true);
    g.setFont (kesFont (12.0f, juce::Font::plain));
    kesDrawFittedText (g, source, sourceArea, juce::Justification::topLeft, 3);
}

// The press outside the panel closes at once (the frame's own rule waits for the release, and has no owner here).
void KesSaveTemplateOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (! getPanelBounds().contains (e.getPosition()))
        dismiss();
}

// Replaces the frame's handling, so Escape goes through dismiss. While closed or fading out the
// key is not consumed and can reach other components.
bool KesSaveTemplateOverlay::keyPressed (const juce::KeyPress& key)
{
    if (! isOpen() || key != juce::KeyPress::escapeKey)
        return false;
    dismiss();
    return true;
}
