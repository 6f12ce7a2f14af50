/*
 * Follows a Loopcloud import from its render result to what the user sees. finish picks a box from
 * the result, asks the host, and turns the answer into loading the folder, choosing another one,
 * showing the assistant or nothing. finishWithoutAsking uses log lines and a returned error in
 * place of boxes. FakeHost stands in for the window, so no box is really opened.
 */
#include "services/KesLcImport.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
/** Records what the import asks of the window and answers each box with the next scripted value. */
struct FakeHost : KesLcImport::Host
{
    std::vector<int> answers;
    std::vector<KesLcImport::Box> boxes;
    juce::StringArray calls;

    void ask (const KesLcImport::Box& box, std::function<void (int)> answer) override
    {
        boxes.push_back (box);
        // Once the script runs out the answer is 0, the value of the Cancel button in the
        // missing-loops box.
        const int value = answers.empty() ? 0 : answers.front();
        if (! answers.empty())
            answers.erase (answers.begin());
        // Answers before ask returns, so finish has run its whole course when it comes back and
        // the tests can check calls at once.
        answer (value);
    }
    void loadRendered (const juce::File& folder) override { calls.add ("load " + folder.getFileName()); }
    void chooseLoopFolder() override { calls.add ("choose"); }
    void showAssistant() override { calls.add ("assistant"); }
};

// A successful result for the tests to vary. The folder is a mere name here, and loopCount differs
// from the 10 loops in the summary, so a text shows which of the two it used.
KesLcRender::Result rendered()
{
    KesLcRender::Result r;
    r.folder = juce::File ("/tmp/x/Song 120.0bpm-ABCDEF12");
    r.summary = "Song | 2 tracks | 10 loops | 120.0 BPM | C | 8 bars";
    r.loopCount = 7;
    return r;
}

TEST (KesLcImport, MissingLoopsBoxListsThemAndOffersTheLocatedCount)
{
    auto r = rendered();
    r.missing = { "A", "B", "C" };
    r.notes = { "note" };
    const auto box = KesLcImport::missingBox (r);
    EXPECT_EQ (box.title, "Some Loopcloud sounds are missing");
    const auto dot = juce::String::fromUTF8 ("\xe2\x80\xa2");
    EXPECT_EQ (box.message, "3 of the session loops were not found:\n" + dot + " A\n" + dot + " B\n" + dot + " C\n\n" + r.summary + "\n" + dot + " note");
    ASSERT_EQ (box.buttons.size(), 3u);
    // Each button pairs its label with the number handed to answer; the table in the next test
    // scripts the same numbers.
    EXPECT_EQ (box.buttons[0], std::make_pair (juce::String ("Choose loop folder"), 2));
    EXPECT_EQ (box.buttons[1], std::make_pair (juce::String ("Continue with 7 loops"), 1));
    EXPECT_EQ (box.buttons[2], std::make_pair (juce::String ("Cancel"), 0));
    EXPECT_EQ (KesLcImport::otherFolderBox (juce::File ("/loops")).message, "None of the session's loops are in this folder:\n/loops");
}

