/*
 * Paints a collapse button and runs its two motions, the turn between 0 (open) and 1 (collapsed)
 * and the hover glow, from one shared driver. setCollapsed and the mouse handlers change the state
 * and call updateDriving, which starts a display callback or a timer while needsDriving holds and
 * stops it otherwise. tick advances both motions and calls updateDriving again, so the driver ends
 * itself once both have settled. Painting picks either the chevron or the bare panel glyph.
 */
#include "ui/foundation/KesChevronButton.h"

#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr double kTurnMs = 440.0;
constexpr double kGlowMs = 200.0; // time constant of the hover glow
constexpr float kGlowEpsilon = 0.001f;
constexpr float kFirstGlowStep = 1.0f / 12.0f;
constexpr int kOffscreenHz = 60;
constexpr float kOvershootC1 = 1.70158f, kOvershootC3 = kOvershootC1 + 1.0f;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

float easeOutBack (float t)
{
    // Starts at 0, passes 1 and comes back to it: t = 0 gives 1 - 2.70158 + 1.70158 = 0, t = 0.5
    // already about 1.088, and t = 1 exactly 1.
    const auto u = t - 1.0f;
    return 1.0f + kOvershootC3 * u * u * u + kOvershootC1 * u * u;
}

juce::Path chevron (float s)
{
    // Drawn around the origin with its tip towards +x, so a rotation turns it in place. For s = 10
    // it runs from (-2.9, -3.8) through the tip (2.9, 0) to (-2.9, 3.8).
    juce::Path p;
    p.startNewSubPath (-0.29f * s, -0.38f * s);
    p.lineTo (0.29f * s, 0.0f);
    p.lineTo (-0.29f * s, 0.38f * s);
    return p;
}
} // namespace

KesChevronButton::KesChevronButton (const juce::String& name, Direction d)
    : juce::Button (name)
    , direction (d)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

KesChevronButton::~KesChevronButton()
{
    // Both drivers call back into this object, so they have to end before its members go.
    stopDriving();
}

float KesChevronButton::angleFor (Direction d)
{
    switch (d)
    {
        case Direction::Left:
            return juce::MathConstants<float>::pi;
        case Direction::Up:
            return -juce::MathConstants<float>::halfPi;
        case Direction::Down:
            return juce::MathConstants<float>::halfPi;
        case Direction::Right:
        default:
            return 0.0f;
    }
}

float KesChevronButton::animationPhase() const
{
    if (! animating)
        return 1.0f;
    return static_cast<float> (juce::jlimit (0.0, 1.0, (nowMs() - animationStartMs) / kTurnMs));
}

float KesChevronButton::animatedProgress() const
{
    const auto t = animationPhase();
    // The phase can reach 1 before a tick clears animating; the exact target is returned then.
    if (animating && t < 1.0f)
        return animationStart + (animationTarget - animationStart) * easeOutBack (t);
    return animationTarget;
}

bool KesChevronButton::needsDriving() const
{
    // The glow closes only a share of its distance per tick, so it counts as settled within a
    // small tolerance; an exact comparison could keep the driver running much longer.
    return animating || std::abs (glow - glowTarget()) > kGlowEpsilon;
}

void KesChevronButton::setCollapsed (bool c, bool animate)
{
    // A repeated state still goes through during a turn, so the same value with animate false ends
    // the turn at once.
    if (c == collapsed && ! animating)
        return;
    collapsed = c;
    animationTarget = collapsed ? 1.0f : 0.0f;
    if (animate)
    {
        // Starts from the progress of the last step and not from 0 or 1, so a reversal in mid-turn
        // continues from there without a jump.
        animationStart = progress;
        animationStartMs = nowMs();
        animating = true;
        updateDriving();
        repaint();
    }
    else
    {
        progress = animationTarget;
        // Cleared before updateDriving, which reads it through needsDriving; the driver then stays
        // only if the glow is still moving.
        animating = false;
        repaint();
        updateDriving();
    }
}

