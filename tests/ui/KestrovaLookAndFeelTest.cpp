/*
 * Checks the application's look and feel by the colours it hands out and the pixels it paints,
 * together with the font helper that its texts use. The colour tests compare exact ARGB values,
 * while the alert tests draw a box into a transparent image and sample points of it. The alert and
 * default tests use the process-wide default look and feel and do not install one themselves, so
 * the test program must have done so before they run.
 */
#include "ui/foundation/KestrovaLookAndFeel.h"
#include "tests/support/GuiEvents.h"
#include "ui/foundation/KesFont.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using Role = KestrovaLookAndFeel::Role;

TEST (KestrovaLookAndFeel, RoleColoursAndGreyOutsideTheSevenRoles)
{
    const struct
    {
        // Kept as an int so that values outside the roles can be tried too: 7, 255 and -1 all
        // expect the same grey.
        int role;
        juce::uint32 argb;
    } cases[] = { { 0, 0xff3ee3ce }, { 1, 0xff1fb9aa }, { 2, 0xff16887f }, { 3, 0xff4a9eff }, { 4, 0xffa06ce8 }, { 5, 0xffe878b4 }, { 6, 0xff7f8ca3 }, { 7, 0xff8b9099 }, { 255, 0xff8b9099 }, { -1, 0xff8b9099 } };
    for (const auto& c : cases)
        EXPECT_EQ (KestrovaLookAndFeel::roleColour (static_cast<Role> (c.role)).getARGB(), c.argb) << c.role;
}

