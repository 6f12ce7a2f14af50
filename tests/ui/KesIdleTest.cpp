#include "tests/support/GuiEvents.h"
#include "ui/foundation/KesBusyOverlay.h"
#include "ui/foundation/KesButton.h"
#include "ui/foundation/KesChevronButton.h"
#include "ui/foundation/KesDragNumber.h"
#include "ui/foundation/KesDropdown.h"
#include "ui/foundation/KesEdgeArrow.h"
#include "ui/foundation/KesHeaderBar.h"
#include "ui/foundation/KesMiniToggle.h"
#include "ui/foundation/KesSegmented.h"
#include "ui/foundation/KesSlider.h"
#include "ui/foundation/KesStepDots.h"
#include "ui/foundation/KesStepper.h"
#include "ui/foundation/KesSwitch.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{
// One of every widget, laid out in a window, after some use.
struct Panel : juce::Component
{
    KesHeaderBar header;
    KesButton button{ "Build", KesButton::Tier::Primary };
    KesDragNumber number{ "bpm" };
    KesDropdown dropdown{ juce::StringArray{ "a", "b" } };
    KesSegmented segmented{ juce::StringArray{ "Short", "Long" } };
    KesStepper stepper;
    KesSwitch toggle{ "switch" };
    KesSlider slider{ KesSlider::Grip::Round };
    KesMiniToggle mute{ "mute", KesMiniToggle::Glyph::Letter, "M" };
    KesChevronButton chevron{ "collapse", KesChevronButton::Direction::Left };
    KesEdgeArrow arrow{ KesEdgeArrow::Direction::Right };
    KesStepDots dots;

    Panel()
    {
        header.setSongTitle ("Night Drive");
        dots.setSteps ({ { "Drop", {}, 1 }, { "Check", {}, 2 } });
        juce::Component* all[] = { &header, &button, &number, &dropdown, &segmented, &stepper, &toggle, &slider, &mute, &chevron, &arrow, &dots };
        int y = 0;
        for (auto* c : all)
        {
            addAndMakeVisible (c);
            c->setBounds (0, y, c == &header ? 900 : 200, c == &toggle ? 21 : 30);
            y += 34;
        }
        setSize (900, y);
    }
};

// CPU milliseconds the process spends while the message loop is pumped for the given time.
double cpuMsWhilePumping (int milliseconds)
{
    const auto cpuBefore = std::clock();
    kestro::test::pumpMessages (milliseconds);
    return 1000.0 * static_cast<double> (std::clock() - cpuBefore) / CLOCKS_PER_SEC;
}

TEST (KesIdle, AWindowOfWidgetsRunsNoTimersAndIdlesAtNoMeasurableCpu)
{
    // The framework's loop polls while it is pumped; what an empty window costs in that time is the
    // baseline, so only what the widgets add is measured (a loaded machine makes the polling dearer).
    double baselineMs = 0.0;
    {
        juce::Component empty;
        empty.setSize (400, 200);
        kestro::test::TestWindow emptyWindow (empty);
        kestro::test::pumpMessages (100);
        baselineMs = cpuMsWhilePumping (500);
    }

    Panel panel;
    kestro::test::TestWindow window (panel);
    // Use the animated ones, then let them settle.
    window.click (panel.button, { 20, 15 });
    window.click (panel.toggle, { 20, 10 });
    window.move (panel.chevron, { 10, 10 });
    panel.chevron.setCollapsed (true, true);
    panel.segmented.flashSegment (0);
    window.leave();
    ASSERT_TRUE (kestro::test::pumpUntil ([&panel]
                                          { return ! panel.button.isSpringingBack() && ! panel.toggle.isTimerActive() && ! panel.chevron.isDriven() && ! panel.segmented.isFlashTimerRunning(); },
                                          3000));

    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
    const auto cpuMs = cpuMsWhilePumping (500);
    const auto wallMs = juce::Time::getMillisecondCounterHiRes() - wallBefore;

    EXPECT_FALSE (panel.button.isSpringingBack());
    EXPECT_FALSE (panel.toggle.isTimerActive());
    EXPECT_FALSE (panel.chevron.isDriven());
    EXPECT_FALSE (panel.segmented.isFlashTimerRunning());
    EXPECT_FALSE (panel.dots.isSearchlightRunning());
    EXPECT_LT (cpuMs, baselineMs + 0.05 * wallMs) << cpuMs << " ms of CPU in " << wallMs << " ms; an empty window took " << baselineMs << " ms";
}
} // namespace
