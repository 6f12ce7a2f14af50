/*
 * Fills the framework's colour table from kesPalette and paints alert boxes to match. The
 * constructor starts from the stock dark scheme and then lets applyPalette overwrite single ids,
 * so an id missing from that table keeps the scheme's colour. createAlertWindow ties each window
 * it builds to this object, which is how the window's painting arrives at drawAlertBox. roleColour
 * stands apart from this: it is a plain lookup that reads no state.
 */
#include "ui/foundation/KestrovaLookAndFeel.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

namespace
{
constexpr float kAlertCorner = 9.0f;
constexpr int kIconSize = 34;
constexpr int kIconTextShift = 48; // text moves right by this much beside an icon
constexpr float kIconGlyphPoints = 21.08f;
} // namespace

KestrovaLookAndFeel::KestrovaLookAndFeel()
    : juce::LookAndFeel_V4 (juce::LookAndFeel_V4::getDarkColourScheme())
{
    applyPalette();
}

KestrovaLookAndFeel::~KestrovaLookAndFeel() = default;

// Overwrites one colour per id, so a second call gives the same result. The palette names are bare
// numbers and have to be wrapped in juce::Colour before the framework takes them as colours.
void KestrovaLookAndFeel::applyPalette()
{
    using namespace kesPalette;
    const juce::Colour accentColour (accent);
    // The highlight colours are the accent at low alpha, so the field or menu behind them shows
    // through and the text on top keeps its contrast.
    const std::pair<int, juce::Colour> ids[] = {
        { juce::ResizableWindow::backgroundColourId, juce::Colour (windowBackground) },
        { juce::Label::textColourId, juce::Colour (text) },
        { juce::TextEditor::textColourId, juce::Colour (text) },
        { juce::TextEditor::backgroundColourId, juce::Colour (field) },
        { juce::TextEditor::outlineColourId, juce::Colour (line) },
        { juce::TextEditor::focusedOutlineColourId, accentColour },
        { juce::TextEditor::highlightColourId, accentColour.withAlpha (0.3f) },
        { juce::ComboBox::backgroundColourId, juce::Colour (field) },
        { juce::ComboBox::textColourId, juce::Colour (text) },
        { juce::ComboBox::outlineColourId, juce::Colour (line) },
        { juce::ComboBox::arrowColourId, juce::Colour (muted) },
        { juce::TextButton::buttonColourId, juce::Colour (button) },
        { juce::TextButton::buttonOnColourId, accentColour },
        { juce::TextButton::textColourOffId, juce::Colour (text) },
        { juce::TextButton::textColourOnId, juce::Colour (onAccent) },
        { juce::TooltipWindow::backgroundColourId, juce::Colour (field) },
        { juce::TooltipWindow::textColourId, juce::Colour (text) },
        { juce::TooltipWindow::outlineColourId, juce::Colour (line) },
        { juce::PopupMenu::backgroundColourId, juce::Colour (panel) },
        { juce::PopupMenu::textColourId, juce::Colour (text) },
        { juce::PopupMenu::headerTextColourId, juce::Colour (muted) },
        { juce::PopupMenu::highlightedBackgroundColourId, accentColour.withAlpha (0.2f) },
        { juce::PopupMenu::highlightedTextColourId, juce::Colour (text) },
        { juce::ScrollBar::backgroundColourId, juce::Colour (field) },
        { juce::ScrollBar::thumbColourId, juce::Colour (line) },
        { juce::AlertWindow::backgroundColourId, juce::Colour (panel) },
        { juce::AlertWindow::textColourId, juce::Colour (text) },
        { juce::AlertWindow::outlineColourId, juce::Colour (line) },
    };
    for (const auto& [id, colour] : ids)
        setColour (id, colour);
}