TEST (KestrovaLookAndFeel, PaletteReachesTheFrameworkColourIds)
{
    const KestrovaLookAndFeel lf;
    // The two highlight entries are the accent colour at reduced alpha, computed here so that the
    // rounding of the alpha matches JUCE's own.
    const struct
    {
        int id;
        juce::uint32 argb;
    } cases[] = {
        { juce::ResizableWindow::backgroundColourId, 0xff17191c },
        { juce::TextEditor::focusedOutlineColourId, 0xffff8c00 },
        { juce::TextEditor::highlightColourId, juce::Colour (0xffff8c00).withAlpha (0.3f).getARGB() },
        { juce::TextButton::textColourOnId, 0xff1c1206 },
        { juce::PopupMenu::backgroundColourId, 0xff212429 },
        { juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffff8c00).withAlpha (0.2f).getARGB() },
        { juce::ScrollBar::thumbColourId, 0xff333840 },
        { juce::AlertWindow::outlineColourId, 0xff333840 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;
}

TEST (KestrovaLookAndFeel, IsTheDefaultAndAlertWindowsCarryIt)
{
    auto& lf = juce::LookAndFeel::getDefaultLookAndFeel();
    // A cast of the pointer gives null for another type, where a cast of the reference would
    // throw. ASSERT stops here, since the rest means nothing without the right look and feel.
    ASSERT_NE (dynamic_cast<KestrovaLookAndFeel*> (&lf), nullptr);
    // createAlertWindow returns a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<juce::AlertWindow> alert (lf.createAlertWindow ("Title", "Message", "OK", {}, {}, juce::MessageBoxIconType::InfoIcon, 1, nullptr));
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (&alert->getLookAndFeel(), &lf);
}

TEST (KesFont, DefaultTypefaceIsTheInstalledDejaVuSans)
{
    // The setup installs DejaVu so that text widths, and with them every preferred width and the
    // gallery, are the same on every machine; another sans-serif font found first would change them.
    EXPECT_EQ (kesFont (12.0f, juce::Font::plain).getTypefacePtr()->getName(), "DejaVu Sans");
}

TEST (KesFont, SizeIsInPoints)
{
    // Includes a fractional size, so that a helper that rounded to whole points would be noticed.
    for (const float points : { 9.0f, 10.0f, 12.0f, 13.0f, 21.08f })
    {
        const auto plain = kesFont (points, juce::Font::plain);
        EXPECT_NEAR (plain.getHeightInPoints(), points, 1.0e-3f);
        EXPECT_FALSE (plain.isBold());
        EXPECT_TRUE (kesFont (points, juce::Font::bold).isBold());
        // The font carries JUCE's placeholder for the default sans-serif; the real family is
        // looked up only when the typeface is requested.
        EXPECT_EQ (plain.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    }
}

// Paints the alert box of an alert window into an image, with the text area given.
struct AlertPicture
{
    // Cleared to transparent, so that a pixel the box leaves unpainted, such as a rounded corner,
    // can be told by its zero alpha.
    juce::Image image{ juce::Image::ARGB, 320, 200, true };
    // A margin of 20 px on every side of the 320 x 200 image.
    juce::Rectangle<int> textArea{ 20, 20, 280, 160 };

    explicit AlertPicture (juce::MessageBoxIconType icon)
    {
        // The window's own message stays empty; the text that gets drawn is the layout built below
        // and passed to drawAlertBox.
        juce::AlertWindow alert ("Title", {}, icon);
        alert.setSize (image.getWidth(), image.getHeight());
        juce::AttributedString text ("WWWW WWWW");
        text.setFont (kesFont (14.0f, juce::Font::bold));
        text.setColour (juce::Colour (0xffe6e8ea));
        juce::TextLayout layout;
        layout.createLayout (text, static_cast<float> (textArea.getWidth()));
        juce::Graphics g (image);
        juce::LookAndFeel::getDefaultLookAndFeel().drawAlertBox (g, alert, textArea, layout);
    }

    // The first column from the text area's left at which the top line has ink.
    [[nodiscard]] int firstTextColumn() const
    {
        // Going column by column makes the first hit the leftmost ink. Any pixel that differs from
        // the panel colour counts, softened glyph edges included. Only rows 20 to 31 are read, so
        // the icon circle, which starts at y = 83, is not mistaken for text.
        for (int x = textArea.getX(); x < textArea.getRight(); ++x)
            for (int y = textArea.getY(); y < textArea.getY() + 12; ++y)
                if (pixelAt (image, x, y).getARGB() != 0xff212429)
                    return x;
        return -1;
    }
};

TEST (KestrovaLookAndFeel, AlertBoxFrameAndIconCircle)
{
    const AlertPicture alert (juce::MessageBoxIconType::WarningIcon);
    const juce::Colour panel (0xff212429), warning (0xffecd23c);
    EXPECT_TRUE (colourNear (pixelAt (alert.image, 160, 0), 0xff333840, 8)) << "outline";
    EXPECT_TRUE (colourNear (pixelAt (alert.image, 160, 5), 0xff212429)) << "background";
    EXPECT_EQ (pixelAt (alert.image, 0, 0).getAlpha(), 0) << "rounded corner";

    // The 34 px circle sits at the text area's left, vertically centred: top = 20 + (160 - 34) / 2 = 83.
    const int top = 83, left = 20;
    // 17 is half of the circle's 34 px, so the point is at mid-height and just inside the left
    // edge. The expected colour is the translucent warning colour blended over the panel.
    EXPECT_TRUE (colourNear (pixelAt (alert.image, left + 6, top + 17), panel.overlaidWith (warning.withAlpha (0.16f)).getARGB(), 3)) << "circle fill";
    EXPECT_TRUE (colourNear (pixelAt (alert.image, left, top + 17), panel.overlaidWith (warning.withAlpha (0.55f)).getARGB(), 12)) << "circle outline";
    EXPECT_TRUE (colourNear (pixelAt (alert.image, left + 17, top - 2), 0xff212429)) << "nothing above the circle";
}

// The shift of 48 px is the 34 px circle plus 14 px of space, the same for every icon type tried.
TEST (KestrovaLookAndFeel, AlertTextMovesRightBesideAnIcon)
{
    const struct
    {
        juce::MessageBoxIconType icon;
        int shift;
    } cases[] = { { juce::MessageBoxIconType::NoIcon, 0 }, { juce::MessageBoxIconType::WarningIcon, 48 }, { juce::MessageBoxIconType::InfoIcon, 48 }, { juce::MessageBoxIconType::QuestionIcon, 48 } };
    const auto plain = AlertPicture (juce::MessageBoxIconType::NoIcon).firstTextColumn();
    // The text area starts at x = 20, and up to 3 px are allowed for the blank edge of the first
    // letter. The lower bound also catches the -1 that means no ink was found.
    ASSERT_GE (plain, 20);
    ASSERT_LT (plain, 24);
    for (const auto& c : cases)
        EXPECT_EQ (AlertPicture (c.icon).firstTextColumn(), plain + c.shift) << static_cast<int> (c.icon);
}
} // namespace
