/*
 * Copies a version's render input and renders the copy on a worker thread while the message thread
 * shows progress. The worker raises atomic step counts that a timer on the message thread reads,
 * and a watcher thread passes stop requests on as the renderer's cancel flag. The outcome is left
 * in plain fields, which are read in the finishing step once the worker's run has returned.
 */
#include "window/KesWindowAudioExport.h"

#include "pipeline/KesWriteTarget.h"
#include "ui/foundation/KesAppPresentation.h"
#include "window/KestrovaWindow.h"

#include <thread>

namespace
{
constexpr int kProgressHz = 20;
constexpr int kWatchMs = 10;

// Raises value to at least candidate; progress never goes backwards.
void raiseTo (std::atomic<int>& value, int candidate)
{
    // A failed exchange reloads seen, so the loop ends as soon as the stored value is large
    // enough: with 7 held, a late 6 changes nothing.
    int seen = value.load();
    while (seen < candidate && ! value.compare_exchange_weak (seen, candidate))
    {
    }
}

class AudioExportTask : public KesWindowTask, private juce::Timer
{
public:
    AudioExportTask (juce::WeakReference<KestrovaWindow> w, std::shared_ptr<const KesWindowAudioExport::Snapshot> s,
                     const juce::File& t, bool z)
        : window (std::move (w))
        , snapshot (std::move (s))
        , target (t)
        , temporary (t)
        , zip (z)
    {
    }

    void started (Progress& shown) override
    {
        // Kept for the timer, which must not fire once the progress object is gone; finished
        // therefore stops the timer first.
        progressShown = &shown;
        shown.setStatus (TRANS ("Preparing audio export..."));
        startTimerHz (kProgressHz);
    }

    void run (Progress& shown) override
    {
        // The render writes a temporary sibling of the target; the target itself is checked here.
        if (const auto refusal = KesAudioRender::targetRefusal (snapshot->input(), target); refusal.isNotEmpty())
        {
            // Returns before the watcher exists, so this path has no thread to join.
            report.message = refusal;
            return;
        }
        done.store (false);
        // The renderer polls the cancel flag; this watcher turns the window's stop request into it.
        std::thread watcher (
            [this, &shown]
            {
                while (! done.load (std::memory_order_acquire))
                {
                    if (shown.stopRequested())
                        cancel->store (true);
                    std::this_thread::sleep_for (std::chrono::milliseconds (kWatchMs));
                }
            });
        const auto progress = [this] (int d, int t, const juce::String&)
        {
            raiseTo (progressDone, d);
            raiseTo (progressTotal, t);
        };
        // The input holds bare pointers into snapshot, which this task's shared pointer keeps
        // alive for the whole render.
        const auto input = snapshot->input();
        report = zip ? KesAudioRender::writeTrackZip (input, temporary.getFile(), cancel, progress)
                     : KesAudioRender::writeFullMix (input, temporary.getFile(), cancel, progress);
        // The watcher looks only every 10 ms, so a stop pressed just before the renderer returned
        // may not have reached the flag yet. Asking once more here keeps such an export from
        // replacing the target.
        if (shown.stopRequested())
            cancel->store (true);
        // The renderer was given the temporary path, so its messages may name that one; the user
        // should read the path they chose.
        report.message = report.message.replace (temporary.getFile().getFullPathName(), target.getFullPathName());
        if (report.ok && ! cancel->load())
        {
            // Until this call the task has written only to the temporary file, so a cancelled or
            // failed render does not touch an existing target.
            replaced = temporary.overwriteTargetFileWithTemporary();
            if (! replaced)
            {
                report.ok = false;
                report.message = KesWriteTarget::explained ("Could not replace " + target.getFullPathName(), target, 0);
            }
        }
        // Must come before the join, which would otherwise never return. The join must come before
        // run returns, since the watcher uses this task and shown.
        done.store (true, std::memory_order_release);
        watcher.join();
    }

