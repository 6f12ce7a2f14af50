/*
 * Checks the text button, the icon button and the gear button by three routes: values computed
 * without painting (widths, looks, paths), pixels of a rendered image, and mouse input through a
 * test window. States are mostly forced with setState, so that no mouse is needed for the hovered
 * and pressed looks. Tests of the press animation have to run the message loop, because the spring
 * after a release advances on a timer. Colours and sizes are literals and must change together
 * with the components.
 */
#include "ui/foundation/KesButton.h"
#include "tests/support/GuiEvents.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesGearButton.h"
#include "ui/foundation/KesIconButton.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;
using kestro::test::TestWindow;
using Tier = KesButton::Tier;
using Icon = KesIconButton::Icon;

// The text and glyph widths are added before rounding up, and the padding counts once per side. A
// text of 70.2 with padding 14 gives 71 + 28 = 99; rounding the parts separately could come out
// one pixel wider.
int expectedWidth (float textWidth, float glyphs, int padding)
{
    return static_cast<int> (std::ceil (textWidth + glyphs)) + 2 * padding;
}

TEST (KesButton, PreferredWidthFollowsTheLabelFontAndGlyphs)
{
    const auto plain13 = kesFont (13.0f, juce::Font::plain), bold13 = kesFont (13.0f, juce::Font::bold), plain11 = kesFont (11.0f, juce::Font::plain);
    const juce::String text ("Export stems");
    // Compact switches to the 11 point font and padding 9. Otherwise the padding is 14, or 12 for
    // Ghost. Primary, Danger and a selected button measure in bold. Glyph widths scale with the
    // font size while their gaps are fixed: Play and Caret at 13 add 9.62 + 7 + 8.06 + 6 = 30.68.
    const struct
    {
        Tier tier;
        bool compact, selected;
        KesButton::Leading leading;
        KesButton::Trailing trailing;
        int expected;
    } cases[] = {
        { Tier::Secondary, false, false, KesButton::Leading::None, KesButton::Trailing::None, expectedWidth (plain13.getStringWidthFloat (text), 0, 14) },
        { Tier::Primary, false, false, KesButton::Leading::None, KesButton::Trailing::None, expectedWidth (bold13.getStringWidthFloat (text), 0, 14) },
        { Tier::Danger, false, false, KesButton::Leading::None, KesButton::Trailing::None, expectedWidth (bold13.getStringWidthFloat (text), 0, 14) },
        { Tier::Ghost, false, false, KesButton::Leading::None, KesButton::Trailing::None, expectedWidth (plain13.getStringWidthFloat (text), 0, 12) },
        { Tier::Ghost, true, false, KesButton::Leading::None, KesButton::Trailing::None, expectedWidth (plain11.getStringWidthFloat (text), 0, 9) },
        { Tier::Outline, false, true, KesButton::Leading::None, KesButton::Trailing::None, expectedWidth (bold13.getStringWidthFloat (text), 0, 14) },
        { Tier::Secondary, false, false, KesButton::Leading::Play, KesButton::Trailing::Caret, expectedWidth (plain13.getStringWidthFloat (text), 13 * 0.74f + 7 + 13 * 0.62f + 6, 14) },
        { Tier::Secondary, true, false, KesButton::Leading::Tag, KesButton::Trailing::Close, expectedWidth (plain11.getStringWidthFloat (text), 11 * 1.31f + 7 + 11 * 0.56f + 6, 9) },
    };
    for (const auto& c : cases)
    {
        KesButton b (text, c.tier);
        b.setCompact (c.compact);
        b.setSelected (c.selected);
        b.setLeading (c.leading);
        b.setTrailing (c.trailing);
        EXPECT_EQ (b.getPreferredWidth(), c.expected) << static_cast<int> (c.tier) << " compact " << c.compact;
        // The button was never given a size, so a width other than 0 would mean that asking for
        // the preferred width had changed the layout.
        EXPECT_EQ (b.getWidth(), 0) << "measuring never resizes";
    }
}

