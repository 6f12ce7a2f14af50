// Printing what the program's own renderer adds on top of plain stem clips (gestures, tails and,
// when asked, clip gain changes) into 32-bit float WAV files, and swapping the affected bars of the
// layout's clips for clips that play those files. Files are written into a " (writing)" sibling of
// their folder and published by commit, so a failed or cancelled print leaves an earlier one intact.
// Runs on the calling export thread; the cancel flag is only read.
// The track render lives in the pipeline, which links this library, so the caller hands it in.
#pragma once

#include "export/KesExportLayout.h"
#include "pipeline/KesAudioRender.h"

#include <atomic>
#include <functional>
#include <memory>

struct KesTransitionPrint
{
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;
    using Progress = std::function<void (int done, int total, juce::String name)>;

    /** The track render (KesAudioRender::renderTrack) and the file-safe name (KesAudioRender::cleanName). */
    struct Renderer
    {
        std::function<bool (const KesAudioRender::Input&, int track, juce::AudioBuffer<float>&, double& rate)> renderTrack;
        std::function<juce::String (const juce::String&)> cleanName;
    };

    /** One version to print; nothing is owned. gestures and swellClips may be null. */
    struct Input
    {
        const std::vector<kestro::Track>* tracks = nullptr;
        const std::vector<KesAudioLoader::Source>* sources = nullptr;
        const KesAnalysis::Result* analysis = nullptr;
        const kestro::proposal::Result* proposal = nullptr;
        const kestro::gestures::Gestures* gestures = nullptr;
        const std::vector<KesSwellRender::FinishedClip>* swellClips = nullptr;
        juce::String name; // the project name
        bool printGainChanges = false; // also print the bars of clips whose gain is not 1
        kestro::Vocabulary vocabulary = kestro::Vocabulary::electronic; // the words the sections are named by
    };

    struct Result
    {
        bool ok = false;
        juce::String message;
        KesExportLayout::Layout layout; // with the printed clips in place
        juce::File folder; // where the transition files belong
        juce::File stagingFolder; // folder + " (writing)"; empty when folder is
        int count = 0; // transition files written
        juce::StringArray warnings;
    };

    /** The folder of the first layout track that has a file; empty when none has. */
    [[nodiscard]] static juce::File stemFolder (const Input& input);

    /** stem folder / "Kestrova FX" / the legal form of name; empty when there is no stem folder or the name is empty, "." or "..". */
    [[nodiscard]] static juce::File fxFolder (const Input& input, const juce::String& name);

    [[nodiscard]] static Result print (const Input& input, const juce::File& folder, const CancelFlag& cancel, const Progress& progress,
                                       const Renderer& renderer);

    /** Publishes the staging folder at result.folder and keeps an earlier folder aside as its " (old)" sibling;
        false with error set when it cannot (the earlier folder is then back in place). Follow with finish or restore. */
    [[nodiscard]] static bool publish (const Result& result, juce::String& error);

    /** After publish: removes the earlier folder kept aside. */
    static void finish (const Result& result);

    /** After publish: removes the published folder and puts the earlier one back; false when it cannot. */
    [[nodiscard]] static bool restore (const Result& result);

    /** publish, then finish. */
    [[nodiscard]] static bool commit (const Result& result, juce::String& error);

    static void discard (const Result& result);
};