TEST (KesLcImport, EachResultAndAnswerTakesItsRoad)
{
    struct Case
    {
        const char* what;
        // Changes a fresh successful result, so an empty function leaves a clean import.
        std::function<void (KesLcRender::Result&)> shape;
        // Matters in the table for a cancelled import: when reopening, the assistant comes back,
        // otherwise nothing happens.
        bool reopening;
        // The same number means different things by box: 1 loads after missing loops, chooses a
        // folder when none were found there, and does nothing after a plain failure. Closing the
        // notes with 0 still loads.
        std::vector<int> answers;
        const char* boxTitle; // "" for no box
        juce::StringArray calls;
    };
    // An empty folder marks a result that cannot be loaded. A cancelled import then passes without
    // a box, chooseAgain offers another folder, and a plain failure is just shown.
    const std::vector<Case> cases = {
        { "clean", [] (auto&) {}, false, {}, "", { "load Song 120.0bpm-ABCDEF12" } },
        { "missing, continue", [] (auto& r)
          { r.missing = { "A" }; },
          false,
          { 1 },
          "Some Loopcloud sounds are missing",
          { "load Song 120.0bpm-ABCDEF12" } },
        { "missing, choose", [] (auto& r)
          { r.missing = { "A" }; },
          false,
          { 2 },
          "Some Loopcloud sounds are missing",
          { "choose" } },
        { "missing, cancel", [] (auto& r)
          { r.missing = { "A" }; },
          false,
          { 0 },
          "Some Loopcloud sounds are missing",
          {} },
        { "notes, closed", [] (auto& r)
          { r.notes = { "n" }; },
          false,
          { 0 },
          "Loopcloud rendering notes",
          { "load Song 120.0bpm-ABCDEF12" } },
        { "cancelled", [] (auto& r)
          { r.folder = juce::File(); r.error = "Import cancelled."; },
          false,
          {},
          "",
          {} },
        { "cancelled reopening", [] (auto& r)
          { r.folder = juce::File(); r.error = "Import cancelled."; },
          true,
          {},
          "",
          { "assistant" } },
        { "failed", [] (auto& r)
          { r.folder = juce::File(); r.error = "No Loopcloud sounds could be rendered."; },
          false,
          { 1 },
          "Loopcloud import failed",
          {} },
        { "elsewhere, choose", [] (auto& r)
          { r.folder = juce::File(); r.chooseAgain = juce::File ("/loops"); r.error = "No session loops were found in the selected folder."; },
          false,
          { 1 },
          "No Loopcloud sounds found",
          { "choose" } },
        { "elsewhere, cancel", [] (auto& r)
          { r.folder = juce::File(); r.chooseAgain = juce::File ("/loops"); r.error = "x"; },
          false,
          { 0 },
          "No Loopcloud sounds found",
          {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto r = rendered();
        c.shape (r);
        FakeHost host;
        host.answers = c.answers;
        KesLcImport::finish (r, c.reopening, host);
        // Expects exactly one box or none, so a second question asked after the answer would fail
        // here.
        EXPECT_EQ (host.boxes.size(), juce::String (c.boxTitle).isEmpty() ? 0u : 1u);
        if (! host.boxes.empty())
        {
            EXPECT_EQ (host.boxes.front().title, c.boxTitle);
        }
        EXPECT_EQ (host.calls, c.calls);
    }
}

TEST (KesLcImport, ReportModeLogsMissingLoopsLoadsAndOtherwiseGivesTheError)
{
    auto r = rendered();
    r.missing = { "A", "B" };
    juce::StringArray loaded;
    const auto load = [&loaded] (const juce::File& f)
    { loaded.add (f.getFileName()); };
    kestro::test::CapturingLogger log;
    EXPECT_EQ (KesLcImport::finishWithoutAsking (r, load), "");
    EXPECT_EQ (loaded, juce::StringArray ({ "Song 120.0bpm-ABCDEF12" }));
    EXPECT_TRUE (log.lines().contains ("Load | Loopcloud loop missing | A"));
    EXPECT_TRUE (log.lines().contains ("Load | Loopcloud loop missing | B"));

    // The missing names stay in r. With no folder the error is returned and load is not called
    // again, which the count of 1 below confirms.
    r.folder = juce::File();
    r.error = "No Loopcloud sounds could be rendered.";
    EXPECT_EQ (KesLcImport::finishWithoutAsking (r, load), "No Loopcloud sounds could be rendered.");
    EXPECT_EQ (loaded.size(), 1);
}

TEST (KesLcImport, ProgressTexts)
{
    const juce::File session ("/s/Night.lcsession");
    const auto start = KesLcImport::progressFor (session, false, 0, 0);
    EXPECT_EQ (start.title, "Rendering Loopcloud tracks");
    EXPECT_EQ (start.detail, "Preparing audio");
    // With a total of 0 there is no fraction to work out; a JUCE progress bar shows -1 as activity
    // without a known end.
    EXPECT_EQ (start.progress, -1.0);
    const auto half = KesLcImport::progressFor (session, true, 2, 4);
    EXPECT_EQ (half.title, "Night.lcsession is being reopened");
    EXPECT_EQ (half.detail, "2 / 4");
    EXPECT_DOUBLE_EQ (half.progress, 0.5);
}

TEST (KesLcImport, TheWorkerReportsAParseError)
{
    kestro::test::TempFolder temp;
    // Atomics cannot be copied, so run takes references and these must live until it returns.
    std::atomic<bool> cancel{ false };
    std::atomic<int> done{ 0 }, total{ 0 };
    const auto r = KesLcImport::run (temp.file ("none.lcsession"), temp.folder(), temp.folder(), cancel, done, total);
    EXPECT_EQ (r.error, "Choose a .lcsession file.");
    EXPECT_EQ (r.folder, juce::File());
}
} // namespace