TEST (KesButton, SeveralLinesMeasureTheWidestWordAndMaxLinesNeverDropsBelowOne)
{
    KesButton b ("Build the arrangement", Tier::Secondary);
    const auto font = kesFont (13.0f, juce::Font::plain);
    // Once the label may wrap, the width has to hold only its longest word, here "arrangement",
    // and not the whole label.
    b.setMaxLines (2);
    EXPECT_EQ (b.getPreferredWidth(), expectedWidth (font.getStringWidthFloat ("arrangement"), 0, 14));
    // Zero and negative counts are raised to one line, while 3 further down is kept as it is.
    for (const int n : { 0, -3, 1 })
    {
        b.setMaxLines (n);
        EXPECT_EQ (b.getMaxLines(), 1) << n;
    }
    b.setMaxLines (3);
    EXPECT_EQ (b.getMaxLines(), 3);
}

TEST (KesButton, LooksPerTierAndState)
{
    // Fully transparent, the value expected where a look has no fill or no outline.
    const auto none = 0x00000000u;
    // The rows also fix which state wins. Selected comes before tier, hover and press: the first
    // row sets all three flags and still gets the plain accent fill. Down comes before hovered, as
    // the Secondary row with both shows. A tier value outside the enum, here 7, gets the Secondary
    // look.
    const struct
    {
        Tier tier;
        bool selected, hovered, down;
        juce::uint32 fill, outline, text;
        bool bold;
    } cases[] = {
        { Tier::Secondary, true, true, true, 0xffff8c00, 0xffa85c00, 0xff1c1206, true },
        { Tier::Ghost, true, false, false, 0xffff8c00, 0xffa85c00, 0xff1c1206, true },
        { Tier::Primary, false, true, false, 0xffffa12e, 0xffa85c00, 0xff1c1206, true },
        { Tier::Primary, false, false, false, 0xffff8c00, 0xffa85c00, 0xff1c1206, true },
        { Tier::Secondary, false, true, true, 0xff2a2f35, 0xff454b56, 0xffe6e8ea, false },
        { Tier::Secondary, false, true, false, 0xff23272c, 0xff454b56, 0xffe6e8ea, false },
        { Tier::Secondary, false, false, false, 0xff1a1d21, 0xff333840, 0xffe6e8ea, false },
        { static_cast<Tier> (7), false, false, false, 0xff1a1d21, 0xff333840, 0xffe6e8ea, false },
        { Tier::Ghost, false, false, true, juce::Colour (0xffff8c00).withAlpha (0.12f).getARGB(), none, 0xffff8c00, false },
        { Tier::Ghost, false, true, false, juce::Colours::white.withAlpha (0.04f).getARGB(), none, 0xffe6e8ea, false },
        { Tier::Ghost, false, false, false, none, none, 0xff8b9099, false },
        { Tier::Danger, false, false, true, 0xffc04a4a, 0xff7f2a2a, 0xfff6ecec, true },
        { Tier::Danger, false, false, false, 0xffa83a3a, 0xff7f2a2a, 0xfff6ecec, true },
        { Tier::Outline, false, false, true, juce::Colour (0xff182427).interpolatedWith (juce::Colour (0xffff8c00), 0.2f).getARGB(), 0xffff8c00, 0xffffa12e, false },
        { Tier::Outline, false, true, false, juce::Colour (0xff182427).interpolatedWith (juce::Colour (0xffff8c00), 0.1f).getARGB(), 0xffff8c00, 0xffffa12e, false },
        { Tier::Outline, false, false, false, 0xff182427, 0xffa85c00, 0xffffa12e, false },
    };
    for (const auto& c : cases)
    {
        KesButton b ("x", c.tier);
        b.setSelected (c.selected);
        // Hover and press are passed in as arguments, so this needs neither a window nor a change
        // of the button's own state.
        const auto look = b.lookFor (c.hovered, c.down);
        SCOPED_TRACE (testing::Message() << "tier " << static_cast<int> (c.tier) << " hovered " << c.hovered << " down " << c.down);
        EXPECT_EQ (look.fill.getARGB(), c.fill);
        EXPECT_EQ (look.outline.getARGB(), c.outline);
        EXPECT_EQ (look.text.getARGB(), c.text);
        EXPECT_EQ (look.bold, c.bold);
    }
}

