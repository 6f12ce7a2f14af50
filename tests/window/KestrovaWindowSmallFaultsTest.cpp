// Small faults a producer meets on the real window, one case each, read from what the views show:
// the shelf's tile at the default size, the shelf after a delete, texts after a language switch, the
// grid step with nothing loaded, the progress card, finding ranges and the save dialog's folder.
#include "tests/window/ChromeWindowFixture.h"
#include "tests/window/LoadedWindow.h"
#include "tests/window/WindowPress.h"

#include "ui/foundation/KesEdgeArrow.h"

namespace
{
using kestro::test::LoadedWindow;
using kestro::test::pumpMessages;
using kestro::test::pumpUntil;

/** One fault: what the user does, what the view then shows, and what it should show. */
struct FaultCase
{
    const char* name;
    std::function<void()> act;
    std::function<juce::String()> shown;
    juce::String expected;
};

/** Runs the cases in order, each on the state the previous ones left; a fatal failure ends the run. */
void runCases (const std::vector<FaultCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.act();
        if (testing::Test::HasFatalFailure())
            return;
        EXPECT_EQ (c.shown(), c.expected);
    }
}

// Boxes that answer the export menu with the plain-text plan and every save dialog with a file in the
// folder the test names, and remember where each dialog started.
struct SavingBoxes : KesWindowBoxes
{
    std::vector<juce::File> dialogStarts;
    juce::File saveInto;

    void warning (const juce::String&, const juce::String&) override {}
    void information (const juce::String&, const juce::String&) override {}
    void menu (const std::vector<KesAppPresentation::ExportMenuItem>&, juce::Component*, ChoiceAnswer answer) override { answer (kPlanAsText); }
    void chooseSave (const juce::String&, const juce::File& start, const juce::String&, FileAnswer answer) override
    {
        dialogStarts.push_back (start);
        answer (saveInto.getChildFile (start.getFileName()));
    }
    static constexpr int kPlanAsText = 2;
};

class FaultsWindow : public LoadedWindow
{
protected:
    [[nodiscard]] int songBars() const override { return 120; }
    [[nodiscard]] int songStems() const override { return 8; }

    KesArrangeView& arrange() const { return window->getMainView()->arrangeView(); }
    KesVersionBar& shelf() const { return arrange().versionBar; }

    /** A press and release of the main mouse button at a point of a component, the pointer moved there first. */
    static void clickAt (juce::Component& target, juce::Point<int> local)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        source.setScreenPosition (target.localPointToGlobal (local).toFloat());
        const auto at = local.toFloat();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent move (source, at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, at, now, 0, false);
        target.mouseEnter (move);
        target.mouseMove (move);
        const juce::MouseEvent down (source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, at, now, 1, false);
        target.mouseDown (down);
        const juce::MouseEvent up (source, at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, at, now, 1, false);
        target.mouseUp (up);
    }

    /** Whether the tile's Similar and Wild halves both lie whole in the shelf's view, clear of an edge arrow. */
    [[nodiscard]] juce::String tileCut() const
    {
        auto& tile = shelf().getTile();
        const auto view = tile.getParentComponent()->getParentComponent()->getScreenBounds();
        auto clear = view;
        for (auto* child : shelf().getChildren())
            if (auto* arrow = dynamic_cast<KesEdgeArrow*> (child); arrow != nullptr && arrow->isVisible())
                clear = arrow->getScreenBounds().getX() > view.getCentreX() ? clear.withRight (arrow->getScreenX()) : clear.withLeft (arrow->getScreenBounds().getRight());
        const auto halves = tile.getScreenBounds().withTrimmedRight (KesMoreVersionsTile::kCaretWidth);
        return clear.contains (halves) ? juce::String() : "halves " + halves.toString() + " clear " + clear.toString();
    }
};
} // namespace