    void finished (bool cancelPressed) override
    {
        stopTimer();
        juce::String title;
        bool warning = false;
        // Once the target is replaced, a late Cancel no longer counts and success is reported.
        // Otherwise one sign is enough: the button, the flag or the renderer's own message.
        const bool cancelled = ! replaced && (cancelPressed || cancel->load() || report.message == "Cancelled.");
        if (cancelled)
        {
            temporary.deleteTemporaryFile();
            report.ok = false;
            report.message = "Cancelled. No partial file was left behind.";
            juce::Logger::writeToLog ("Export | cancelled | " + target.getFullPathName());
            title = TRANS ("Audio export cancelled");
        }
        else if (report.ok)
        {
            juce::Logger::writeToLog ("Export | completed | tracks " + juce::String (report.exportedTracks) + " | missing "
                                      + juce::String (report.missingTracks.size()) + " | peak " + juce::String (report.peak, 3)
                                      + " | zip entries " + juce::String (report.zipEntries));
            title = TRANS ("Rendered audio written");
        }
        else
        {
            juce::Logger::writeToLog ("Export | failed | " + report.message.replace ("\n", " ")); // one line a record
            title = TRANS ("Could not render the audio");
            warning = true;
        }
        // The window may have gone meanwhile; the log line is already written and only the box is
        // dropped.
        if (window == nullptr)
            return;
        const auto text = KesAppPresentation::audioExportReport (target, report);
        if (warning)
            window->windowBoxes().warning (title, text);
        else
            window->windowBoxes().information (title, text);
    }

private:
    void timerCallback() override
    {
        const int total = progressTotal.load();
        // The total stays 0 until the first report from the renderer, and dividing by it must wait
        // until then.
        if (total < 1 || progressShown == nullptr)
            return;
        const int d = progressDone.load();
        // The two counts are read one after the other and may come from different reports, hence
        // the clamp. Step 3 of 12 shows 0.25.
        progressShown->setProgress (juce::jlimit (0.0, 1.0, static_cast<double> (d) / total));
        progressShown->setStatus (d < total ? "Exporting audio, step " + juce::String (d) + " of " + juce::String (total) + "..."
                                            : juce::String ("Finishing audio export..."));
    }

    juce::WeakReference<KestrovaWindow> window;
    std::shared_ptr<const KesWindowAudioExport::Snapshot> snapshot;
    juce::File target;
    juce::TemporaryFile temporary;
    bool zip;
    KesAudioRender::CancelFlag cancel = std::make_shared<std::atomic<bool>> (false);
    std::atomic<bool> done{ false };
    bool replaced = false;
    KesAudioRender::Report report;
    std::atomic<int> progressDone{ 0 }, progressTotal{ 0 };
    Progress* progressShown = nullptr;
};
} // namespace

KesAudioRender::Input KesWindowAudioExport::Snapshot::input() const
{
    return { &tracks, &sources, &analysis, proposal.has_value() ? &*proposal : nullptr, &gestures, &swellClips };
}

std::shared_ptr<const KesWindowAudioExport::Snapshot> KesWindowAudioExport::snapshot (const KesAudioRender::Input& input)
{
    // Parts that are null in the input stay at their empty defaults. Since input() hands out the
    // addresses of these copies, the renderer then sees empty data instead of null, except for the
    // proposal.
    auto copy = std::make_shared<Snapshot>();
    if (input.tracks != nullptr)
    {
        copy->tracks = *input.tracks;
        for (auto& track : copy->tracks)
            track.samples = {};
    }
    if (input.sources != nullptr)
        copy->sources = *input.sources;
    if (input.analysis != nullptr)
        copy->analysis = *input.analysis;
    if (input.proposal != nullptr)
        copy->proposal = *input.proposal;
    if (input.gestures != nullptr)
        copy->gestures = *input.gestures;
    if (input.swellClips != nullptr)
        copy->swellClips = *input.swellClips;
    return copy;
}

void KesWindowAudioExport::launch (juce::WeakReference<KestrovaWindow> window, KesWindowBoxes& boxes, std::shared_ptr<const Snapshot> snapshot,
                                   const juce::File& target, bool zip)
{
    boxes.runTask (zip ? TRANS ("Rendering track WAVs") : TRANS ("Rendering the full mix"),
                   std::make_shared<AudioExportTask> (std::move (window), std::move (snapshot), target, zip));
}
