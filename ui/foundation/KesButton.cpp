/*
 * Draws a text button whose colours follow from the tier, the selected flag and the mouse state,
 * and measures the width it needs. The same size helpers feed both getPreferredWidth and
 * paintButton, so a change to one of them moves the measured and the painted layout together.
 * buttonStateChanged finds the moments of press and release; a release starts a timer that lets
 * pressAmount fall to 0, and paintButton turns that amount into a shrink. The setters repaint on a
 * change but leave the size alone, so the owner has to lay out again where the width should
 * follow.
 */
#include "ui/foundation/KesButton.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesIconButton.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr float kCorner = 6.0f;
constexpr float kPressShrink = 0.03f; // a held button is drawn at 97 % of its size
constexpr double kSpringSeconds = 0.14;
constexpr int kSpringHz = 60;
constexpr int kTrailingGap = 6;

juce::Colour c (juce::uint32 argb)
{
    return juce::Colour (argb);
}
} // namespace

KesButton::KesButton (const juce::String& label, Tier t)
    : juce::Button (label)
    , tier (t)
{
    setButtonText (label);
}

KesButton::~KesButton()
{
    // Ends the spring-back callbacks before the members they write are destroyed.
    stopTimer();
}

void KesButton::setTrailing (Trailing glyph)
{
    if (glyph != trailing)
    {
        trailing = glyph;
        repaint();
    }
}

void KesButton::setLeading (Leading glyph)
{
    if (glyph != leading)
    {
        leading = glyph;
        repaint();
    }
}

void KesButton::setSelected (bool on)
{
    if (on != selected)
    {
        selected = on;
        repaint();
    }
}

void KesButton::setCompact (bool on)
{
    if (on != compact)
    {
        compact = on;
        repaint();
    }
}

void KesButton::setMaxLines (int lines)
{
    // Normalised before the comparison, so passing 0 to a one-line button counts as no change and
    // causes no repaint.
    const auto n = lines < 2 ? 1 : lines;
    if (n != maxLines)
    {
        maxLines = n;
        repaint();
    }
}

float KesButton::labelHeight() const noexcept
{
    return compact ? 11.0f : 13.0f;
}

float KesButton::leadingScale() const noexcept
{
    // Shares of the label height, so the glyph shrinks with a compact label: Play is 0.74 * 13 =
    // 9.62 px normally and 8.14 px when compact.
    switch (leading)
    {
        case Leading::Play:
        case Leading::Stop:
            return 0.74f;
        case Leading::Tag:
            return 1.31f;
        case Leading::None:
        default:
            return 0.0f;
    }
}

float KesButton::leadingWidth() const noexcept
{
    // The 7 px are the gap between glyph and label; without a glyph the gap goes too. Play at
    // normal size takes 9.62 + 7 = 16.62 px.
    return leading == Leading::None ? 0.0f : labelHeight() * leadingScale() + 7.0f;
}

float KesButton::trailingFactor() const noexcept
{
    return trailing == Trailing::Caret ? 0.62f : 0.56f;
}

float KesButton::trailingWidth() const noexcept
{
    return trailing == Trailing::None ? 0.0f : labelHeight() * trailingFactor() + static_cast<float> (kTrailingGap);
}

int KesButton::padding() const noexcept
{
    // Compact wins over the tier, so a compact Ghost button also gets 9 px.
    return compact ? 9 : (tier == Tier::Ghost ? 12 : 14);
}

bool KesButton::boldText() const noexcept
{
    // Must agree with the bold flag that lookFor returns: getPreferredWidth measures with this one
    // and paintButton draws with the other, so a difference would measure the label in the wrong
    // weight.
    return selected || tier == Tier::Primary || tier == Tier::Danger;
}

