// The window side of the rendered-audio exports: an owning snapshot of the shown version, so the
// user may go on working while it renders, and the task that renders it into a temporary sibling of
// the target behind a progress window and moves it into place only when whole.
#pragma once

#include "pipeline/KesAudioRender.h"
#include "window/KesWindowBoxes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class KestrovaWindow;

struct KesWindowAudioExport
{
    struct Snapshot
    {
        std::vector<kestro::Track> tracks; // without their mono sample buffers
        std::vector<KesAudioLoader::Source> sources;
        KesAnalysis::Result analysis;
        std::optional<kestro::proposal::Result> proposal; // none for the song as measured (the Original)
        kestro::gestures::Gestures gestures;
        std::vector<KesSwellRender::FinishedClip> swellClips;

        /** Pointers into this snapshot; the proposal pointer is null for the Original, for the renderer and the project writers alike. */
        [[nodiscard]] KesAudioRender::Input input() const;
    };

    [[nodiscard]] static std::shared_ptr<const Snapshot> snapshot (const KesAudioRender::Input& input);

    /** Renders snapshot into target (a zip of track WAVs or the full mix) and reports to the window. */
    static void launch (juce::WeakReference<KestrovaWindow> window, KesWindowBoxes& boxes, std::shared_ptr<const Snapshot> snapshot,
                        const juce::File& target, bool zip);
};
