/*
 * Drives the save-template overlay as a user would, through real clicks and keys in a test window,
 * and checks what it tells its owner. A save request carries the trimmed name and the genre key
 * but leaves the overlay open, since the owner answers through showResult; a cancel closes it. The
 * tests wire the callbacks with listen before opening, because the genre choices must be in place
 * before a key can be chosen.
 */
#include "ui/overlays/KesSaveTemplateOverlay.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::pumpUntil;
using kestro::test::TestWindow;

constexpr int kWidth = 900, kHeight = 600, kFadeMs = 2000;

// In each save the first string is the template name and the second is the genre key, not the
// genre label.
struct Reports
{
    std::vector<std::pair<juce::String, juce::String>> saves;
    int cancels = 0;
};

// Both callbacks keep a reference to reports, so it must stay alive as long as the overlay can
// call them. The labels and keys are parallel lists: "Mine" is the third label, so choosing it
// reports "custom:3".
void listen (KesSaveTemplateOverlay& overlay, Reports& reports)
{
    overlay.onSave = [&reports] (const juce::String& name, const juce::String& key)
    { reports.saves.emplace_back (name, key); };
    overlay.onCancel = [&reports]
    { ++reports.cancels; };
    overlay.setGenreChoices ({ "Electronic", "Pop", "Mine" }, { "electronic", "pop", "custom:3" });
}

// The point is in the component's own coordinates, which is what click expects alongside that
// component.
juce::Point<int> centreOf (juce::Component& c)
{
    return c.getLocalBounds().getCentre();
}
} // namespace

TEST (KesSaveTemplateOverlay, SaveReportsTheTrimmedNameAndTheChosenGenreKey)
{
    KesSaveTemplateOverlay overlay;
    overlay.setSize (kWidth, kHeight);
    Reports reports;
    listen (overlay, reports);
    TestWindow window (overlay);
    overlay.setGenreKey ("custom:3");
    // This must follow a valid choice: the unknown key has to leave "custom:3" in place, and the
    // save below has to report it.
    overlay.setGenreKey ("unknown");
    EXPECT_EQ (overlay.genreKey(), "custom:3") << "an unknown key leaves the choice alone";
    overlay.setTemplateName ("  Night drive  ");
    overlay.setSourceLine ("From Version 1");
    overlay.open (false);
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.saveButton().isVisible());
    EXPECT_FALSE (overlay.closeButton().isVisible());

    window.click (overlay.saveButton(), centreOf (overlay.saveButton()));
    ASSERT_EQ (reports.saves.size(), 1u);
    EXPECT_EQ (reports.saves[0].first, "Night drive");
    EXPECT_EQ (reports.saves[0].second, "custom:3");
    EXPECT_TRUE (overlay.isOpen()) << "the owner answers with a result";

    overlay.showResult (false, "The template library is not open.");
    EXPECT_TRUE (overlay.isShowingResult());
    EXPECT_FALSE (overlay.wasResultOk());
    EXPECT_FALSE (overlay.saveButton().isVisible());
    EXPECT_FALSE (overlay.nameField().isVisible());
    ASSERT_TRUE (overlay.closeButton().isVisible());
    window.click (overlay.closeButton(), centreOf (overlay.closeButton()));
    EXPECT_EQ (reports.cancels, 1);
    EXPECT_FALSE (overlay.isOpen());
    // isOpen turns false at once, but the overlay stays visible while it fades, so the message
    // loop must run before visibility is checked.
    EXPECT_TRUE (pumpUntil ([&overlay]
                            { return ! overlay.isVisible(); },
                            kFadeMs));

    overlay.open (false);
    EXPECT_FALSE (overlay.isShowingResult()) << "opening again shows the form";
    EXPECT_TRUE (overlay.saveButton().isVisible());
}

TEST (KesSaveTemplateOverlay, CancelEscapeAndAClickOutsideCloseWithoutSaving)
{
    KesSaveTemplateOverlay overlay;
    overlay.setSize (kWidth, kHeight);
    Reports reports;
    listen (overlay, reports);
    TestWindow window (overlay);
    struct Case
    {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Case> cases{
        { "cancel button", [&]
          { window.click (overlay.cancelButton(), centreOf (overlay.cancelButton())); } },
        { "click outside the panel", [&]
          { window.click (overlay, { 5, 5 }); } },
        { "escape", [&]
          { EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); } },
    };
    // The cancel count adds up over the cases, so case i expects i + 1: the click outside is index
    // 1 and brings the total to 2. Each round reopens the overlay, since the previous one closed
    // it.
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        overlay.open (false);
        cases[i].act();
        EXPECT_EQ (reports.cancels, static_cast<int> (i) + 1);
        EXPECT_FALSE (overlay.isOpen());
    }
    EXPECT_TRUE (reports.saves.empty());
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "closed, it takes no keys";
}

TEST (KesSaveTemplateOverlay, ReturnInTheNameFieldSaves)
{
    KesSaveTemplateOverlay overlay;
    overlay.setSize (kWidth, kHeight);
    Reports reports;
    listen (overlay, reports);
    TestWindow window (overlay);
    overlay.open (false);
    overlay.setTemplateName ("Mine");
    EXPECT_TRUE (overlay.nameField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // The field posts its Return; it arrives with the message loop.
    EXPECT_TRUE (pumpUntil ([&reports]
                            { return ! reports.saves.empty(); },
                            kFadeMs));
    ASSERT_EQ (reports.saves.size(), 1u);
    EXPECT_EQ (reports.saves[0].first, "Mine");
    // No genre was set in this test, so the first key in the list is the default.
    EXPECT_EQ (reports.saves[0].second, "electronic");
}