KesButton::Look KesButton::lookFor (bool hovered, bool down) const
{
    namespace p = kesPalette;
    const auto none = juce::Colours::transparentBlack;
    // Tested before the tier and without regard to hover or press, so selected buttons look alike
    // in every tier and a press shows only as the shrink.
    if (selected)
        return { c (p::accent), c (p::accentLine), c (p::onAccent), true };
    switch (tier)
    {
        case Tier::Primary:
            return { c (hovered || down ? p::accentHover : p::accent), c (p::accentLine), c (p::onAccent), true };
        case Tier::Ghost:
            // Down is tested before hovered here and in the tiers below, because a pressed button
            // is normally hovered as well and the pressed look has to win.
            if (down)
                return { c (p::accent).withAlpha (0.12f), none, c (p::accent), false };
            if (hovered)
                return { juce::Colours::white.withAlpha (0.04f), none, c (p::text), false };
            return { none, none, c (p::muted), false };
        case Tier::Danger:
            return { c (hovered || down ? p::dangerHover : p::danger), c (p::dangerLine), c (p::onDanger), true };
        case Tier::Outline:
            if (down)
                return { c (p::accentBase).interpolatedWith (c (p::accent), 0.2f), c (p::accent), c (p::accentHover), false };
            if (hovered)
                return { c (p::accentBase).interpolatedWith (c (p::accent), 0.1f), c (p::accent), c (p::accentHover), false };
            return { c (p::accentBase), c (p::accentLine), c (p::accentHover), false };
        case Tier::Secondary:
        default:
            if (down)
                return { c (p::pressedFill), c (p::hoverLine), c (p::text), false };
            if (hovered)
                return { c (p::hoverFill), c (p::hoverLine), c (p::text), false };
            return { c (p::button), c (p::line), c (p::text), false };
    }
}

int KesButton::getPreferredWidth() const
{
    const auto font = kesFont (labelHeight(), boldText() ? juce::Font::bold : juce::Font::plain);
    const auto label = getButtonText();
    float textWidth = 0.0f;
    if (maxLines > 1)
    {
        // A label that may wrap needs room for its widest word only, since lines are taken to
        // break at spaces.
        for (const auto& word : juce::StringArray::fromTokens (label, " ", {}))
            textWidth = std::max (textWidth, font.getStringWidthFloat (word));
    }
    else
    {
        textWidth = font.getStringWidthFloat (label);
    }
    // For example, a 40.2 px label with a caret on a normal Secondary button: 40.2 + 14.06 =
    // 54.26, rounded up to 55, plus 2 * 14 gives 83.
    return static_cast<int> (std::ceil (textWidth + leadingWidth() + trailingWidth())) + 2 * padding();
}

void KesButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto look = lookFor (highlighted, down);
    const auto enabled = isEnabled();
    look.fill = kesPalette::shown (look.fill, enabled);
    look.outline = kesPalette::shown (look.outline, enabled);
    look.text = kesPalette::shown (look.text, enabled);

    // A held button takes the full shrink from the down flag, because buttonStateChanged sets
    // pressAmount to 0 on a press; the amount matters only after the release.
    const auto p = down ? 1.0f : pressAmount;
    auto b = getLocalBounds().toFloat();
    // At p = 1 a 100 px wide box is drawn 97 px wide around the same centre. Only the box shrinks:
    // label and glyphs are placed from the unshrunk bounds below.
    if (p > 0.0f)
        b = b.withSizeKeepingCentre (b.getWidth() * (1.0f - kPressShrink * p), b.getHeight() * (1.0f - kPressShrink * p));
    if (! look.fill.isTransparent())
    {
        g.setColour (look.fill);
        g.fillRoundedRectangle (b, kCorner);
    }
    if (! look.outline.isTransparent())
    {
        g.setColour (look.outline);
        // Half a pixel of inset keeps the 1 px line inside the fill; the min stops the rectangle
        // from turning negative on a side shorter than 1 px.
        g.drawRoundedRectangle (b.reduced (std::min (0.5f, b.getWidth() / 2), std::min (0.5f, b.getHeight() / 2)), kCorner, 1.0f);
    }

    const auto font = kesFont (labelHeight(), look.bold ? juce::Font::bold : juce::Font::plain);
    const auto pad = padding();
    const auto local = getLocalBounds();
    const juce::Rectangle<int> area (local.getX() + pad, local.getY(), std::max (local.getWidth() - 2 * pad, 0), local.getHeight());
    const auto label = getButtonText();
    g.setFont (font);
    g.setColour (look.text);

    // Without glyphs the label is centred in the padded area and may use up to maxLines lines.
    if (leading == Leading::None && trailing == Trailing::None)
    {
        kesDrawFittedText (g, label, area, juce::Justification::centred, maxLines);
        return;
    }

    const auto textWidth = font.getStringWidthFloat (label);
    // Glyphs, gaps and label are centred as one group. With a leading Play, a 40 px label and
    // centreX = 60, the group is 56.62 px wide, so the glyph starts at 31.69 and the text at
    // 48.31.
    const auto group = leadingWidth() + textWidth + trailingWidth();
    const auto centreX = static_cast<float> (local.getX() + pad + area.getWidth() / 2);
    const auto left = centreX - group / 2;
    const auto centreY = static_cast<float> (local.getY() + local.getHeight() / 2);

    const auto placeIcon = [&g] (KesIconButton::Icon icon, float size, float cx, float cy)
    {
        const auto path = KesIconButton::iconPath (icon, size);
        // Shifting by the centre of the path's own bounds centres the visible shape, wherever the
        // path lies relative to its origin.
        g.fillPath (path, juce::AffineTransform::translation (juce::Point<float> (cx, cy) - path.getBounds().getCentre()));
    };

    if (leading != Leading::None)
    {
        const auto size = labelHeight() * leadingScale();
        const auto icon = leading == Leading::Play ? KesIconButton::Icon::Play : (leading == Leading::Stop ? KesIconButton::Icon::Stop : KesIconButton::Icon::Tag);
        placeIcon (icon, size, left + size / 2, centreY);
    }
    const auto textRect = juce::Rectangle<float> (left + leadingWidth(), static_cast<float> (local.getY()), textWidth, static_cast<float> (local.getHeight())).toNearestInt();
    kesDrawFittedText (g, label, textRect, juce::Justification::centredLeft, 1);
    if (trailing != Trailing::None)
    {
        const auto size = labelHeight() * trailingFactor();
        const auto path = KesIconButton::iconPath (trailing == Trailing::Caret ? KesIconButton::Icon::CaretDown : KesIconButton::Icon::Close, size);
        // Counted from the rounded text rectangle, not from the group, so the gap to the label's
        // rectangle is exactly kTrailingGap.
        const auto iconLeft = static_cast<float> (textRect.getRight() + kTrailingGap);
        placeIcon (trailing == Trailing::Caret ? KesIconButton::Icon::CaretDown : KesIconButton::Icon::Close, size, iconLeft + path.getBounds().getWidth() / 2, centreY);
    }
}

void KesButton::buttonStateChanged()
{
    // This callback also comes for hover changes, so wasDown is needed to tell a real press or
    // release from those. A new press during the spring-back cancels it; a release starts it at 1.
    const auto downNow = isDown();
    if (downNow && ! wasDown)
    {
        stopTimer();
        pressAmount = 0.0f;
    }
    else if (! downNow && wasDown)
    {
        pressAmount = 1.0f;
        releaseTimeMs = juce::Time::getMillisecondCounterHiRes();
        startTimerHz (kSpringHz);
    }
    wasDown = downNow;
    repaint();
}

void KesButton::timerCallback()
{
    // Progress comes from the clock and not from a count of ticks, so late callbacks don't stretch
    // the motion. 70 ms after the release t is 0.5 and the amount 0.5^4 = 0.0625, so most of the
    // way back happens early.
    const auto t = juce::jlimit (0.0, 1.0, (juce::Time::getMillisecondCounterHiRes() - releaseTimeMs) / 1000.0 / kSpringSeconds);
    pressAmount = static_cast<float> (std::pow (1.0 - t, 4.0));
    if (t >= 1.0)
    {
        pressAmount = 0.0f;
        stopTimer();
    }
    repaint();
}
