// The words shown for the analysis core's section words. A user's own genre lays its words over a
// vocabulary: once installed with setActive they replace the core words everywhere a section word
// is shown, and coreName turns a shown word back. Message thread only (the active words are
// process-wide and not guarded); returned texts are values the caller owns.
#pragma once

#include "core/Vocabulary.h"
#include "storage/KesCustomGenres.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

struct KesSectionWords
{
    using Word = KesCustomGenres::Genre::Word;

    /** Three parallel lists, one entry per place of a vocabulary. */
    struct Choices
    {
        juce::StringArray display; // shown words, "Word (core word)" where two places show the same word
        juce::StringArray core; // the vocabulary's own words
        juce::StringArray shapes; // "flat", "rising" or "falling"
    };

    /** Replaces the active words and the vocabulary they belong to; empty words show every core word as it is. */
    static void setActive (std::vector<Word> words, kestro::Vocabulary vocabulary);
    /** True while active words are set. */
    [[nodiscard]] static bool isActive();

    /** The display word of a UTF-8 core section word under the active words. */
    [[nodiscard]] static juce::String display (const std::string& coreWord);
    /** The word a plan section is shown by: its key's word in the vocabulary, under the active words. */
    [[nodiscard]] static juce::String displayForKey (const std::string& key, kestro::Vocabulary vocabulary);
    /** The word of the first entry with the core word's key; the core word itself when none replaces it. */
    [[nodiscard]] static juce::String display (const std::string& coreWord, const std::vector<Word>& words);

    /** The vocabulary's places under the active words. */
    [[nodiscard]] static Choices choices (kestro::Vocabulary vocabulary);
    /** The vocabulary's places under the given words. */
    [[nodiscard]] static Choices choices (kestro::Vocabulary vocabulary, const std::vector<Word>& words);

    /** The active vocabulary's word behind a shown word; the shown word itself when no active word matches. */
    [[nodiscard]] static juce::String coreName (const juce::String& displayWord);
    /** The core word when it is not empty, else coreName of the shown word. */
    [[nodiscard]] static juce::String coreNameForRow (const juce::String& displayWord, const juce::String& coreWord);
};
