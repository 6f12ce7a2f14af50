// The fixed content of the settings window: current settings in, pages of groups of rows out. Each
// row carries its English title as the key the main window dispatches on. No state; message thread
// (the texts go through the translation lookup).
#pragma once

#include "storage/KesPaths.h"
#include "storage/KesSettings.h"
#include "ui/overlays/KesSettingsWindow.h"

#include <juce_core/juce_core.h>

#include <vector>

struct KesSettingsPages
{
    struct State
    {
        State();

        juce::StringArray scaleLabels;
        int scaleIndex = 0;
        juce::StringArray deviceNames;
        int deviceIndex = 0;
        bool tooltipsOn = true;
        bool reopenLastSession = true;
        bool trackCacheOn = true;
        int cacheLimitIndex = 0;
        juce::StringArray cacheLimitLabels;
        double cacheUsedGb = -1.0; // negative: unknown, no usage sentence
        int languageIndex = 0;
        float previewVolume = 0.0f; // slider position 0..1
        juce::String volumeText;
        juce::String loopcloudFolder;
    };

    /** "Interface", "Audio" and "Support", in that order. */
    [[nodiscard]] static std::vector<KesSettingsWindow::Page> build (const State& state);
    /** The data folder for "Data folder"; an empty file for every other key. */
    [[nodiscard]] static juce::File supportTarget (const juce::String& key, const KesPaths& paths);
    /** The settings window's footer note: empty. */
    [[nodiscard]] static juce::String footerNote();
    /** One decimal and " dB" ("-6.5 dB"), independent of the process locale. */
    [[nodiscard]] static juce::String volumeText (double decibels);
    /** The slider position of a volume: (decibels + 30) / 42 clamped to 0..1. */
    [[nodiscard]] static float volumeSliderPosition (double decibels);
    /** Writes the setting a changed row stands for, dispatched on the row's key: "Tooltips",
        "Reopen last project", "Track cache", "Cache limit", "Interface language" and "Preview volume"
        (slider position to decibels). False, and nothing written, for every other key. */
    static bool storeSetting (const KesSettingsWindow::Row& row, const KesSettings& settings);
    /** The decibels of a slider position: position x 42 - 30. */
    [[nodiscard]] static double volumeDecibels (float sliderPosition);
    /** The support address the "Contact" row shows and copies (a build setting). */
    [[nodiscard]] static juce::String supportAddress();
};