void KesChevronButton::updateDriving()
{
    if (! needsDriving())
    {
        stopDriving();
        return;
    }
    // Keeps at most one driver. One that is already running stays until the motion settles, even
    // if the button gains or loses its peer meanwhile.
    if (vblank != nullptr || isTimerRunning())
        return;
    // Without a peer there is no window whose display refresh could be followed, so the timer
    // takes over.
    if (getPeer() == nullptr)
        startTimerHz (kOffscreenHz);
    else
        vblank = std::make_unique<juce::VBlankAttachment> (this, [this]
                                                           { tick(); });
}

void KesChevronButton::stopDriving()
{
    vblank.reset();
    stopTimer();
}

void KesChevronButton::tick()
{
    // Remembered because the last step clears animating, yet that frame at the exact target still
    // has to be repainted below.
    const auto wasAnimating = animating;
    if (animating)
    {
        progress = animatedProgress();
        if (animationPhase() >= 1.0f)
        {
            progress = animationTarget;
            animating = false;
        }
    }
    const auto target = glowTarget();
    if (std::abs (glow - target) > kGlowEpsilon)
    {
        const auto now = nowMs();
        // The share of the remaining distance to cover: 16 ms after the previous tick it is 0.08,
        // which takes a glow of 0.5 to 0.54 on its way to 1. A gap of 200 ms or more lands on the
        // target and not beyond it. With no earlier tick, marked by 0, the fixed first step is
        // used.
        const auto step = lastGlowTickMs > 0.0 ? static_cast<float> (juce::jlimit (0.0, 1.0, (now - lastGlowTickMs) / kGlowMs)) : kFirstGlowStep;
        glow += (target - glow) * step;
        if (std::abs (glow - target) <= kGlowEpsilon)
            glow = target;
        lastGlowTickMs = now;
    }
    else
    {
        // Forgets the tick time, so the next glow begins with the small first step and not with
        // the whole idle time since this one.
        lastGlowTickMs = 0.0;
        // Nothing moved in this tick, so there is no repaint, only the check that stops the
        // driver.
        if (! wasAnimating)
        {
            updateDriving();
            return;
        }
    }
    repaint();
    updateDriving();
}

void KesChevronButton::timerCallback()
{
    tick();
}

void KesChevronButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    hovered = true;
    updateDriving();
}

void KesChevronButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    hovered = false;
    updateDriving();
}

void KesChevronButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto inner = getLocalBounds().toFloat().reduced (0.5f);
    if (inner.getWidth() <= 0.0f || inner.getHeight() <= 0.0f)
        return;
    const juce::Colour accent (down || highlighted || collapsed ? kesPalette::accent : kesPalette::muted);
    if (bare)
    {
        paintBare (g, accent);
        return;
    }
    const juce::Colour boxFill = down ? juce::Colour (kesPalette::field) : (highlighted ? juce::Colour (kesPalette::panel).brighter (0.1f) : juce::Colour (kesPalette::panel));
    const juce::Colour boxLine (down ? kesPalette::accent : (highlighted ? kesPalette::hoverLine : kesPalette::line));
    g.setColour (boxFill);
    g.fillRoundedRectangle (inner, 4.0f);
    g.setColour (boxLine);
    g.drawRoundedRectangle (inner, 4.0f, 1.0f);
    paintChevron (g, accent);
}