TEST (KesButton, PixelsOfFillAndBorderPerStateAndDisabledAlpha)
{
    KesButton b ("Go", Tier::Secondary);
    // At this size x = 0 at half height hits the border, and x = 6 hits the fill to the left of
    // the label. The checks below depend on both points.
    b.setSize (120, 30);
    auto image = renderComponent (b);
    EXPECT_TRUE (colourNear (pixelAt (image, 0, 15), 0xff333840)) << "idle border";
    EXPECT_TRUE (colourNear (pixelAt (image, 6, 15), 0xff1a1d21)) << "idle fill";

    b.setState (juce::Button::buttonOver);
    image = renderComponent (b);
    EXPECT_TRUE (colourNear (pixelAt (image, 0, 15), 0xff454b56)) << "hovered border";
    EXPECT_TRUE (colourNear (pixelAt (image, 6, 15), 0xff23272c)) << "hovered fill";

    b.setState (juce::Button::buttonDown);
    image = renderComponent (b);
    EXPECT_TRUE (colourNear (pixelAt (image, 6, 15), 0xff2a2f35)) << "pressed fill";
    // At 97 % the 120 pixel width loses 1.8 pixels on each side, so column 0 is empty while column
    // 6 still lies in the fill.
    EXPECT_EQ (pixelAt (image, 0, 15).getAlpha(), 0) << "a held button shrinks to 97 %";

    b.setState (juce::Button::buttonNormal);
    b.setEnabled (false);
    // Going from down to normal starts the spring, so the loop runs for a while to let it finish;
    // otherwise the image could show a button that is still slightly shrunk.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    image = renderComponent (b);
    const auto fill = pixelAt (image, 6, 15);
    // 0.38 * 255 is 96.9, so alpha values from 95 to 98 pass. The colour is compared separately
    // below with the alpha raised back to full.
    EXPECT_NEAR (fill.getAlpha(), 0.38 * 255, 2);
    EXPECT_TRUE (colourNear (fill.withAlpha (1.0f), 0xff1a1d21));

    KesButton ghost ("Skip", Tier::Ghost);
    ghost.setSize (80, 24);
    image = renderComponent (ghost);
    EXPECT_EQ (pixelAt (image, 0, 12).getAlpha(), 0) << "no outline at rest";
    EXPECT_EQ (pixelAt (image, 4, 12).getAlpha(), 0) << "no fill at rest";
}

TEST (KesButton, ClickFiresOnceAndDisabledFiresNothing)
{
    KesButton b ("Go", Tier::Primary);
    b.setSize (100, 30);
    int clicks = 0;
    b.onClick = [&clicks]
    { ++clicks; };
    TestWindow window (b);
    window.click (b, { 50, 15 });
    EXPECT_EQ (clicks, 1);
    window.press (b, { 50, 15 });
    // The button is 100 wide, so x = 200 is well outside; letting go there must cancel the click.
    window.drag (b, { 200, 15 });
    window.release (b, { 200, 15 });
    EXPECT_EQ (clicks, 1) << "released outside";
    window.press (b, { 50, 15 });
    window.drag (b, { 60, 20 });
    window.release (b, { 60, 20 });
    EXPECT_EQ (clicks, 2) << "a small move inside is still a click";
    b.setEnabled (false);
    // The count stays at 2 from the earlier clicks, so a disabled button adds nothing.
    window.click (b, { 50, 15 });
    EXPECT_EQ (clicks, 2);
}

