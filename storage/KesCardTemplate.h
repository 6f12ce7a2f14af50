// Saving a version card as a template: whether a card can be saved, the template it gives and the
// texts of the save dialog. Free functions without state; texts are translated on the message thread.
#pragma once

#include "core/Templates.h"

#include <juce_core/juce_core.h>

#include <vector>

struct KesCardTemplate
{
    /** Why a card can or cannot become a template. */
    enum class CardState : int
    {
        NothingLoaded = 0,
        NoVersionPicked = 1,
        NoTemplateSections = 2,
        FullMix = 3,
        CanSave = 4
    };

    /** The template of a version that follows its template section by section: the template's
        sections with the version's section lengths, its bpm, one reference song and the version's
        length, empty id and name. False with a translated error, result untouched, otherwise. */
    [[nodiscard]] static bool fromCard (const kestro::proposal::Template& tmpl,
                                        const std::vector<kestro::proposal::PlanSection>& planSections,
                                        int versionBars, kestro::proposal::Template& result, juce::String& error);

    /** The trimmed version name, followed by " (second)" when the trimmed second text is not empty. */
    [[nodiscard]] static juce::String suggestedName (const juce::String& versionName, const juce::String& second);

    /** The translated reason a card cannot be saved; empty for CanSave. Takes any int value. */
    [[nodiscard]] static juce::String lockedReason (int state);
    [[nodiscard]] static juce::String lockedReason (CardState state) { return lockedReason (static_cast<int> (state)); }

    /** The save dialog's line on where the template comes from, translated. */
    [[nodiscard]] static juce::String sourceLine (const juce::String& versionName, const kestro::proposal::Template& tmpl,
                                                  const juce::String& templateName);
};
