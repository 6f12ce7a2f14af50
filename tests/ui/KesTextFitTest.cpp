// Every text of both screens, the header and the overlays either fits its box or ends in the drawing
// helper's ellipsis, and no two texts of one layer cross, at the screen sizes and interface scales a
// producer meets, filled with long real-world names.
#include "ui/foundation/KesTextFit.h"
#include "tests/support/LongTexts.h"
#include "tests/support/TextProbe.h"
#include "ui/KesMainView.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using kestro::test::ProbedText;
using kestro::test::TextProbe;

// The window cannot be made smaller than this (in interface units, at any scale).
constexpr int kMinWidth = 900, kMinHeight = 600;

// One view of the table: sets the main view up and says which component to render (its own layer).
struct ViewCase
{
    // Goes into the trace of each failure, so it carries the step, page or card number that tells
    // similar rows apart.
    juce::String name;
    // Receives a view that already has its size and its long texts, and returns the component to
    // draw: the view itself or something the view owns. The reference is good only as long as that
    // view lives.
    std::function<juce::Component&(KesMainView&)> show;
};

// Seven cards whose texts make the shelf a little too wide, so that the cards narrow.
std::vector<KesVersionCard::Data> fullShelf()
{
    // All seven elements start default-constructed, and the loop fills every one. Index 0 is the
    // original; indexes 1 to 6 are versions.
    std::vector<KesVersionCard::Data> cards (7);
    for (std::size_t i = 0; i < cards.size(); ++i)
    {
        const auto n = static_cast<int> (i);
        cards[i].original = i == 0;
        cards[i].title = i == 0 ? juce::String ("Original") : "Version " + juce::String (n);
        cards[i].subtitle = i == 0 ? juce::String ("your tracks") : juce::String ("differs at bars 17-24 and 49-56");
        // Card 1 reads 96 + 8 = 104 bars and 3 + 1 % 3 = 4 drops; card 6 reads 144 bars and 3
        // drops. The separator is written as UTF-8 bytes, which a juce::String built from a plain
        // literal does not accept, hence fromUTF8.
        cards[i].resultLine = i == 0 ? juce::String::fromUTF8 ("96 bars \xc2\xb7 6 sections")
                                     : juce::String (96 + 8 * n) + juce::String::fromUTF8 (" bars \xc2\xb7 ") + juce::String (3 + n % 3) + " drops";
    }
    return cards;
}

// Builds 28 rows: ten assistant steps, the arrange screen, three settings pages, five single
// windows, eight tour cards and the busy box. The rows only store what to do; nothing is shown
// until the test calls show on a view.
std::vector<ViewCase> viewCases()
{
    std::vector<ViewCase> cases;
    // Path and step are captured by value, because the lambdas run long after these loops have
    // ended.
    for (const auto path : { KesAssistant::Path::stems, KesAssistant::Path::oneMix })
        for (int step = 0; step < 5; ++step)
            cases.push_back ({ juce::String (path == KesAssistant::Path::stems ? "assistant, stems" : "assistant, one mix") + ", step " + juce::String (step), [path, step] (KesMainView& v) -> juce::Component&
                               {
                                   v.assistantView().setPath (path);
                                   v.assistantView().setStep (step);
                                   v.setScreen (KesMainView::assistantScreen);
                                   // Returning the whole view instead of the assistant view puts
                                   // the texts drawn around the assistant under the same check.
                                   return v;
                               } });
    cases.push_back ({ "arrange screen", [] (KesMainView& v) -> juce::Component&
                       {
                           v.setScreen (KesMainView::arrangeScreen);
                           return v;
                       } });
    // Pages count from 0 but are named from 1, so a failure in "settings page 3" belongs to page
    // index 2.
    for (int page = 0; page < 3; ++page)
        cases.push_back ({ "settings page " + juce::String (page + 1), [page] (KesMainView& v) -> juce::Component&
                           {
                               v.settingsWindow().setCurrentPage (page);
                               v.settingsWindow().setOpen (true, false);
                               return v.settingsWindow();
                           } });
    cases.push_back ({ "template manager", [] (KesMainView& v) -> juce::Component&
                       {
                           v.templateWindow().show (false);
                           v.templateWindow().setSelectedId ("user:1", juce::dontSendNotification);
                           v.templateWindow().setNumbersShown (true);
                           return v.templateWindow();
                       } });
    cases.push_back ({ "save template", [] (KesMainView& v) -> juce::Component&
                       {
                           v.saveTemplateOverlay().open (false);
                           return v.saveTemplateOverlay();
                       } });
    cases.push_back ({ "genre editor", [] (KesMainView& v) -> juce::Component&
                       {
                           v.genreWindow().show (false);
                           return v.genreWindow();
                       } });
    cases.push_back ({ "help", [] (KesMainView& v) -> juce::Component&
                       {
                           v.helpWindow().setOpen (true, false);
                           return v.helpWindow();
                       } });
    cases.push_back ({ "about", [] (KesMainView& v) -> juce::Component&
                       {
                           v.aboutWindow().setOpen (true, false);
                           return v.aboutWindow();
                       } });
    for (int card = 0; card < 8; ++card)
        cases.push_back ({ "tour card " + juce::String (card + 1), [card] (KesMainView& v) -> juce::Component&
                           {
                               // The tour is started first and then jumps straight to the card, so
                               // no row has to step through the cards before it.
                               v.startTour ({});
                               v.tourOverlay().goToStep (card);
                               return v.tourOverlay();
                           } });
    cases.push_back ({ "busy box", [] (KesMainView& v) -> juce::Component&
                       {
                           // The message holds a whole sentence with a long track name, so that
                           // the box has to cope with more text than a short status would give it.
                           v.showBusy ("Preparing the export of Midnight Drive at the Harbour (Extended Club Mix) feat. Anja");
                           return v.busyOverlay();
                       } });
    return cases;
}

