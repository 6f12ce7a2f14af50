// The interface language: decides which of English, German, French or Spanish applies and
// installs that language's embedded translation table as the framework's current mappings.
// Message thread only. English needs no table: with no mappings the lookup returns the key.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class KesLocalisation
{
public:
    /** The language code for a setting ("auto", "en", "de", "fr", "es") and the system's user
        language, a code ("de-DE", "deu") or an English name ("German", "European Spanish");
        always one of "en", "de", "fr", "es", "en" for anything unknown. */
    [[nodiscard]] static juce::String resolve (const juce::String& setting, const juce::String& systemLanguage);

    /** Resolves the setting against the system's user language and installs that language;
        the process locale is left as it was. */
    static void applyLanguage (const juce::String& setting);

    /** Removes the current mappings; the active language becomes "en". */
    static void useEnglish();

    /** The embedded table for "en", "de", "fr" or "es"; an empty text for any other code. */
    [[nodiscard]] static juce::String translationFor (const juce::String& code);

    /** The language last applied, "en" until then. */
    [[nodiscard]] static juce::String activeLanguage();

    /** The settings menu's labels, untranslated; index i stands for the i-th of
        "auto", "en", "de", "fr", "es". */
    [[nodiscard]] static juce::StringArray labels();

    /** Mappings parsed from a table text, keys compared case-sensitively; never fails: lines it
        cannot read are skipped. */
    [[nodiscard]] static std::unique_ptr<juce::LocalisedStrings> mappingsFrom (const juce::String& tableText);

private:
    /** Installs the resolved code's table (or none) and makes it the active language. */
    static void install (const juce::String& code);
};