// The faults met on a loaded song at the default window size, one case each, read from the views.
TEST_F (FaultsWindow, SmallFaultsOnALoadedSong)
{
    auto& main = *window->getMainView();
    main.setScreen (0);
    pumpMessages (100);
    auto boxes = std::make_unique<SavingBoxes>();
    auto* saving = boxes.get();
    window->setBoxes (std::move (boxes));
    auto& tile = shelf().getTile();
    const auto wildPoint = juce::Point<int> (KesMoreVersionsTile::kSimilarWidth + 40, tile.getHeight() / 2);

    const std::vector<FaultCase> cases{
        { "after the load the progress card says it is done", [] {}, [&]
          { return main.assistantView().getProgressStatus(); },
          "done" },
        { "1440 x 900 after rolls: Similar and Wild whole", [&]
          {
              ASSERT_EQ (main.getWidth(), 1440);
              for (int roll = 0; roll < 2; ++roll)
                  clickAt (tile, wildPoint);
              arrange().onVersionChosen (0);
              arrange().revealVersionCard (0); },
          [&]
          { return tileCut(); },
          "" },
        { "a delete's notice answers no half of the tile", [&]
          {
              ASSERT_GE (shelf().getCardCount(), 4);
              auto& card = *shelf().getCard (2);
              const int cards = shelf().getCardCount();
              clickAt (card, { card.getWidth() - 11, 11 }); // the delete cross
              ASSERT_TRUE (pumpUntil ([&]
                                      { return shelf().getCardCount() == cards - 1; },
                                      3000)); },
          [&]
          { return tile.getNotice() + (tile.getNoticePart() == KesMoreVersionsTile::menuPart ? " across the tile" : " under a half"); },
          "Version deleted across the tile" },
        { "after a delete the next card's cross is not under the pointer", [&]
          {
              auto& next = *shelf().getCard (2);
              const auto pointer = next.getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition()).roundToInt();
              const int cards = shelf().getCardCount();
              clickAt (next, pointer);
              pumpMessages (300);
              EXPECT_EQ (shelf().getCardCount(), cards) << "a second click at the same place deleted the next card"; },
          [&]
          { return juce::String (shelf().getCard (2)->isCrossShown() ? "cross shown" : ""); },
          "" },
        { "a one-bar finding names its bar", [&]
          {
              KesArrangeView::Finding finding;
              finding.title = "gap";
              finding.headline = "The vocal drops out for a bar";
              finding.firstBar = 65;
              finding.endBar = 66;
              arrange().setFindings ({ finding }); },
          [&]
          { return arrange().findingBar.getList().rowComponent (0)->getBars(); },
          "bar 65" },
        { "the second song's save dialog does not start in the first song's folder", [&]
          {
              saving->saveInto = folder.file ("first exports");
              ASSERT_TRUE (saving->saveInto.createDirectory());
              kestro::test::pressOnWindow (arrange().transport.exportButton);
              ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("second song"), 64, 4));
              const int loads = log.linesStartingWith (0, "Screens | arrange filled").size();
              main.onFilesDropped ({ folder.file ("second song").getFullPathName() });
              ASSERT_TRUE (pumpUntil ([&]
                                      { return ! window->isLoading() && log.linesStartingWith (0, "Screens | arrange filled").size() > loads; },
                                      kLoadTimeoutMs));
              main.setScreen (0);
              pumpMessages (50);
              kestro::test::pressOnWindow (arrange().transport.exportButton);
              ASSERT_EQ (saving->dialogStarts.size(), 2u);
              EXPECT_EQ (saving->dialogStarts[0].getParentDirectory(), KesAppPresentation::exportStartFolder ({})) << "a first export"; },
          [&]
          {
              const auto start = saving->dialogStarts.back().getParentDirectory();
              return start == KesAppPresentation::exportStartFolder ({}) ? juce::String ("where a first export starts") : start.getFullPathName();
          },
          "where a first export starts" },
    };
    runCases (cases);
}

