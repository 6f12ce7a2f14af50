// The import assistant's steps and paths, and the texts the assistant view derives from its state,
// as plain functions so the rules are tested without a component. Any thread; values only.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace KesAssistant
{
/** Which steps apply: 0 undecided (nothing loaded), 1 stems, 2 one finished mix. */
enum class Path
{
    undecided = 0,
    stems = 1,
    oneMix = 2
};

/** How far the current import is: 0 reading files, any other value analysing, 4 finished. */
enum class LoadStage
{
    reading = 0,
    analysing = 1,
    started = 2,
    idle = 3, // nothing read and nothing analysed yet (a first start)
    finished = 4
};

inline constexpr int kNumSteps = 5;

/** The path's steps in order; any value other than stems and one mix counts as undecided. */
[[nodiscard]] std::vector<int> stepsOfPath (Path path);
/** The first slot of the path whose step is at least the given step, else the last slot. */
[[nodiscard]] int slotOfStep (Path path, int step);
/** The step clamped to 0..4, then the first step of the path at least that, else the path's last. */
[[nodiscard]] int nearestStep (Path path, int step);
/** The path's last step: 1 undecided, 4 stems, 3 one mix. */
[[nodiscard]] int lastStepOf (Path path);

/** Whether the Next button shows on a step: hidden only on the last step of the one-mix path. */
[[nodiscard]] bool nextShown (Path path, int step);
/** "Build arrangement" on the path's last step, else "Next"; translated. */
[[nodiscard]] juce::String nextText (Path path, int step);

/** The heading of a step (step 0 by path), translated; empty outside 0..4. */
[[nodiscard]] juce::String headingOf (Path path, int step);
/** The step-bar label of a step, translated; empty outside 0..4. */
[[nodiscard]] juce::String stepLabelOf (int step);
/** The note under a step's heading, translated; step 2 takes the role note, empty outside 0..4. */
[[nodiscard]] juce::String noteOf (int step, const juce::String& roleNote);

/** The roles step's note from the number of rows, the unsure rows and the first unsure name. */
[[nodiscard]] juce::String roleNote (int rows, int unsure, const juce::String& firstUnsureName);

/** The drop verdict: empty on the undecided path or with nothing dropped. */
[[nodiscard]] juce::String verdictLine (Path path, int droppedCount);
[[nodiscard]] juce::String verdictNote (Path path, int droppedCount);
/** "Not a mix?" on the one-mix path, else "Not stems?". */
[[nodiscard]] juce::String correctionLabel (Path path);
/** A decided path and exactly one dropped item can be loaded again in the other mode. */
[[nodiscard]] bool canCorrectPath (Path path, int droppedCount);

/** "Sure within 0.50 BPM · 96 bars · downbeat is a guess"; without the first part when sureWithin is negative (not known). */
[[nodiscard]] juce::String tempoSummary (double sureWithin, int bars, bool downbeatGuessed);
/** The target stepper's text for a number of bars: "NUM bars". */
[[nodiscard]] juce::String barsText (int bars);
/** "Your stems run SOURCE bars. TARGET is the closest halving." */
[[nodiscard]] juce::String targetNote (int sourceBars, int targetBars);
/** The shortest target length. */
inline constexpr int kMinTargetBars = 16;
/** The target stepper's step in bars. */
inline constexpr int kTargetStepBars = 8;

/** The states (0 upcoming, 1 done, 2 current) of the two load dots "Read files" and "Analyse". */
struct LoadDots
{
    int readFiles = 0;
    int analyse = 0;
    bool indeterminate = false; // the progress becomes the sweep
};
[[nodiscard]] LoadDots loadDotsFor (LoadStage stage);
} // namespace KesAssistant
