#include "ui/overlays/KesSaveTemplateOverlay.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr juce::uint32 kVeil = 0xff090a0c, kPlaceholder = 0xff6a7078, kSuccess = 0xff7fc98f;
constexpr float kVeilAlpha = 0.66f;
constexpr float kFadeStep = 0.08888889f;
constexpr int kFadeMs = 16;
constexpr int kPanelWidth = 520, kPanelHeight = 300, kMargin = 40, kPad = 22;
constexpr int kHeader = 50, kFooter = 60, kFieldHeight = 30, kLabelHeight = 18, kGap = 12, kButtonHeight = 32;
constexpr float kCorner = 11.0f;
} // namespace

KesSaveTemplateOverlay::KesSaveTemplateOverlay()
{
    setName ("saveTemplateOverlay");
    setWantsKeyboardFocus (true);
    name.setMultiLine (false);
    name.setReturnKeyStartsNewLine (false);
    name.setFont (kesFont (13.0f, juce::Font::plain));
    name.onReturnKey = [this]
    { pressSave(); };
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
    relabel();
    updateControls();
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
    name.setText (text, false);
}

juce::String KesSaveTemplateOverlay::templateName() const
{
    return name.getText().trim();
}

juce::String KesSaveTemplateOverlay::genreKey() const
{
    const int index = genre.getSelectedIndex();
    return index >= 0 && index < genreKeys.size() ? genreKeys[index] : juce::String();
}

void KesSaveTemplateOverlay::open (bool animate)
{
    opened = true;
    resultShown = false;
    result.clear();
    updateControls();
    setVisible (true);
    toFront (true);
    if (animate)
        startTimer (kFadeMs);
    else
    {
        stopTimer();
        opacity = 1.0f;
        setAlpha (opacity);
    }
    if (isShowing())
        name.grabKeyboardFocus();
}

void KesSaveTemplateOverlay::close (bool animate)
{
    opened = false;
    if (animate && isVisible())
    {
        startTimer (kFadeMs);
        return;
    }
    stopTimer();
    opacity = 0.0f;
    setAlpha (opacity);
    setVisible (false);
}

void KesSaveTemplateOverlay::showResult (bool ok, const juce::String& text)
{
    resultShown = true;
    resultOk = ok;
    result = text;
    updateControls();
    repaint();
}

void KesSaveTemplateOverlay::pressSave()
{
    if (! opened || resultShown)
        return;
    if (onSave)
        onSave (templateName(), genreKey());
}

void KesSaveTemplateOverlay::dismiss()
{
    if (! opened)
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
    resized();
}

void KesSaveTemplateOverlay::timerCallback()
{
    const float target = opened ? 1.0f : 0.0f;
    opacity = opacity < target ? std::min (target, opacity + kFadeStep) : std::max (target, opacity - kFadeStep);
    setAlpha (opacity);
    if (juce::approximatelyEqual (opacity, target))
    {
        stopTimer();
        if (! opened)
            setVisible (false);
    }
}

juce::Rectangle<int> KesSaveTemplateOverlay::panelBounds() const
{
    const int w = std::max (0, std::min (getWidth() - kMargin, kPanelWidth));
    const int h = std::max (0, std::min (getHeight() - kMargin, kPanelHeight));
    return getLocalBounds().withSizeKeepingCentre (w, h);
}

void KesSaveTemplateOverlay::resized()
{
    const auto panel = panelBounds();
    bodyArea = panel.withTrimmedTop (kHeader).withTrimmedBottom (kFooter).reduced (kPad, kGap);
    auto body = bodyArea;
    nameLabelArea = body.removeFromTop (kLabelHeight);
    name.setBounds (body.removeFromTop (kFieldHeight));
    body.removeFromTop (kGap);
    genreLabelArea = body.removeFromTop (kLabelHeight);
    genre.setBounds (body.removeFromTop (kFieldHeight).withWidth (std::min (body.getWidth(), genre.getPreferredWidth() + kPad)));
    body.removeFromTop (kGap);
    sourceArea = body;

    int right = panel.getRight() - kPad;
    const int y = panel.getBottom() - kFooter + (kFooter - kButtonHeight) / 2;
    for (auto* b : { &save, &cancel })
    {
        const int w = b->getPreferredWidth();
        b->setBounds (right - w, y, w, kButtonHeight);
        right = b->getX() - 8;
    }
    const int w = done.getPreferredWidth();
    done.setBounds (panel.getRight() - kPad - w, y, w, kButtonHeight);
}

void KesSaveTemplateOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kVeil).withAlpha (kVeilAlpha));
    const auto panel = panelBounds();
    g.setColour (juce::Colour (kesPalette::windowBackground));
    g.fillRoundedRectangle (panel.toFloat(), kCorner);
    g.setColour (juce::Colour (kesPalette::hoverLine));
    g.drawRoundedRectangle (panel.toFloat().reduced (0.5f), kCorner, 1.0f);
    g.setColour (juce::Colour (kesPalette::text));
    g.setFont (kesFont (17.0f, juce::Font::bold));
    kesDrawText (g, TRANS ("Save as template"), panel.getX() + kPad, panel.getY(), panel.getWidth() - 2 * kPad, kHeader, juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (kesPalette::line));
    g.fillRect (panel.getX(), panel.getY() + kHeader - 1, panel.getWidth(), 1);
    g.fillRect (panel.getX(), panel.getBottom() - kFooter, panel.getWidth(), 1);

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

void KesSaveTemplateOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (! panelBounds().contains (e.getPosition()))
        dismiss();
}

bool KesSaveTemplateOverlay::keyPressed (const juce::KeyPress& key)
{
    if (! opened || key != juce::KeyPress::escapeKey)
        return false;
    dismiss();
    return true;
}