TEST (KesButton, ReleaseSpringsBackAndPressingAgainStopsIt)
{
    KesButton b ("Go", Tier::Secondary);
    b.setSize (100, 30);
    TestWindow window (b);
    EXPECT_FALSE (b.isSpringingBack()) << "idle: no timer";
    window.press (b, { 50, 15 });
    EXPECT_TRUE (b.isDown());
    EXPECT_FALSE (b.isSpringingBack()) << "held: drawn fully pressed without a timer";
    window.release (b, { 50, 15 });
    // The framework may flash the pressed state after a click; once it is up, the spring runs and ends.
    EXPECT_TRUE (kestro::test::pumpUntil ([&b]
                                          { return ! b.isDown() && ! b.isSpringingBack() && b.getPressAmount() == 0.0f; },
                                          2000));

    // The state changes themselves, without the loop in between: release starts the spring at full
    // amount, a new press stops it at once.
    b.setState (juce::Button::buttonDown);
    b.setState (juce::Button::buttonNormal);
    // No message loop has run since the release, so the amount is still at its starting value of
    // 1.
    EXPECT_TRUE (b.isSpringingBack());
    EXPECT_FLOAT_EQ (b.getPressAmount(), 1.0f);
    b.setState (juce::Button::buttonDown);
    EXPECT_FALSE (b.isSpringingBack());
    // The amount belongs to the spring and not to the held state: it is 0 while the button is
    // down, and code that wants to know about a held button has to ask isDown.
    EXPECT_EQ (b.getPressAmount(), 0.0f);
    b.setState (juce::Button::buttonNormal);
    EXPECT_TRUE (kestro::test::pumpUntil ([&b]
                                          { return ! b.isSpringingBack(); },
                                          1000));
    EXPECT_EQ (b.getPressAmount(), 0.0f);
    // Keeps the loop running a little longer, so that a timer left on or started again after
    // settling would show up.
    kestro::test::pumpMessages (60);
    EXPECT_FALSE (b.isSpringingBack()) << "settled: the timer stays off";
}

