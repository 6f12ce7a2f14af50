// Offline render of one arranged track at full quality: the track's source file is read again at its
// own rate and laid out bar by bar in stereo (bar 1 at time zero, half a second of room after the last
// bar), with its clips, tails, gesture pieces, reverse swells and sweeps; and the writer of such a
// buffer as a 24-bit stereo WAV file. Stateless; any thread (export and drag threads, the message
// thread in report mode). The caller keeps the input alive during a call and owns the target files.
#pragma once

#include "core/Gestures.h"
#include "core/ProposalTypes.h"
#include "core/Track.h"
#include "pipeline/KesAnalysis.h"
#include "pipeline/KesAudioLoader.h"
#include "pipeline/KesSwellRender.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class KesAudioRender
{
public:
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;
    /** (done, total, track name); may be empty. */
    using Progress = std::function<void (int done, int total, juce::String name)>;

    /** One version to render, not owned; gestures and swellClips may be null, and a null proposal is
        the song as measured (each source from its first bar on, at unity gain). */
    struct Input
    {
        const std::vector<kestro::Track>* tracks = nullptr;
        const std::vector<KesAudioLoader::Source>* sources = nullptr; // indexed like tracks
        const KesAnalysis::Result* analysis = nullptr; // its measurement's bar length and first-bar offset
        const kestro::proposal::Result* proposal = nullptr;
        const kestro::gestures::Gestures* gestures = nullptr;
        const std::vector<KesSwellRender::FinishedClip>* swellClips = nullptr;
    };

    /** What a full-mix or track-zip export did. */
    struct Report
    {
        bool ok = false;
        juce::String message; // the error text when not ok
        int exportedTracks = 0; // summed into the mix or written into the zip
        juce::StringArray missingTracks; // names of the tracks left out
        juce::StringArray missingReasons; // one per missing track, may be empty
        float peak = 0.0f; // largest absolute sample written
        int zipEntries = 0; // 0 for the full mix
    };

    /** The file-safe base name of name, at most 120 characters ("Track" when nothing is left). */
    [[nodiscard]] static juce::String cleanName (const juce::String& name);

    /** Renders used track `track` into a 2-channel buffer at its source's rate; false (buffer empty, rate 0) when it cannot. */
    [[nodiscard]] static bool renderTrack (const Input& input, int track, juce::AudioBuffer<float>& output, double& outputRate);

    /** Renders used track `track` and writes it to target (expected not to exist) as a 24-bit stereo WAV. */
    [[nodiscard]] static bool writeTrackWav (const Input& input, int track, const juce::File& target);

    /** The same with a cancel flag (may be null) and progress against 100; false when cancelled. A write
        stopped part-way leaves its partial file at target for the caller to delete. */
    [[nodiscard]] static bool writeTrackWav (const Input& input, int track, const juce::File& target, const CancelFlag& cancel,
                                             const Progress& progress);

    /** Deletes old drag renders inside folder as KesTrackFileStore::reap does; returns the items deleted. */
    [[nodiscard]] static int reapDragFiles (const juce::File& folder, juce::RelativeTime maxAge, juce::int64 maxBytes, const juce::File& keep);

    // Shared with the full-mix and track-zip export.

    /** Whether input names a version that can render: tracks, sources and analysis given, and a given
        proposal built on a known bar length (no proposal is the song as measured, which always can). */
    [[nodiscard]] static bool isRenderable (const Input& input);

    /** renderTrack with a cancel flag (may be null) and progress 0..90 against 100. */
    [[nodiscard]] static bool renderTrackWithCancel (const Input& input, int track, juce::AudioBuffer<float>& output, double& outputRate,
                                                     const CancelFlag& cancel, const Progress& progress);

    /** Writes a 2-channel buffer to file as a 24-bit WAV at rate through the checked write, progress 90..100; false when
        cancelled or the file cannot be written (an earlier file then stays and no part file is left). */
    [[nodiscard]] static bool writeWav (const juce::AudioBuffer<float>& buffer, double rate, const juce::File& file, const CancelFlag& cancel,
                                        const Progress& progress);

    // Whole-version exports (implemented in KesAudioExport.cpp). The first used track that renders fixes
    // the mix rate; tracks at another rate or that do not render are reported as missing. Targets are
    // written to a part file beside them and moved over them only when complete; a cancelled or failed
    // export leaves the target as it was. Progress: (k + 1, used tracks + 1, name) after each track and
    // (used tracks + 1, used tracks + 1, empty) once the file is in place.

    /** The sum of every used track at unity gain into a 2-channel buffer; not normalised or limited. */
    [[nodiscard]] static Report renderFullMix (const Input& input, juce::AudioBuffer<float>& output, double& outputRate);

    /** renderFullMix written to target as a 24-bit stereo WAV. */
    [[nodiscard]] static Report writeFullMix (const Input& input, const juce::File& target, const CancelFlag& cancel, const Progress& progress);

    /** Why target may not be written at all ("Could not write " + its path and the reason on the next line): it is one of the input's
        source files, or its folder is missing and cannot be made (it is made when it can); empty when it may be written. */
    [[nodiscard]] static juce::String targetRefusal (const Input& input, const juce::File& target);

    /** Every used track as a 24-bit stereo WAV, stored uncompressed in a zip under unique file-safe names. */
    [[nodiscard]] static Report writeTrackZip (const Input& input, const juce::File& target, const CancelFlag& cancel, const Progress& progress);

    /** The name of used track `track`; "Track" when there are no tracks or the index lies outside the used tracks. */
    [[nodiscard]] static juce::String trackName (const Input& input, int track);
};