void KesChevronButton::paintBare (juce::Graphics& g, juce::Colour accent)
{
    const auto b = getLocalBounds();
    // The glyph is 14 by 12 px whatever the button's size, and integer halves put it on whole
    // pixels: a width of 24 gives x0 = 12 - 7 = 5.
    const auto x0 = static_cast<float> (b.getX() + b.getWidth() / 2 - 7);
    const auto y0 = static_cast<float> (b.getY() + b.getHeight() / 2 - 6);
    const juce::Rectangle<float> box (x0, y0, 14.0f, 12.0f);
    juce::Rectangle<float> pane;
    switch (paneSide)
    {
        case 0:
            pane = { x0, y0, 5, 12 };
            break;
        case 1:
            pane = { x0 + 9, y0, 5, 12 };
            break;
        case 2:
            pane = { x0, y0, 14, 5 };
            break;
        case 3:
            pane = { x0, y0 + 7, 14, 5 };
            break;
        default:
            pane = box;
            break;
    }
    g.setColour (accent);
    if (! collapsed)
    {
        juce::Path p;
        // The flags run top left, top right, bottom left, bottom right. Only the pane corners that
        // coincide with corners of the box are rounded: side 1 rounds the two right ones.
        p.addRoundedRectangle (pane.getX(), pane.getY(), pane.getWidth(), pane.getHeight(), 2.0f, 2.0f,
                               paneSide == 0 || paneSide == 2, paneSide == 1 || paneSide == 2, paneSide == 0 || paneSide == 3, paneSide == 1 || paneSide == 3);
        g.fillPath (p);
    }
    g.drawRoundedRectangle (box, 2.0f, 1.5f);
    // When collapsed the pane isn't filled; a line marks where its inner edge would be, for side 1
    // at x0 + 9.
    if (collapsed)
    {
        juce::Path divider;
        switch (paneSide)
        {
            case 0:
                divider.addLineSegment ({ x0 + 5, y0, x0 + 5, y0 + 12 }, 0.0f);
                break;
            case 1:
                divider.addLineSegment ({ x0 + 9, y0, x0 + 9, y0 + 12 }, 0.0f);
                break;
            case 2:
                divider.addLineSegment ({ x0, y0 + 5, x0 + 14, y0 + 5 }, 0.0f);
                break;
            case 3:
                divider.addLineSegment ({ x0, y0 + 7, x0 + 14, y0 + 7 }, 0.0f);
                break;
            default:
                divider.addLineSegment ({ x0, y0, x0 + 14, y0 }, 0.0f);
                break;
        }
        g.strokePath (divider, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void KesChevronButton::paintChevron (juce::Graphics& g, juce::Colour accent)
{
    const auto b = getLocalBounds().toFloat();
    const auto s = std::min (b.getWidth(), b.getHeight()) - 6.0f;
    if (s <= 0.0f)
        return;
    const juce::Point<float> centre (b.getX() + 3.0f + (b.getWidth() - 6.0f) / 2.0f, b.getY() + 3.0f + (b.getHeight() - 6.0f) / 2.0f);
    // Worked out at paint time during a turn, so a repaint between two ticks still shows the
    // current angle.
    const auto shown = animating ? animatedProgress() : progress;
    // Collapsing adds half a turn: a Right chevron goes from 0 to pi and then points left, and the
    // overshoot carries it briefly past pi.
    const auto rotation = angleFor (direction) + juce::MathConstants<float>::pi * shown;
    // Zero at both ends of the turn and 1 halfway, so the squash comes and goes without a jump.
    // Halfway the chevron is 0.75 times as long and 1.1 times as high.
    const auto bump = animating ? std::sin (juce::MathConstants<float>::pi * animationPhase()) : 0.0f;
    const juce::PathStrokeType stroke (std::max (0.12f * s, 1.2f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // In its own frame the chevron points along +x: shift, squash, turn, then place on the centre.
    const auto frame = [&] (float shift)
    {
        return juce::AffineTransform::translation (shift, 0.0f).scaled (1.0f - 0.25f * bump, 1.0f + 0.1f * bump).rotated (rotation).translated (centre);
    };
    // A fainter second chevron, drawn first so the main one covers it. As the glow goes from 0 to
    // 1 its alpha factor rises from 0.18 to 0.70 and its shift moves from 0.2 s to -0.08 s, for s
    // = 18 from 3.6 to -1.44 px.
    g.setColour (accent.withMultipliedAlpha (0.18f + 0.52f * glow));
    g.strokePath (chevron (0.92f * s), stroke, frame (0.2f * s - 0.28f * s * glow));
    g.setColour (accent);
    g.strokePath (chevron (s), stroke, frame (0.0f));
}

void kesDrawChevron (juce::Graphics& g, juce::Rectangle<float> area, KesChevronButton::Direction direction)
{
    const auto s = std::min (area.getWidth(), area.getHeight()) - 6.0f;
    if (s <= 0.0f)
        return;
    // Same margin and stroke rule as paintChevron, so the still glyph matches the button's; the
    // two have to change together.
    const juce::PathStrokeType stroke (std::max (0.12f * s, 1.2f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.strokePath (chevron (s), stroke, juce::AffineTransform::rotation (KesChevronButton::angleFor (direction)).translated (area.getCentre()));
}
