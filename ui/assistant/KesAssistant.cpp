/*
 * Maps a path and a step number to the steps to visit and the texts to show, without keeping any
 * state. The lists in stepsOfPath are the base: slotOfStep, nearestStep and lastStepOf read them,
 * and the Next button's rules build on lastStepOf. A step is a fixed number from 0 to 4, while a
 * slot is a position in one path's list, so the two can differ. Texts are translated first and
 * then filled in by replacing upper-case placeholders, which a translation must therefore keep.
 */
#include "ui/assistant/KesAssistant.h"

#include "core/Numbers.h"

#include <algorithm>

namespace KesAssistant
{
// Each list must be ascending and not empty: slotOfStep takes the first match, and lastStepOf
// calls back() unchecked.
std::vector<int> stepsOfPath (Path path)
{
    switch (path)
    {
        case Path::stems:
            return { 0, 1, 2, 4 };
        case Path::oneMix:
            return { 0, 1, 3 };
        case Path::undecided:
        default:
            return { 0, 1 };
    }
}

int slotOfStep (Path path, int step)
{
    // One mix has steps 0, 1, 3: step 2 lands in slot 2, which is step 3, and step 4 finds no
    // match and also gets slot 2.
    const auto steps = stepsOfPath (path);
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i] >= step)
            return static_cast<int> (i);
    return static_cast<int> (steps.size()) - 1;
}

// Carries a step over when the path changes: step 2 becomes 3 on the one-mix path and 1 on the
// undecided one.
int nearestStep (Path path, int step)
{
    const auto steps = stepsOfPath (path);
    return steps[static_cast<size_t> (slotOfStep (path, std::clamp (step, 0, kNumSteps - 1)))];
}

int lastStepOf (Path path)
{
    return stepsOfPath (path).back();
}

bool nextShown (Path path, int step)
{
    return ! (path == Path::oneMix && step == lastStepOf (path));
}

juce::String nextText (Path path, int step)
{
    return step == lastStepOf (path) ? TRANS ("Build arrangement") : TRANS ("Next");
}

juce::String headingOf (Path path, int step)
{
    switch (step)
    {
        case 0:
            return path == Path::oneMix ? TRANS ("Drop your track") : TRANS ("Drop your loops, stems or track");
        case 1:
            return TRANS ("Does the grid fit?");
        case 2:
            return TRANS ("Check the roles");
        case 3:
            return TRANS ("Where are the sections?");
        case 4:
            return TRANS ("Where should it end up?");
        default:
            return {};
    }
}

juce::String stepLabelOf (int step)
{
    switch (step)
    {
        case 0:
            return TRANS ("WAV, FLAC, AIFF or MP3");
        case 1:
            return TRANS ("tempo and bar one");
        case 2:
            return TRANS ("role, waveform, how sure");
        case 3:
            return TRANS ("play, drag, split, merge, name");
        case 4:
            return TRANS ("genre, template and length");
        default:
            return {};
    }
}

juce::String noteOf (int step, const juce::String& roleNoteText)
{
    switch (step)
    {
        case 0:
            return TRANS ("WAV, FLAC, AIFF or MP3. Tempo and bar grid are measured while they load.");
        case 1:
            return TRANS ("Press Listen. The metronome tick should land on the tall turquoise bars. If it does not, try beat 2, 3 or 4.");
        case 2:
            // Depends on the loaded rows, so the caller passes it in; roleNote builds such a text.
            return roleNoteText;
        case 3:
            return TRANS ("Click to jump there, then Play. Drag a boundary to move it. Double-click to split, a boundary to merge. Right-click to rename.");
        case 4:
            return TRANS ("One template, one length. Everything else can wait until you see the result.");
        default:
            return {};
    }
}

juce::String roleNote (int rows, int unsure, const juce::String& firstUnsureName)
{
    if (rows <= 0)
        return {};
    if (unsure <= 0)
        return TRANS ("Every role matched a known word. Change any of them you disagree with.");
    // A name is given for a single unsure row; from two on just the number appears, as in "3
    // guesses are shaky".
    if (unsure == 1)
        return TRANS ("One guess is shaky: NAME. Fix it, leave the rest.").replace ("NAME", firstUnsureName);
    return TRANS ("NUM guesses are shaky, marked at the left. Fix those, leave the rest.").replace ("NUM", juce::String (unsure));
}

juce::String verdictLine (Path path, int droppedCount)
{
    if (path == Path::undecided || droppedCount <= 0)
        return {};
    // Comes before the count is looked at, so one mix always reads "One file".
    if (path == Path::oneMix)
        return TRANS ("One file. I'll read its structure out.");
    if (droppedCount == 1)
        return TRANS ("One track. I'll build you an arrangement.");
    return TRANS ("NUM tracks. I'll build you an arrangement.").replace ("NUM", juce::String (droppedCount));
}

juce::String verdictNote (Path path, int droppedCount)
{
    // The same guard as in verdictLine, so the verdict and its note are empty together.
    if (path == Path::undecided || droppedCount <= 0)
        return {};
    return path == Path::oneMix ? TRANS ("You correct the sections and keep them as a template.")
                                : TRANS ("Roles, sections and a proposal from your own material.");
}

juce::String correctionLabel (Path path)
{
    return path == Path::oneMix ? TRANS ("Not a mix?") : TRANS ("Not stems?");
}

bool canCorrectPath (Path path, int droppedCount)
{
    return path != Path::undecided && droppedCount == 1;
}

juce::String tempoSummary (double sureWithin, int bars, bool downbeatGuessed)
{
    // Wrapped as UTF-8 because juce::String expects plain ASCII from an ordinary char literal.
    const juce::String separator = juce::String (" ") + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + " ";
    // A tempo the analysis is not sure of claims no certainty.
    const auto sure = sureWithin >= 0.0 ? TRANS ("Sure within NUM BPM").replace ("NUM", juce::String (kestro::fixedDecimals (sureWithin, 2))) + separator
                                        : juce::String();
    // The first part brings its own separator, so without it the line starts cleanly at "96 bars".
    // A value of 0 still counts as known and reads 0.00.
    return sure + barsText (bars) + separator + (downbeatGuessed ? TRANS ("downbeat is a guess") : TRANS ("downbeat on bar 1"));
}

juce::String barsText (int bars)
{
    return TRANS ("NUM bars").replace ("NUM", juce::String (bars));
}

juce::String targetNote (int sourceBars, int targetBars)
{
    // Only words the sentence; the caller works out both bar counts.
    return TRANS ("Your stems run SOURCE bars. TARGET is the closest halving.")
        .replace ("SOURCE", juce::String (sourceBars))
        .replace ("TARGET", juce::String (targetBars));
}

LoadDots loadDotsFor (LoadStage stage)
{
    if (stage == LoadStage::reading)
        return { 2, 0, false };
    if (stage == LoadStage::finished)
        return { 1, 1, true };
    if (stage == LoadStage::idle)
        return { 0, 0, false };
    // Reached by analysing, started and any value the enum does not name: reading is done and
    // analysis is current.
    return { 1, 2, true };
}
} // namespace KesAssistant
