// Gallery sheets of the interface foundation: palette, role colours, text drawing and alert boxes.
#include "tests/gallery/KesGallery.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"
#include "ui/foundation/KesTextDetail.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace kestro::gallery
{
namespace
{
// A component that paints with a function, for sheets of plain drawing.
struct Painted : juce::Component
{
    // The size is fixed here because a sheet renders a component at the size it has when added;
    // nothing lays these out later.
    Painted (int w, int h, std::function<void (juce::Graphics&, juce::Rectangle<int>)> f)
        : draw (std::move (f))
    {
        setSize (w, h);
    }
    // The bounds go in by value, so a drawing function may cut strips off its rectangle while the
    // component's own size stays as it is.
    void paint (juce::Graphics& g) override { draw (g, getLocalBounds()); }
    std::function<void (juce::Graphics&, juce::Rectangle<int>)> draw;
};

// Returned directly as a temporary, which C++17 builds in the caller's variable. juce::Component
// can be neither copied nor moved, so a named local could not be returned here. The colour is
// captured by value because painting happens after this function has ended.
Painted swatch (juce::Colour colour)
{
    return Painted (56, 28, [colour] (juce::Graphics& g, juce::Rectangle<int> b)
                    {
        g.setColour (colour);
        g.fillRoundedRectangle (b.toFloat(), 4.0f); });
}

// Each swatch lives for one loop turn only. That is enough because Sheet::add turns it into an
// image at once and keeps no pointer to it.
void paletteSheet (Gallery& gallery)
{
    Sheet sheet ("Palette and role colours");
    // The values are packed 32-bit colours with alpha in the top byte, which is how the
    // juce::Colour constructor reads them below.
    const std::pair<const char*, juce::uint32> palette[] = {
        { "window", kesPalette::windowBackground },
        { "field", kesPalette::field },
        { "button", kesPalette::button },
        { "panel", kesPalette::panel },
        { "hover fill", kesPalette::hoverFill },
        { "pressed", kesPalette::pressedFill },
        { "line", kesPalette::line },
        { "hover line", kesPalette::hoverLine },
        { "dim glyph", kesPalette::dimGlyph },
        { "muted", kesPalette::muted },
        { "text", kesPalette::text },
        { "accent", kesPalette::accent },
        { "accent hover", kesPalette::accentHover },
        { "accent line", kesPalette::accentLine },
        { "on accent", kesPalette::onAccent },
        { "accent base", kesPalette::accentBase },
        { "danger", kesPalette::danger },
        { "danger hover", kesPalette::dangerHover },
        { "danger line", kesPalette::dangerLine },
        { "on danger", kesPalette::onDanger },
        { "warning", kesPalette::warning },
    };
    int n = 0;
    for (const auto& [name, argb] : palette)
    {
        auto s = swatch (juce::Colour (argb));
        sheet.add (name, s);
        // Breaks the row after every eighth swatch: the 21 entries make rows of 8, 8 and 5.
        if (++n % 8 == 0)
            sheet.newRow();
    }
    // Ends the row of five so that the role colours start on their own line. If the palette had
    // filled its last row exactly, this call would change nothing, since newRow ignores a row
    // without cells.
    sheet.newRow();
    // Captions and colours are paired by position alone: entry r labels the Role with the value r.
    // A change in the order or number of the Role values has to be repeated here and in the loop
    // limit.
    const char* roles[] = { "Kick", "Drums", "Perc", "Bass", "Harmony", "Vocal", "FX", "other" };
    for (int r = 0; r < 8; ++r)
    {
        auto s = swatch (KestrovaLookAndFeel::roleColour (static_cast<KestrovaLookAndFeel::Role> (r)));
        sheet.add (roles[r], s);
    }
    gallery.save ("palette", sheet);
}

void textSheet (Gallery& gallery)
{
    Sheet sheet ("Fonts and text drawing");
    // One row per size, with plain and bold side by side, so that weights and sizes can be
    // compared down the sheet.
    for (const float points : { 9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 15.0f, 21.08f })
    {
        Painted p (260, 30, [points] (juce::Graphics& g, juce::Rectangle<int> b)
                   {
            g.setColour (juce::Colour (kesPalette::text));
            g.setFont (kesFont (points, juce::Font::plain));
            // removeFromLeft also shrinks b, so the plain sample takes the left 130 of 260 pixels
            // and the bold one below gets the remaining 130.
            g.drawText (juce::String (points) + " pt plain", b.removeFromLeft (130), juce::Justification::centredLeft, false);
            g.setFont (kesFont (points, juce::Font::bold));
            g.drawText ("bold", b, juce::Justification::centredLeft, false); });
        sheet.add ({}, p);
        sheet.newRow();
    }
    Painted numbers (260, 60, [] (juce::Graphics& g, juce::Rectangle<int> b)
                     {
        g.setColour (juce::Colour (kesPalette::text));
        const auto font = kesFont (13.0f, juce::Font::plain);
        // The two tempo lines have the narrowest and the widest looking digits right-aligned under
        // each other, so unequal digit cells would show as a shift between them. Each takes 20 of
        // the 60 pixels; the time gets the last 20.
        KesNumber::draw (g, font, "111 bpm", b.removeFromTop (20), juce::Justification::centredRight);
        KesNumber::draw (g, font, "888 bpm", b.removeFromTop (20), juce::Justification::centredRight);
        KesNumber::draw (g, font, "1:04.0", b, juce::Justification::centred); });
    sheet.add ("KesNumber: equal digit cells", numbers);
    Painted wrappedText (260, 120, [] (juce::Graphics& g, juce::Rectangle<int> b)
                         {
        g.setColour (juce::Colour (kesPalette::line));
        g.drawRect (b);
        g.setColour (juce::Colour (kesPalette::text));
        // The frame marks the full 260 x 120 area and the text gets 252 x 112 inside it, so text
        // that runs past its area is easy to see against the line.
        kesDrawWrapped (g, kesFont (12.0f, juce::Font::plain), "A first paragraph long enough to wrap onto a second line.\n\nThe third, after an empty one.", b.reduced (4)); });
    sheet.add ("kesDrawWrapped", wrappedText);
    Painted upper (260, 30, [] (juce::Graphics& g, juce::Rectangle<int> b)
                   {
        g.setColour (juce::Colour (kesPalette::muted));
        g.setFont (kesFont (10.0f, juce::Font::bold));
        // The literal is split after \xa7 because a hex escape takes in every hex digit that
        // follows, and the "a" of "aise" would count as one. CharPointer_UTF8 is needed since a
        // plain char pointer is not read as UTF-8 by juce::String. Accented letters show whether
        // upper-casing goes beyond ASCII.
        g.drawText (kesUpper (juce::String (juce::CharPointer_UTF8 ("chanson fran\xc3\xa7" "aise \xc3\xa0 l'\xc3\xa9t\xc3\xa9"))), b, juce::Justification::centredLeft, false); });
    sheet.add ("kesUpper", upper);
    gallery.save ("text", sheet);
}

void alertSheet (Gallery& gallery)
{
    Sheet sheet ("Alert boxes");
    const std::pair<const char*, juce::MessageBoxIconType> icons[] = {
        { "no icon", juce::MessageBoxIconType::NoIcon },
        { "warning", juce::MessageBoxIconType::WarningIcon },
        { "info", juce::MessageBoxIconType::InfoIcon },
        { "question", juce::MessageBoxIconType::QuestionIcon },
    };
    for (const auto& [name, icon] : icons)
    {
        // The call returns a raw pointer that the caller has to delete, hence the unique_ptr. The
        // window comes from the default look, so main must have set that before this sheet is
        // built.
        std::unique_ptr<juce::AlertWindow> alert (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
            "Could not read the stems", "The folder holds no audio files this program can read.", "OK", {}, {}, icon, 1, nullptr));
        sheet.add (name, *alert);
        // Two boxes per row: the break comes after the second icon in the list.
        if (icon == juce::MessageBoxIconType::WarningIcon)
            sheet.newRow();
    }
    gallery.save ("alerts", sheet);
}
} // namespace

void addLookAndFeelShots (Gallery& gallery)
{
    paletteSheet (gallery);
    textSheet (gallery);
    alertSheet (gallery);
}
} // namespace kestro::gallery
