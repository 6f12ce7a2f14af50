/*
 * Tests the assistant's step logic as plain functions, without a view. A path is a list of step
 * numbers, and a slot is a step's position in that list, so the two differ once a path leaves a
 * step out. Other functions derive the texts, the state of the Next button and the load dots from
 * path, step and counts. The tables fix exact wording, so a changed sentence has to be changed
 * here as well.
 */
#include "ui/assistant/KesAssistant.h"

#include <gtest/gtest.h>

namespace
{
using KesAssistant::Path;

TEST (KesAssistantSteps, EachPathHasItsSteps)
{
    EXPECT_EQ (KesAssistant::stepsOfPath (Path::undecided), (std::vector<int>{ 0, 1 }));
    // Stems leave out step 3 and the single mix leaves out step 2, so step numbers must not be
    // used as positions.
    EXPECT_EQ (KesAssistant::stepsOfPath (Path::stems), (std::vector<int>{ 0, 1, 2, 4 }));
    EXPECT_EQ (KesAssistant::stepsOfPath (Path::oneMix), (std::vector<int>{ 0, 1, 3 }));
    // A value outside the known paths gets the steps of the undecided one.
    EXPECT_EQ (KesAssistant::stepsOfPath (static_cast<Path> (7)), (std::vector<int>{ 0, 1 }));
}

TEST (KesAssistantSteps, TheNearestStepOfAPathIsTheFirstAtLeastTheTarget)
{
    struct Case
    {
        Path path;
        int asked, step, slot;
    };
    // Asked for 3, the stems path { 0, 1, 2, 4 } has no such step and takes the next one up, 4,
    // which sits in slot 3. Numbers below 0 end at the first step.
    const Case cases[] = {
        { Path::stems, 7, 4, 3 },
        { Path::stems, -3, 0, 0 },
        { Path::stems, 3, 4, 3 },
        { Path::stems, 2, 2, 2 },
        { Path::oneMix, 2, 3, 2 },
        { Path::oneMix, 4, 3, 2 }, // beyond the last step: the last one
        { Path::undecided, 3, 1, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "path " << static_cast<int> (c.path) << " step " << c.asked);
        EXPECT_EQ (KesAssistant::nearestStep (c.path, c.asked), c.step);
        // The slot is looked up for the step actually reached, not for the one asked for.
        EXPECT_EQ (KesAssistant::slotOfStep (c.path, KesAssistant::nearestStep (c.path, c.asked)), c.slot);
    }
}

TEST (KesAssistantSteps, NextReadsBuildOnTheLastStepAndHidesOnlyAtTheEndOfTheMixPath)
{
    struct Case
    {
        Path path;
        int step;
        bool shown;
        const char* text;
    };
    // The text depends on being at the last step of the path. That is why step 1 builds when
    // undecided but reads "Next" for a mix. At step 3 of the mix the text still exists although
    // the button is hidden.
    const Case cases[] = {
        { Path::undecided, 0, true, "Next" },
        { Path::undecided, 1, true, "Build arrangement" },
        { Path::stems, 2, true, "Next" },
        { Path::stems, 4, true, "Build arrangement" },
        { Path::oneMix, 1, true, "Next" },
        { Path::oneMix, 3, false, "Build arrangement" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "path " << static_cast<int> (c.path) << " step " << c.step);
        EXPECT_EQ (KesAssistant::nextShown (c.path, c.step), c.shown);
        EXPECT_EQ (KesAssistant::nextText (c.path, c.step), c.text);
    }
}

TEST (KesAssistantSteps, HeadingsAndNotes)
{
    EXPECT_EQ (KesAssistant::headingOf (Path::oneMix, 0), "Drop your track");
    EXPECT_EQ (KesAssistant::headingOf (Path::stems, 0), "Drop your loops, stems or track");
    EXPECT_EQ (KesAssistant::headingOf (Path::stems, 4), "Where should it end up?");
    // A step number past the end gives an empty heading, and a negative one below gives an empty
    // note.
    EXPECT_EQ (KesAssistant::headingOf (Path::stems, 5), "");
    EXPECT_EQ (KesAssistant::noteOf (-1, "x"), "");
    // The note of step 2 is not fixed: the caller's role note is passed through.
    EXPECT_EQ (KesAssistant::noteOf (2, "the role note"), "the role note");
    EXPECT_EQ (KesAssistant::stepLabelOf (1), "tempo and bar one");
}

TEST (KesAssistantSteps, TheRoleNoteCountsTheShakyGuesses)
{
    // The arguments are the number of tracks, the number of shaky guesses and the name to show.
    // Without tracks there is nothing to say.
    EXPECT_EQ (KesAssistant::roleNote (0, 0, {}), "");
    EXPECT_EQ (KesAssistant::roleNote (3, 0, {}), "Every role matched a known word. Change any of them you disagree with.");
    EXPECT_EQ (KesAssistant::roleNote (3, 1, "Pad"), "One guess is shaky: Pad. Fix it, leave the rest.");
    // From two guesses on the name is ignored and the count takes its place.
    EXPECT_EQ (KesAssistant::roleNote (3, 2, "Pad"), "2 guesses are shaky, marked at the left. Fix those, leave the rest.");
}

TEST (KesAssistantSteps, TheVerdictFollowsPathAndCount)
{
    struct Case
    {
        Path path;
        int count;
        const char* line;
        const char* note;
        bool correctable;
    };
    // A verdict needs both a decided path and at least one file. Correction is offered for a
    // single file, which could be either a stem or a mix. With two files the question no longer
    // arises.
    const Case cases[] = {
        { Path::undecided, 3, "", "", false },
        { Path::stems, 0, "", "", false },
        { Path::stems, 1, "One track. I'll build you an arrangement.", "Roles, sections and a proposal from your own material.", true },
        { Path::stems, 2, "2 tracks. I'll build you an arrangement.", "Roles, sections and a proposal from your own material.", false },
        { Path::oneMix, 1, "One file. I'll read its structure out.", "You correct the sections and keep them as a template.", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "path " << static_cast<int> (c.path) << " count " << c.count);
        EXPECT_EQ (KesAssistant::verdictLine (c.path, c.count), c.line);
        EXPECT_EQ (KesAssistant::verdictNote (c.path, c.count), c.note);
        EXPECT_EQ (KesAssistant::canCorrectPath (c.path, c.count), c.correctable);
    }
    EXPECT_EQ (KesAssistant::correctionLabel (Path::oneMix), "Not a mix?");
    EXPECT_EQ (KesAssistant::correctionLabel (Path::stems), "Not stems?");
}

TEST (KesAssistantSteps, TempoAndTargetSummaries)
{
    // The last argument says whether the downbeat is a guess. The uncertainty is padded to two
    // decimals, so 0.5 reads 0.50.
    EXPECT_EQ (KesAssistant::tempoSummary (0.5, 96, true), juce::String (juce::CharPointer_UTF8 ("Sure within 0.50 BPM \xc2\xb7 96 bars \xc2\xb7 downbeat is a guess")));
    // 1.255 has no exact binary form and is stored slightly lower, so two decimals give 1.25.
    EXPECT_EQ (KesAssistant::tempoSummary (1.255, 8, false), juce::String (juce::CharPointer_UTF8 ("Sure within 1.25 BPM \xc2\xb7 8 bars \xc2\xb7 downbeat on bar 1")));
    EXPECT_EQ (KesAssistant::tempoSummary (-1.0, 8, false), juce::String (juce::CharPointer_UTF8 ("8 bars \xc2\xb7 downbeat on bar 1"))); // not known: no claim
    EXPECT_EQ (KesAssistant::targetNote (40, 16), "Your stems run 40 bars. 16 is the closest halving.");
}

TEST (KesAssistantSteps, LoadStageDots)
{
    struct Case
    {
        KesAssistant::LoadStage stage;
        int read, analyse;
        bool sweep;
    };
    // Read along the stages, 0 is not begun, 2 is running and 1 is done: reading is { 2, 0 },
    // analysing { 1, 2 }, finished { 1, 1 }. The sweep stays on even when finished.
    const Case cases[] = {
        { KesAssistant::LoadStage::reading, 2, 0, false },
        { KesAssistant::LoadStage::analysing, 1, 2, true },
        { KesAssistant::LoadStage::started, 1, 2, true },
        { KesAssistant::LoadStage::finished, 1, 1, true },
        { KesAssistant::LoadStage::idle, 0, 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.stage));
        const auto dots = KesAssistant::loadDotsFor (c.stage);
        EXPECT_EQ (dots.readFiles, c.read);
        EXPECT_EQ (dots.analyse, c.analyse);
        EXPECT_EQ (dots.indeterminate, c.sweep);
    }
}
} // namespace
