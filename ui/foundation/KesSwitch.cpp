/*
 * Draws a sliding switch whose look follows one number, the knob position, from which track
 * colour, outline and knob place are blended. A click or setOn gives a target; animateTo starts
 * the timer, and each tick moves the knob and repaints until the time is up. While the timer is
 * stopped, painting takes the knob straight from the toggle and partial state, so the timer must
 * be running for a slide to show.
 */
#include "ui/foundation/KesSwitch.h"

#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr int kWidth = 39, kHeight = 21;
constexpr int kTickMs = 16;
constexpr float kKnobSize = 15.0f, kKnobLeft = 3.0f, kKnobTravel = 18.0f;
constexpr juce::uint32 kTrackOn = 0xff1d1610, kKnobOff = 0xff676d76;
} // namespace

KesSwitch::KesSwitch (const juce::String& name)
    : juce::Button (name)
{
    // The button flips its toggle state before it calls clicked(), which therefore reads the new
    // state.
    setClickingTogglesState (true);
    setSize (kWidth, kHeight);
}

KesSwitch::~KesSwitch()
{
    stopTimer();
}

void KesSwitch::animateTo (float newTarget)
{
    target = newTarget;
    if (juce::approximatelyEqual (knob, target))
    {
        animating = false;
        stopTimer();
        return;
    }
    // A slide begins where the knob is now, so reversing midway or leaving the partial state at
    // 0.5 does not jump.
    start = knob;
    startTimeMs = juce::Time::getMillisecondCounterHiRes();
    animating = true;
    if (! isTimerRunning())
        startTimer (kTickMs);
}

void KesSwitch::setOn (bool on, bool animate)
{
    partial = false;
    setToggleState (on, juce::dontSendNotification);
    const auto newTarget = on ? 1.0f : 0.0f;
    if (animate)
    {
        animateTo (newTarget);
    }
    else
    {
        target = knob = start = newTarget;
        animating = false;
        stopTimer();
    }
    repaint();
}

void KesSwitch::setPartial (bool isPartialNow)
{
    partial = isPartialNow;
    const auto value = partial ? 0.5f : (getToggleState() ? 1.0f : 0.0f);
    target = start = knob = value;
    animating = false;
    stopTimer();
    repaint();
}

void KesSwitch::clicked()
{
    partial = false;
    animateTo (getToggleState() ? 1.0f : 0.0f);
    repaint();
}

void KesSwitch::buttonStateChanged()
{
    repaint();
}

void KesSwitch::timerCallback()
{
    if (! animating)
    {
        stopTimer();
        repaint();
        return;
    }
    const auto t = juce::jlimit (0.0, 1.0, (juce::Time::getMillisecondCounterHiRes() - startTimeMs) / durationMs);
    // Fast start, soft landing: halfway through the time, 1 - 0.5^4 = 0.9375 of the way is done.
    knob = start + (target - start) * static_cast<float> (1.0 - std::pow (1.0 - t, 4.0));
    if (t >= 1.0)
    {
        knob = target;
        animating = false;
        stopTimer();
    }
    repaint();
}

void KesSwitch::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // At rest the knob is derived afresh, so a toggle state set through the base class shows as
    // well.
    if (! isTimerRunning())
        target = start = knob = partial ? 0.5f : (getToggleState() ? 1.0f : 0.0f);
    const auto p = knob;

    const auto b = getLocalBounds().toFloat();
    const juce::Rectangle<float> track (b.getX() + 0.5f, b.getY() + 0.5f, std::max (b.getWidth() - 1, 0.0f), std::max (b.getHeight() - 1, 0.0f));
    const auto radius = track.getHeight() / 2;
    g.setColour (juce::Colour (kesPalette::field).interpolatedWith (juce::Colour (kTrackOn), p));
    g.fillRoundedRectangle (track, radius);
    const auto outline = highlighted && ! getToggleState() ? juce::Colour (kesPalette::hoverLine).brighter (0.2f)
                                                           : juce::Colour (kesPalette::hoverLine).interpolatedWith (juce::Colour (kesPalette::accentLine), p);
    g.setColour (outline);
    g.drawRoundedRectangle (track, radius, 1.0f);

    // The left edge runs from 3 (off) over 12 (partial) to 21 (on); 21 + 15 leaves 3 of the 39 px
    // on the right.
    const juce::Rectangle<float> knobBox (kKnobLeft + kKnobTravel * p, (b.getHeight() - kKnobSize) / 2, kKnobSize, kKnobSize);
    g.setColour (juce::Colour (kKnobOff).interpolatedWith (juce::Colour (kesPalette::accent), p));
    g.fillEllipse (knobBox);
    if (partial)
    {
        g.setColour (juce::Colour (kesPalette::field));
        // The 7 x 2 dash is centred in the 15 px knob: 4 + 7 + 4 and 6.5 + 2 + 6.5.
        g.fillRect (knobBox.getX() + 4, knobBox.getY() + 6.5f, 7.0f, 2.0f);
    }
    if (! isEnabled())
    {
        // Drawn last, so the veil dims track, outline and knob together.
        g.setColour (juce::Colour (kesPalette::field).withAlpha (0.55f));
        g.fillRoundedRectangle (track, radius);
    }
}