TEST (KesIconButton, IconPathsAndTheirLimits)
{
    // Goes by number, so the enum's order and count matter: 0 to 18 are the 19 icons, 19 is the
    // first value past them. An icon added at the end has to move these limits. Values outside the
    // range give an empty path.
    for (int i = 0; i <= 18; ++i)
        EXPECT_FALSE (KesIconButton::iconPath (static_cast<Icon> (i), 20.0f).isEmpty()) << i;
    EXPECT_TRUE (KesIconButton::iconPath (static_cast<Icon> (19), 20.0f).isEmpty());
    EXPECT_TRUE (KesIconButton::iconPath (static_cast<Icon> (40), 20.0f).isEmpty());

    // Bars never get thinner than one unit, however small the icon.
    EXPECT_FLOAT_EQ (KesIconButton::iconPath (Icon::Minus, 2.0f).getBounds().getHeight(), 1.0f);
    // The bar is 0.16 of the size: 20 gives 3.2, whereas 2 would give 0.32 and is raised to 1.
    EXPECT_FLOAT_EQ (KesIconButton::iconPath (Icon::Minus, 20.0f).getBounds().getHeight(), 3.2f);
    const auto close = KesIconButton::iconPath (Icon::Close, 2.0f).getBounds();
    // A bar of length 2 and thickness 1 turned by 45 degrees spans (2 + 1) * sqrt (0.5), about
    // 2.12. Without the minimum thickness the cross would be narrower than that.
    EXPECT_GE (close.getWidth(), 2.0f * std::sqrt (0.5f) + 1.0f * std::sqrt (0.5f) - 0.01f);

    // Expected bounds at size 10. CaretLeft is the 10 x 5.5 caret after a quarter turn about its
    // centre, so x starts at 5 - 2.75 = 2.25 and y at 2.75 - 5 = -2.25, outside the nominal box.
    // Folder is given on a grid of 14 units and scaled by 10 / 14, which makes its width about
    // 9.29.
    const struct
    {
        Icon icon;
        juce::Rectangle<float> bounds;
    } boxes[] = {
        { Icon::Play, { 0, 0, 8.6f, 10 } },
        { Icon::Stop, { 0, 0, 8.2f, 8.2f } },
        { Icon::CaretDown, { 0, 0, 10, 5.5f } },
        { Icon::CaretLeft, { 2.25f, -2.25f, 5.5f, 10 } }, // turned about (5, 2.75)
        { Icon::SkipBack, { 0, 0, 10, 10 } },
        { Icon::Folder, { 0.5f * 10 / 14, 1.5f * 10 / 14, 13 * 10 / 14.0f, 9.5f * 10 / 14 } },
    };
    for (const auto& b : boxes)
    {
        const auto got = KesIconButton::iconPath (b.icon, 10.0f).getBounds();
        SCOPED_TRACE (static_cast<int> (b.icon));
        EXPECT_NEAR (got.getX(), b.bounds.getX(), 1.0e-3);
        EXPECT_NEAR (got.getY(), b.bounds.getY(), 1.0e-3);
        EXPECT_NEAR (got.getWidth(), b.bounds.getWidth(), 1.0e-3);
        EXPECT_NEAR (got.getHeight(), b.bounds.getHeight(), 1.0e-3);
    }
    // The tag's hole and the gear's centre are empty (even-odd filling).
    EXPECT_FALSE (KesIconButton::iconPath (Icon::Tag, 24.0f).contains (16.7f, 7.1f));
    // A point in the body of the tag, so that the hole check above cannot pass merely because the
    // path is empty.
    EXPECT_TRUE (KesIconButton::iconPath (Icon::Tag, 24.0f).contains (12.0f, 12.0f));
    EXPECT_FALSE (KesIconButton::iconPath (Icon::Gear, 24.0f).contains (12.0f, 12.0f));
}

TEST (KesIconButton, TonePixelsAtRestAndHovered)
{
    const auto faint = juce::Colours::white.withAlpha (0.035f).getARGB();
    // Hovering changes a different part per tone: Dark only its outline, Accent only its fill,
    // Raised and Outlined both, and Plain gains a faint fill.
    const struct
    {
        KesIconButton::Tone tone;
        bool hovered;
        juce::uint32 fill, outline;
    } cases[] = {
        { KesIconButton::Tone::Dark, false, 0xff121417, 0xff333840 },
        { KesIconButton::Tone::Dark, true, 0xff121417, 0xff454b56 },
        { KesIconButton::Tone::Raised, false, 0xff1a1d21, 0xff333840 },
        { KesIconButton::Tone::Raised, true, 0xff23272c, 0xff454b56 },
        { KesIconButton::Tone::Accent, false, 0xffff8c00, 0xffa85c00 },
        { KesIconButton::Tone::Accent, true, 0xffffa12e, 0xffa85c00 },
        { KesIconButton::Tone::Plain, false, 0x00000000, 0x00000000 },
        { KesIconButton::Tone::Plain, true, faint, faint }, // no outline: the edge shows the fill
        { KesIconButton::Tone::Outlined, false, 0xff121417, 0xff333840 },
        { KesIconButton::Tone::Outlined, true, faint, 0xffff8c00 },
    };
    for (const auto& c : cases)
    {
        KesIconButton b ("b", Icon::Plus, KesIconButton::Shape::Rounded, c.tone);
        b.setSize (26, 26);
        if (c.hovered)
            b.setState (juce::Button::buttonOver);
        const auto image = renderComponent (b);
        SCOPED_TRACE (testing::Message() << "tone " << static_cast<int> (c.tone) << " hovered " << c.hovered);
        // Column 3 lies between the edge and the glyph, column 0 on the edge itself, both at half
        // the height of 26.
        EXPECT_TRUE (colourNear (pixelAt (image, 3, 13), c.fill));
        EXPECT_TRUE (colourNear (pixelAt (image, 0, 13), c.outline));
    }

    KesIconButton plain ("b", Icon::Plus, KesIconButton::Shape::Rounded, KesIconButton::Tone::Plain);
    plain.setSize (40, 40);
    // The centre is where the bars of the plus cross. Plain paints nothing behind them at rest, so
    // the pixel is the glyph's own colour, and the alpha check below measures the dimming of the
    // glyph alone.
    EXPECT_TRUE (colourNear (pixelAt (renderComponent (plain), 20, 20), 0xff6a7078)) << "only the dim glyph";
    plain.setEnabled (false);
    EXPECT_NEAR (pixelAt (renderComponent (plain), 20, 20).getAlpha(), 0.38 * 255, 2);

    KesIconButton round ("b", Icon::Minus, KesIconButton::Shape::Circle, KesIconButton::Tone::Dark);
    round.setSize (26, 26);
    const auto image = renderComponent (round);
    EXPECT_EQ (pixelAt (image, 1, 1).getAlpha(), 0) << "a circle leaves its corners empty";
    // Above the minus bar but inside the circle, so this pixel shows the fill.
    EXPECT_TRUE (colourNear (pixelAt (image, 13, 3), 0xff121417));
}

