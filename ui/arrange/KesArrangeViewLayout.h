// Where the arrange screen puts its bands: a pure function of the view's bounds and the states that
// change the layout. Message thread or any; KesArrangeView applies the result in resized().
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace KesArrangeLayout
{
inline constexpr int kTransportHeight = 48;
inline constexpr int kVersionBarHeight = 68;
inline constexpr int kEnergyHeight = 79;
inline constexpr int kEnergyCollapsedHeight = 30;
inline constexpr int kRulerHeight = 51;
inline constexpr int kDeltaHeight = 30;
inline constexpr int kScrollBarHeight = 8;
inline constexpr int kCollapsedDockWidth = 30;
inline constexpr int kScrollColumn = 10; // kept free for the viewport's vertical scroll bar

struct Input
{
    juce::Rectangle<int> bounds;
    bool loaded = true;
    bool sideCollapsed = false;
    int sideWidth = 356; // applied
    int headWidth = 340; // applied
    bool energyCollapsed = false;
    bool deltaShown = false; // difference shown and the strip holds counts
    int findingBarWanted = 0;
    bool scrollNeeded = false; // more bars than visible
    int loadButtonWidth = 0; // preferred width of "Load stems"
};

struct Bands
{
    juce::Rectangle<int> emptyBox, loadButton;
    juce::Rectangle<int> transport, versionBar, sideDock, sideSplitter;
    juce::Rectangle<int> energy, ruler, delta, rail, findingBar, scrollBar, viewport, headSplitter;
    bool dockVisible = false, sideSplitterVisible = false, deltaVisible = false, scrollBarVisible = false;
    std::array<int, 8> stripTops{}; // transport, version bar, energy, ruler, rail, delta, viewport, finding bar
};

/** The bands of the arrange screen for the given state. */
[[nodiscard]] Bands compute (const Input& in);
} // namespace KesArrangeLayout
