// The Loopcloud import as the window runs it: the worker (parse, locate, render) and, on the message
// thread, what to do with its result. The boxes go through a small interface the window implements
// (report mode answers them itself), so the roads are testable without a window.
#pragma once

#include "services/KesLcRender.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

namespace KesLcImport
{
/** One box: a warning with a title, a message and buttons (text, value); values follow the order shown. */
struct Box
{
    juce::String title;
    juce::String message;
    std::vector<std::pair<juce::String, int>> buttons;
};

/** What the window supplies; all calls on the message thread. */
class Host
{
public:
    virtual ~Host() = default;
    /** Shows the box and later calls answer once with the chosen value (0 when closed), unless the window is gone. */
    virtual void ask (const Box& box, std::function<void (int)> answer) = 0;
    /** Loads the rendered folder through the ordinary load, as a Loopcloud load. */
    virtual void loadRendered (const juce::File& folder) = 0;
    /** Opens the loop folder chooser for the same session again. */
    virtual void chooseLoopFolder() = 0;
    /** Returns to the import assistant (a reopened session failed). */
    virtual void showAssistant() = 0;
};

/** The worker: parse, locate, render into dataFolder; done and total follow the render's progress. */
[[nodiscard]] KesLcRender::Result run (const juce::File& sessionFile, const juce::File& loopFolder, const juce::File& dataFolder,
                                       const std::atomic<bool>& cancel, std::atomic<int>& done, std::atomic<int>& total);

/** The progress title and detail while the worker runs, and the progress (-1 indeterminate). */
struct Progress
{
    juce::String title;
    juce::String detail;
    double progress = -1.0;
};
[[nodiscard]] Progress progressFor (const juce::File& sessionFile, bool reopening, int done, int total);

/** The boxes of a finished import. */
[[nodiscard]] Box missingBox (const KesLcRender::Result& result);
[[nodiscard]] Box notesBox (const KesLcRender::Result& result);
[[nodiscard]] Box otherFolderBox (const juce::File& folder);
[[nodiscard]] Box failedBox (const juce::String& error);

/** Takes a finished result down its road: asks again for a folder, shows the error (a cancel stays silent),
    asks about missing loops or notes, or loads the rendered folder. */
void finish (const KesLcRender::Result& result, bool reopening, Host& host);

/** Report mode's road, which asks nothing: logs each missing loop ("Load | Loopcloud loop missing | NAME") and loads
    the rendered folder; returns the error text (empty when loaded), the folder-to-choose-again case included. */
[[nodiscard]] juce::String finishWithoutAsking (const KesLcRender::Result& result, const std::function<void (const juce::File&)>& load);
} // namespace KesLcImport
