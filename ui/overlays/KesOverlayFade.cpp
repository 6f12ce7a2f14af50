/*
 * Drives an overlay's alpha and visibility from one target that setOpen writes. Opening shows the
 * overlay at once, while an animated close leaves it visible until finish hides it after the last
 * tick. A jump stops the timer and sets both directly.
 */
#include "ui/overlays/KesOverlayFade.h"

namespace
{
constexpr int kTickMs = 16;
// 16 / 180 is about 0.089, so a full fade takes 12 ticks, the last cut short at the target.
constexpr float kLinearStep = static_cast<float> (kTickMs / KesOverlayFade::kLinearFadeMs);
} // namespace

KesOverlayFade::KesOverlayFade (juce::Component& overlayToFade, bool takesFocus, Curve curve)
    : overlay (overlayToFade)
    , focus (takesFocus)
    , shape (curve)
{
}

KesOverlayFade::~KesOverlayFade()
{
    stopTimer();
}

void KesOverlayFade::setOpen (bool open, bool animated)
{
    target = open ? 1.0f : 0.0f;
    if (open)
    {
        overlay.setVisible (true);
        overlay.toFront (focus);
    }
    if (animated)
    {
        // The linear fade always runs its ticks: one already at its target ends (and hides) on the first.
        if (shape == Curve::linear)
            startTimer (kTickMs);
        else if (! juce::approximatelyEqual (alpha, target))
        {
            // A fade reversed midway starts from the alpha it has reached, so nothing jumps, and
            // gets the full time again.
            start = alpha;
            fadeStartMs = juce::Time::getMillisecondCounterHiRes();
            startTimer (kTickMs);
        }
        return;
    }
    stopTimer();
    alpha = target;
    overlay.setAlpha (alpha);
    overlay.setVisible (open);
}

void KesOverlayFade::timerCallback()
{
    if (shape == Curve::linear)
    {
        alpha = alpha < target ? std::min (target, alpha + kLinearStep) : std::max (target, alpha - kLinearStep);
        overlay.setAlpha (alpha);
        if (juce::approximatelyEqual (alpha, target))
            finish();
        return;
    }
    const double t = juce::jlimit (0.0, 1.0, (juce::Time::getMillisecondCounterHiRes() - fadeStartMs) / kFadeMs);
    // Halfway in time (t = 0.5) the fade has covered 1 - 0.5^4 = 0.9375 of its way.
    alpha = t >= 1.0 ? target : start + (target - start) * static_cast<float> (1.0 - std::pow (1.0 - t, 4.0));
    overlay.setAlpha (alpha);
    if (t >= 1.0)
        finish();
}

void KesOverlayFade::finish()
{
    stopTimer();
    if (target < 0.5f)
        overlay.setVisible (false);
}