juce::Colour KestrovaLookAndFeel::roleColour (Role role)
{
    // The position in this array is the numeric value of Role, so both must keep the same order:
    // Bass is 3 and picks 0xff4a9eff.
    static constexpr juce::uint32 colours[] = { 0xff3ee3ce, 0xff1fb9aa, 0xff16887f, 0xff4a9eff, 0xffa06ce8, 0xffe878b4, 0xff7f8ca3 };
    // The unsigned cast lets one comparison catch both ends of the range: -1 becomes 4294967295,
    // which fails the size check just as 7 does, and both give the muted grey.
    const auto index = static_cast<unsigned int> (role);
    return juce::Colour (index < std::size (colours) ? colours[index] : kesPalette::muted);
}

juce::AlertWindow* KestrovaLookAndFeel::createAlertWindow (const juce::String& title,
                                                           const juce::String& message,
                                                           const juce::String& button1,
                                                           const juce::String& button2,
                                                           const juce::String& button3,
                                                           juce::MessageBoxIconType iconType,
                                                           int numButtons,
                                                           juce::Component* associatedComponent)
{
    auto* window = juce::LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons, associatedComponent);
    // Binds the window to this object rather than to whichever look is the default when it paints.
    // The window keeps referring to it, so this object must outlive the window.
    if (window != nullptr)
        window->setLookAndFeel (this);
    return window;
}

void KestrovaLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea, juce::TextLayout& layout)
{
    const auto b = alert.getLocalBounds().toFloat();
    g.setColour (juce::Colour (kesPalette::windowBackground));
    g.fillRoundedRectangle (b, kAlertCorner);
    g.setColour (juce::Colour (kesPalette::panel));
    // The panel fill lies one pixel inside the background fill. Taking the smaller of 1 and half
    // the size keeps the inset from turning a tiny box inside out: a box 1 px wide is inset by 0.5
    // and ends at width 0.
    g.fillRoundedRectangle (b.reduced (std::min (1.0f, b.getWidth() / 2), std::min (1.0f, b.getHeight() / 2)), kAlertCorner);
    g.setColour (juce::Colour (kesPalette::line));
    // A 1 px stroke is centred on its path, so the half pixel inset keeps it within the bounds
    // instead of letting the edge clip half of it.
    g.drawRoundedRectangle (b.reduced (0.5f), kAlertCorner, 1.0f);

    juce::Colour iconColour;
    juce::String glyph;
    // The glyph doubles as the flag for an icon: NoIcon and unknown types leave it empty, and the
    // icon block below is then skipped with the text in its full area.
    switch (alert.getAlertType())
    {
        case juce::MessageBoxIconType::WarningIcon:
            iconColour = juce::Colour (kesPalette::warning);
            glyph = "!";
            break;
        case juce::MessageBoxIconType::InfoIcon:
            iconColour = juce::Colour (kesPalette::accent);
            glyph = "i";
            break;
        case juce::MessageBoxIconType::QuestionIcon:
            iconColour = juce::Colour (kesPalette::muted);
            glyph = "?";
            break;
        case juce::MessageBoxIconType::NoIcon:
        default:
            break;
    }

    auto text = textArea;
    if (glyph.isNotEmpty())
    {
        // Centres the icon on the text's height: a text area 100 px high puts it 33 px down. A
        // lower area gives a negative offset, so with 20 px the icon starts 7 px above the text
        // and ends 7 px below it.
        const juce::Rectangle<int> square (textArea.getX(), textArea.getY() + (textArea.getHeight() - kIconSize) / 2, kIconSize, kIconSize);
        const auto circle = square.toFloat();
        g.setColour (iconColour.withAlpha (0.16f));
        g.fillEllipse (circle);
        g.setColour (iconColour.withAlpha (0.55f));
        g.drawEllipse (circle.reduced (0.5f), 1.0f);
        g.setColour (iconColour);
        g.setFont (kesFont (kIconGlyphPoints, juce::Font::bold));
        kesDrawText (g, glyph, square, juce::Justification::centred, false);
        // The icon takes 34 of the 48 px, which leaves a gap of 14. The right edge stays put, so
        // an area 300 px wide becomes 252. The layout already has its lines broken and is just
        // placed in this area.
        text = textArea.withTrimmedLeft (kIconTextShift);
    }

    g.setColour (juce::Colour (kesPalette::text));
    layout.draw (g, text.toFloat());
}
