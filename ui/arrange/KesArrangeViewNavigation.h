// The arithmetic behind the arrange screen's time-axis navigation, head and side widths and the
// transport texts: pure functions of the current axis and the song length, message thread or any.
// KesArrangeView calls them and applies the results to its children.
#pragma once

#include "ui/arrange/KesTimeAxis.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace KesArrangeNavigation
{
inline constexpr int kMaxHeadWidth = 640;
inline constexpr int kSideWidth = 356; // the dock's width and its lower bound
inline constexpr int kNarrowViewPx = 714; // below this the side dock keeps its minimum width
inline constexpr int kWideViewPx = 1280; // from this the head may take its full 640 px

/** The head width bounded to [minHead, 640], the lower bound winning. */
[[nodiscard]] int boundHeadWidth (int w, int minHead);
/** The head width the view applies at its current width (half the view below 1280 px, else 640). */
[[nodiscard]] int clampHeadWidth (int w, int viewWidth, int minHead);
/** The side dock width limit of a view: 356 below 714 px, else half the width. */
[[nodiscard]] int sideLimit (int viewWidth);
/** The side dock width the view applies: at least 356, at most the limit. */
[[nodiscard]] int clampSideWidth (int w, int viewWidth);

/** First bar kept within [1, max(1, total - visible + 1)]. */
[[nodiscard]] double clampFirstBar (int totalBars, int visibleBars, double firstBar);
/** The axis for a requested range: visible bars within [2, max(2, total)], first bar clamped. */
[[nodiscard]] KesTimeAxis viewRange (const KesTimeAxis& axis, int totalBars, int visibleBars, double firstBar);
/** The axis after asking for v visible bars, keeping the anchor (playhead when on screen, else the middle)
    in place; nothing when the bounded count equals the current one. */
[[nodiscard]] std::optional<KesTimeAxis> withVisibleBars (const KesTimeAxis& axis, int totalBars, int visibleBars, double playheadBar);
/** The zoom-in key: half the bars (2 below 4); the unchanged axis when already there. */
[[nodiscard]] KesTimeAxis zoomedIn (const KesTimeAxis& axis, int totalBars, double playheadBar);
/** The axis with a new first bar; nothing when it equals the current one. */
[[nodiscard]] std::optional<KesTimeAxis> withFirstBar (const KesTimeAxis& axis, int totalBars, double firstBar);
/** Bars an arrow key moves the view: a quarter of the visible bars, at least 2, else 1. */
[[nodiscard]] int arrowStep (int visibleBars);
/** The transport's zoom label: "all NUM bars" or "bars FROM-TO" (translated). */
[[nodiscard]] juce::String zoomLabel (const KesTimeAxis& axis, int totalBars);

struct PlayheadTexts
{
    juce::String time; // M:SS.t
    juce::String bar; // BAR.BEAT, four beats a bar
};
/** The transport's time and bar texts for a fractional 1-based bar. */
[[nodiscard]] PlayheadTexts playheadTexts (double bar, double secondsPerBar);
} // namespace KesArrangeNavigation
