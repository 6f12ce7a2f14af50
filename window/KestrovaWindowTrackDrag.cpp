// Dragging a track out of a built version hands over the track as arranged: its row asks for a
// render first, which runs on a KesTrackDragJob into the drag cache, and the finished file is what
// the next drag carries. The Original's rows drag their own stem files and ask for nothing.
// Message thread; the job's results come back through posted calls that hold a weak reference.
#include "window/KestrovaWindow.h"

#include "pipeline/KesAudioRender.h"
#include "pipeline/KesTrackDragJob.h"

void KestrovaWindow::forgetDragRenders()
{
    // The rows now show another card, shelf or effect set: a render of the one before never reaches them.
    ++song.dragGeneration;
    trackDragJob.reset();
}

void KestrovaWindow::armTrackRender (bool builtVersionShown)
{
    forgetDragRenders();
    song.dragGestures = shelfState.currentGestures;
    if (mainView == nullptr)
        return;
    auto& area = mainView->arrangeView().trackArea;
    // Rows made while the callback is set need a render before they can be dragged.
    if (! builtVersionShown)
    {
        area.onRenderRequested = nullptr;
        area.dragFileForRow = nullptr;
        return;
    }
    area.onRenderRequested = [this] (int row)
    { renderDraggedTrack (row); };
    area.dragFileForRow = [this] (int row)
    {
        const auto file = arrangedTrackDragFile (mainView->arrangeView().trackFor (row));
        return file.existsAsFile() ? file : juce::File();
    };
}

void KestrovaWindow::renderDraggedTrack (int row)
{
    if (mainView == nullptr)
        return;
    auto& area = mainView->arrangeView().trackArea;
    const int track = mainView->arrangeView().trackFor (row);
    const auto target = arrangedTrackDragFile (track);
    if (target == juce::File())
    {
        area.setDragRenderFailed (row);
        return;
    }
    if (target.existsAsFile())
    {
        area.setDragRenderReady (row, target);
        return;
    }

    // One render at a time: a new request ends the one before it.
    trackDragJob.reset();
    const auto snapshot = shownExportSnapshot();
    const int card = shelfState.shownVersion;
    const auto generation = song.dragGeneration;
    juce::WeakReference<KestrovaWindow> safe (this);
    const auto stillShown = [safe, card, generation]() -> KesTrackArea*
    {
        auto* window = safe.get();
        if (window == nullptr || window->mainView == nullptr || window->shelfState.shownVersion != card || window->song.dragGeneration != generation)
            return nullptr;
        return &window->mainView->arrangeView().trackArea;
    };
    juce::Logger::writeToLog ("Drag | rendering track " + juce::String (track) + " of card " + juce::String (card));
    trackDragJob = std::make_unique<KesTrackDragJob> (
        [snapshot, track, target] (const KesTrackDragJob::CancelFlag& cancel, const KesTrackDragJob::Progress& progress)
        {
            // Written beside the target and moved in whole, so a half-written file is never dragged.
            const auto partial = target.getSiblingFile (target.getFileNameWithoutExtension() + ".partial");
            (void) partial.deleteFile();
            if (! KesAudioRender::writeTrackWav (snapshot->input(), track, partial, cancel, progress) || ! partial.moveFileTo (target))
            {
                (void) partial.deleteFile();
                return juce::File();
            }
            return target;
        },
        [stillShown, row] (int done, int total)
        {
            if (auto* shown = stillShown())
                shown->setDragRenderProgress (row, total > 0 ? done * 100 / total : 0);
        },
        [stillShown, row] (juce::File file)
        {
            juce::Logger::writeToLog ("Drag | track render " + juce::String (file.existsAsFile() ? "ready" : "failed"));
            if (auto* shown = stillShown())
            {
                if (file.existsAsFile())
                    shown->setDragRenderReady (row, file);
                else
                    shown->setDragRenderFailed (row);
            }
        });
    trackDragJob->start();
}
