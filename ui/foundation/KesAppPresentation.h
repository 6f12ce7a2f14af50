// Texts and small decisions of the main window: the export menu and default export names and
// folder, the clipping text, the demo notice, how dropped paths become stems or one mix, whether a
// drop only holds the program's own output, and the age of a recent folder. Stateless; message
// thread (translations and the file system).
#pragma once

#include "pipeline/KesAudioRender.h"
#include "ui/arrange/KesArrangeView.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

struct KesAppPresentation
{
    struct ExportMenuItem
    {
        int id = 0;
        juce::String label;
        bool separatorBefore = false;
        bool enabled = true;
    };

    /** The export menu in menu order. */
    [[nodiscard]] static std::vector<ExportMenuItem> exportMenuItems();

    /** The cleaned song name ("Arrangement" when empty) + " - new arrangement stems.zip". */
    [[nodiscard]] static juce::String suggestedTrackZipName (const juce::String& songName);

    /** The cleaned song name + " - new arrangement " + version name ("Original" when empty) + ".wav". */
    [[nodiscard]] static juce::String suggestedFullMixName (const juce::String& songName, const juce::String& versionName);

    /** The last export folder when it is one; else ~/Downloads when it exists; else the documents folder. */
    [[nodiscard]] static juce::File exportStartFolder (const juce::String& lastExportFolder);

    /** Empty for a linear peak of 1 or below; else "clipped at +NUM dB", NUM with one decimal. */
    [[nodiscard]] static juce::String clippingText (float peak);

    /** The finding laid over the demo arrangement of `bars` bars. */
    [[nodiscard]] static KesArrangeView::Finding demoNotice (int bars);

    /** The audio files of the paths (folders without subfolders), sorted naturally by file name. */
    [[nodiscard]] static juce::StringArray normaliseStemInput (const juce::StringArray& paths);

    /** True when no path is a folder and the paths yield exactly one audio file. */
    [[nodiscard]] static bool looksLikeFullMix (const juce::StringArray& paths);

    /** True when the start input is one audio file whose name gives it no role as a stem ("Song Master.wav", "Mixdown.wav",
        "Bounce.wav"): as a stem nothing of it would be analysed, so a load takes it as a finished mix. */
    [[nodiscard]] static bool startsAsFullMix (const juce::String& startInput);

    /** True when there is a path and each one is one of ownFiles or lies in (or is) one of ownFolders. */
    [[nodiscard]] static bool comesFromThisApp (const juce::StringArray& paths, const juce::StringArray& ownFiles,
                                                const juce::StringArray& ownFolders);

    /** The result text of an audio export: target, counts, peak, missing tracks, clipping and error. */
    [[nodiscard]] static juce::String audioExportReport (const juce::File& target, const KesAudioRender::Report& report);

    /** A name or path as one field of a log line: a line feed shown as "\\n", a carriage return as "\\r". */
    [[nodiscard]] static juce::String oneLine (const juce::String& text);

    /** "never loaded", "today, HH:MM", "yesterday" or "NUM days ago", by local calendar days. */
    [[nodiscard]] static juce::String folderTimeText (std::int64_t lastOpenedMs, const juce::Time& now);
};