namespace
{
using kestro::test::ChromeWindow;

/** Every button and label text under a component, visible or not. */
void collectTexts (juce::Component& component, juce::StringArray& texts)
{
    if (auto* button = dynamic_cast<juce::Button*> (&component))
        texts.add (button->getButtonText());
    if (auto* label = dynamic_cast<juce::Label*> (&component))
        texts.add (label->getText());
    for (auto* child : component.getChildren())
        collectTexts (*child, texts);
}
} // namespace

// The faults met with nothing loaded: the window as a new user first sees it.
TEST_F (ChromeWindow, SmallFaultsWithNothingLoaded)
{
    auto& assistant = main().assistantView();
    const auto germanLeft = [this]
    {
        // Every German table text that differs from its English key, found on a button or label.
        const auto german = KesLocalisation::mappingsFrom (KesLocalisation::translationFor ("de"));
        juce::StringArray texts;
        collectTexts (main(), texts);
        juce::StringArray left;
        const auto& pairs = german->getMappings();
        for (int i = 0; i < pairs.size(); ++i)
            if (pairs.getAllValues()[i] != pairs.getAllKeys()[i] && texts.contains (pairs.getAllValues()[i]))
                left.add (pairs.getAllValues()[i]);
        return left.joinIntoString (", ");
    };
    const auto headingsOfAllPages = [this]
    {
        juce::StringArray headings;
        for (int page = 0; page < overlay().getNumPages(); ++page)
        {
            overlay().setCurrentPage (page);
            headings.addArray (overlay().getBody().shownHeadings());
        }
        return headings;
    };
    const auto descriptionOf = [this] (const juce::String& key)
    {
        const auto place = kestro::test::findRow (overlay(), key);
        return overlay().getRow (place.page, place.group, place.row).description;
    };
    const auto loadDots = [&assistant]
    {
        auto& dots = assistant.loadDots();
        return juce::String (dots.getStepState (0)) + " " + juce::String (dots.getStepState (1));
    };

    const std::vector<FaultCase> cases{
        { "first start: the progress card claims no work done or running", [] {}, loadDots, "0 0" },
        { "grid step with nothing loaded: no measured tempo", [&]
          { assistant.setStep (1); },
          [&]
          { return juce::String (assistant.getTempoField().isVisible() ? "tempo field " : "") + assistant.getGridCheck().tempoLine(); },
          "" },
        { "grid step with nothing loaded: Build leads back to the drop zone", [&]
          {
              assistant.setStep (1);
              kestro::test::pressOnWindow (assistant.nextButton()); },
          [&]
          { return juce::String (assistant.getStep()); },
          "0" },
        { "the tour's restart row counts the tour's steps", [] {}, [&]
          { return descriptionOf ("Show tour again").upToFirstOccurrenceOf (":", false, false); },
          "The eight-step introduction from the first start" },
        { "the language row says what a language choice does", [] {}, [&]
          { return descriptionOf ("Interface language"); },
          "Every text of the interface is shown in the chosen language." },
        { "German headings keep their letters in upper case", [&]
          {
              change ("Interface language", 2);
              pumpMessages (50); },
          [&]
          { return headingsOfAllPages().contains (juce::String::fromUTF8 ("TASTENK\xc3\x9cRZEL")) ? juce::String ("ok") : headingsOfAllPages().joinIntoString (" | "); },
          "ok" },
        { "back to English after German: no German text stays", [&]
          {
              // Walked through the assistant in German, then back.
              for (int step = 1; step <= 4; ++step)
                  assistant.setStep (step);
              juce::StringArray texts;
              collectTexts (main(), texts);
              EXPECT_TRUE (texts.contains ("Arrangement bauen")) << texts.joinIntoString (" | ");
              change ("Interface language", 1);
              pumpMessages (50);
          },
          germanLeft, "" },
    };
    overlay().setOpen (true, false);
    runCases (cases);
}
