// The tour's eight cards: what each says, which screen and demo content it shows, and which control it
// lights; and the rule of when the tour counts as seen. The main view hands in how to reach its screens
// and controls, the window the two hooks. Message thread only.
#pragma once

#include "storage/KesSettings.h"
#include "ui/overlays/KesTourOverlay.h"

#include <functional>
#include <vector>

struct KesTourScript
{
    using Area = std::function<juce::Rectangle<int>()>;

    /** The window's two hooks, given by value. */
    struct Hooks
    {
        std::function<void (bool)> showDemo; // demo version cards on or off
        std::function<void (bool)> onFinished; // true when the last card was confirmed
    };

    /** What the cards need of the main view; areas are in the overlay's coordinates. */
    struct View
    {
        std::function<void (int)> setScreen; // 0 arrangement view, 1 import assistant
        std::function<int()> currentScreen;
        std::function<void()> expandSideDock; // at once, without animation
        Area firstTab, stepTiles, secondTab, versionBar, sectionRuler, sideDock, transportControl;
    };

    /** The eight cards in order, each on-show hook with its own copy of the hooks. */
    [[nodiscard]] static std::vector<KesTourOverlay::Step> steps (const View& view, const Hooks& hooks);
    /** Remembers the shown screen, installs the finished callback (demo off, screen back, then the
        window's hook) and starts the overlay with the eight cards. */
    static void start (KesTourOverlay& overlay, const View& view, const Hooks& hooks);

    /** The union of the step tiles and the trailing stop that are not empty; empty when all are. */
    [[nodiscard]] static juce::Rectangle<int> unionOfTiles (const std::vector<juce::Rectangle<int>>& tiles, juce::Rectangle<int> trailingStop);
    /** The component's local bounds in the overlay's coordinates; empty for none. */
    [[nodiscard]] static juce::Rectangle<int> boundsIn (const juce::Component* target, const juce::Component& overlay);
};

/** When the tour starts and when it counts as seen: Skip and Done mark it, a load that cuts it off does not. */
class KesTourSeen
{
public:
    /** The settings may be null (then nothing is written and the tour never starts by itself). */
    explicit KesTourSeen (const KesSettings* settings);

    /** True only with settings, an unseen tour and nothing loading or loaded. */
    [[nodiscard]] static bool shouldStart (bool settingsPresent, bool tourSeen, bool loadRunningOrLoaded);
    [[nodiscard]] bool shouldStartNow (bool loadRunningOrLoaded) const;

    /** The tour ended (flag ignored): writes "tourSeen" unless a load cut it off; clears that mark. */
    void finished (bool completed);
    /** A load begins: when the tour runs it is marked cut off and skipped. */
    void cutOffByLoad (KesTourOverlay& overlay);
    /** True between a load cutting the tour off and the end it causes. */
    [[nodiscard]] bool wasCutOff() const noexcept { return cutOff; }
    /** A new start clears an old cut-off mark. */
    void started() noexcept { cutOff = false; }

private:
    const KesSettings* settings;
    bool cutOff = false;
};
