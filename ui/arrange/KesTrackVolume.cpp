/*
 * Draws and edits a volume slider with a level meter in its track. User edits and notifying calls
 * change the value through store, which calls onChanging at once; mouseUp then calls onChanged
 * once for the gesture. While active, setMeter only raises the meter and the held peak, and the 30
 * Hz timer lets them fall, so the speed of the fall does not depend on how often levels arrive.
 */
#include "ui/arrange/KesTrackVolume.h"

#include <cmath>

namespace
{
constexpr int kTimerHz = 30;
constexpr int kHoldTicks = 30; // one second at 30 Hz before the held peak falls
constexpr float kMeterDecay = 0.94f;
constexpr float kPeakDecay = 0.95f;
constexpr float kFloorLevel = 0.0039810715f; // -48 dB
constexpr float kRangeDb = 48.0f;
constexpr float kBarLength = 68.0f;
constexpr float kKnobTravel = 63.0f;

bool same (float a, float b)
{
    return juce::approximatelyEqual (a, b);
}
} // namespace

KesTrackVolume::KesTrackVolume()
{
    startTimerHz (kTimerHz);
}

KesTrackVolume::~KesTrackVolume()
{
    stopTimer();
}

// Maps -48 dB to 0 and 0 dB to 1: a level of 0.5 is about -6 dB, so (48 - 6) / 48 = 0.875. The
// floor test also keeps zero out of log10.
float KesTrackVolume::meterPositionFor (float level)
{
    if (level <= kFloorLevel)
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (20.0f * std::log10 (level) + kRangeDb) / kRangeDb);
}

void KesTrackVolume::store (float next)
{
    value = next;
    repaint();
    changed = true;
    if (onChanging)
        onChanging (value);
}

void KesTrackVolume::setValue (float next, bool notify)
{
    next = juce::jlimit (0.0f, 1.0f, next);
    if (same (next, value))
        return;
    if (notify)
    {
        store (next);
        return;
    }
    value = next;
    repaint();
}

void KesTrackVolume::setMeter (float level, bool active)
{
    // The window clears the meters on every tick while nothing plays: a dark meter stays as it is.
    if (! active && ! meterActive && meter <= 0.0f && peakHold <= 0.0f)
        return;
    meterActive = active;
    if (active)
    {
        const float m = meterPositionFor (std::max (level, 0.0f));
        meter = std::max (meter, m);
        if (m >= peakHold)
        {
            peakHold = m;
            holdTicks = kHoldTicks;
        }
    }
    else
    {
        meter = 0.0f;
        peakHold = 0.0f;
        holdTicks = 0;
    }
    repaint();
}

void KesTrackVolume::setFromX (int x)
{
    // 3 px are half the knob's width, so the knob's centre follows the pointer: at a width of 70
    // px, x = 35 gives 32 / 64 = 0.5.
    const int span = getWidth() < 8 ? 1 : getWidth() - 6;
    const float next = juce::jlimit (0.0f, 1.0f, static_cast<float> (x - 3) / static_cast<float> (span));
    if (! same (next, value))
        store (next);
}

void KesTrackVolume::timerCallback()
{
    const float oldMeter = meter;
    const float oldPeak = peakHold;
    meter *= kMeterDecay;
    if (holdTicks > 0)
        --holdTicks;
    else
        peakHold *= kPeakDecay;
    // No repaint once the values stop changing, such as at 0, though the timer keeps running.
    if (! same (oldMeter, meter) || ! same (oldPeak, peakHold))
        repaint();
}

void KesTrackVolume::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    setFromX (e.x);
}

void KesTrackVolume::mouseDrag (const juce::MouseEvent& e)
{
    setFromX (e.x);
}

void KesTrackVolume::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    if (changed && onChanged)
        onChanged (value);
    changed = false;
}

void KesTrackVolume::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (same (value, 1.0f))
        return;
    store (1.0f);
    // the framework delivers the double click after the second release: end the gesture here then
    if (! pressed)
        mouseUp (e);
}

void KesTrackVolume::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> track (0.5f, 5.5f, 69.0f, 6.0f);
    g.setColour (juce::Colour (0xff121417));
    g.fillRoundedRectangle (track, 3.0f);
    g.setColour (juce::Colour (0xff333840));
    g.drawRoundedRectangle (track, 3.0f, 1.0f);

    // The fill shows the meter while it is active and the volume otherwise; the knob shows the
    // volume in both cases.
    const float length = (meterActive ? meter : value) * kBarLength;
    if (length > 0.0f)
    {
        juce::ColourGradient fill (juce::Colour (0xffb4b9c0).withAlpha (0.1f), 0.0f, 0.0f,
                                   juce::Colour (0xffffa12e).withAlpha (0.85f), kBarLength, 0.0f, false);
        // The stops span the full 68 px, not the fill: grey up to 17 px, then blending to orange
        // at 34 px, so a short fill stays grey.
        fill.clearColours();
        fill.addColour (0.0, juce::Colour (0xffb4b9c0).withAlpha (0.1f));
        fill.addColour (0.25, juce::Colour (0xffb4b9c0).withAlpha (0.1f));
        fill.addColour (0.5, juce::Colour (0xffffa12e).withAlpha (0.85f));
        fill.addColour (1.0, juce::Colour (0xffffa12e).withAlpha (0.85f));
        g.setGradientFill (fill);
        g.fillRoundedRectangle (1.0f, 6.5f, length, 4.0f, 1.5f);
    }

    if (meterActive)
    {
        const int x = juce::jlimit (0, static_cast<int> (kBarLength), static_cast<int> (std::lround (peakHold * kBarLength)));
        g.setColour (juce::Colour (0xffffa12e));
        g.fillRect (x, 4, 2, 8);
    }

    g.setColour (juce::Colour (0xffe6e8ea));
    g.fillRoundedRectangle (static_cast<float> (std::lround (value * kKnobTravel)), 3.5f, 6.0f, 10.0f, 2.0f);
}