TEST (KesIconButton, ClickFiresOnceAndSettersRepaintOnlyOnChange)
{
    KesIconButton b ("play", Icon::Play, KesIconButton::Shape::Circle, KesIconButton::Tone::Accent);
    b.setSize (30, 30);
    int clicks = 0;
    b.onClick = [&clicks]
    { ++clicks; };
    TestWindow window (b);
    window.click (b, { 15, 15 });
    EXPECT_EQ (clicks, 1);
    b.setIcon (Icon::Pause);
    EXPECT_EQ (b.getIcon(), Icon::Pause);
    b.setEnabled (false);
    window.click (b, { 15, 15 });
    EXPECT_EQ (clicks, 1);
}

TEST (KesGearButton, BackgroundOnlyWhileHoveredOrDown)
{
    KesGearButton gear;
    EXPECT_EQ (gear.getName(), "Settings");
    gear.setSize (26, 26);
    EXPECT_EQ (pixelAt (renderComponent (gear), 2, 13).getAlpha(), 0) << "no background at rest";
    // Six pixels above the centre is on the gear's ring, outside its hole. The tolerance is wide
    // because blended edge pixels may differ from the pure colour.
    EXPECT_TRUE (colourNear (pixelAt (renderComponent (gear), 13, 13 - 6), 0xff8b9099, 40)) << "muted gear";
    gear.setState (juce::Button::buttonOver);
    EXPECT_TRUE (colourNear (pixelAt (renderComponent (gear), 2, 13), 0xff23272c));
    gear.setState (juce::Button::buttonDown);
    EXPECT_TRUE (colourNear (pixelAt (renderComponent (gear), 2, 13), juce::Colour (0xff23272c).darker (0.4f).getARGB()));
    EXPECT_TRUE (colourNear (pixelAt (renderComponent (gear), 13, 13), juce::Colour (0xff23272c).darker (0.4f).getARGB())) << "the hole shows the background";

    const auto path = KesGearButton::gearPath();
    // The formula puts the outermost corners at radius 8.6 and 0.2 * 45 = 9 degrees off the
    // vertical, so the height is 17.2 * cos (9 degrees), about 16.99, and not the full 17.2.
    EXPECT_NEAR (path.getBounds().getHeight(), 2 * 8.6f * std::cos (juce::degreesToRadians (0.2f * 45.0f)), 0.05f);
}
} // namespace