// Width and height are pixels of the screen, not interface units; the test divides them by the
// scale.
struct SizeCase
{
    int width, height;
    float scale;
};

juce::String describe (const ProbedText& t)
{
    // Gives both rectangles, so that a failure message shows on which side and by how much the ink
    // leaves its box.
    return "\"" + t.drawn.text + "\" box " + t.box.toString() + " ink " + t.inked.toString();
}
void expectEveryTextFits (const std::vector<ProbedText>& texts)
{
    // With an empty list both loops below would pass without checking anything, so a layer that
    // drew no text counts as a failure.
    EXPECT_FALSE (texts.empty());
    for (const auto& t : texts)
    {
        // An empty string means the text is fine; otherwise it holds the reason, which is added to
        // the message.
        const auto fault = TextProbe::faultOf (t);
        EXPECT_TRUE (fault.isEmpty()) << describe (t) << ": " << fault;
    }
    // ADD_FAILURE does not end the test, so one run reports every crossing pair instead of
    // stopping at the first.
    for (const auto& [a, b] : TextProbe::overlaps (texts))
        ADD_FAILURE() << describe (a) << " crosses " << describe (b);
}
} // namespace

TEST (KesTextFit, NoTextIsCutOrCrossesAnotherOnAnyScreenOrOverlay)
{
    // Three screen sizes, each at three scales. With the 28 views this makes 252 renders, so a row
    // added to either list multiplies the work.
    const std::vector<SizeCase> sizes{ { 1024, 700, 0.75f }, { 1024, 700, 1.0f }, { 1024, 700, 1.5f }, { 1440, 900, 0.75f }, { 1440, 900, 1.0f }, { 1440, 900, 1.5f }, { 2560, 1440, 0.75f }, { 2560, 1440, 1.0f }, { 2560, 1440, 1.5f } };
    TextProbe probe;
    for (const auto& size : sizes)
    {
        // A screen of this many pixels at this scale gives the window this many units, never below its limits.
        const int width = std::max (kMinWidth, juce::roundToInt (static_cast<float> (size.width) / size.scale));
        // 1024 x 700 at scale 1.5 comes to 683 x 467 units and is raised to 900 x 600; at 0.75 it
        // comes to 1365 x 933 and stays.
        const int height = std::max (kMinHeight, juce::roundToInt (static_cast<float> (size.height) / size.scale));
        for (const auto& view : viewCases())
        {
            SCOPED_TRACE (view.name + " at " + juce::String (size.width) + " x " + juce::String (size.height) + ", scale " + juce::String (size.scale)
                          + " (" + juce::String (width) + " x " + juce::String (height) + " units)");
            // A new view for every row keeps an overlay opened or a page chosen by one row out of
            // the next.
            KesMainView main;
            main.setSize (width, height);
            kestro::test::fillWithLongTexts (main);
            // The layer belongs to main, so it has to be rendered before main goes out of scope at
            // the end of this pass.
            auto& layer = view.show (main);
            expectEveryTextFits (probe.render (layer, size.scale));
        }
    }
}

TEST (KesTextFit, ANarrowedShelfEndsItsCardTextsInTheEllipsis)
{
    // At the default window size seven cards are a little too wide for the shelf, so they narrow.
    TextProbe probe;
    for (const float scale : { 0.75f, 1.0f })
    {
        SCOPED_TRACE (scale);
        KesMainView main;
        // Gives 1920 x 1200 units at 0.75 and 1440 x 900 at 1.0. Both lie above the window's
        // minimum, so no limit is applied here.
        main.setSize (juce::roundToInt (1440.0f / scale), juce::roundToInt (900.0f / scale));
        kestro::test::fillWithLongTexts (main);
        // Comes after the general fill, so that these seven cards are the versions the shelf ends
        // up showing.
        main.arrangeView().setVersions (fullShelf());
        main.setScreen (KesMainView::arrangeScreen);
        expectEveryTextFits (probe.render (main, scale));
    }
}
