#include "storage/KesLocalisation.h"

#include "storage/KesSystemLanguage.h"

#include "BinaryData.h"

namespace
{
// Written only on the message thread, like every other use of the class.
juce::String& activeCode()
{
    static juce::String code{ "en" };
    return code;
}

juce::String tableText (const char* data, int size)
{
    return juce::String::fromUTF8 (data, size);
}

// The system language's first part ("de" of "de-DE" or "de_AT"), trimmed and lower-case.
juce::String languagePart (const juce::String& systemLanguage)
{
    return systemLanguage.upToFirstOccurrenceOf ("-", false, false)
        .upToFirstOccurrenceOf ("_", false, false)
        .trim()
        .toLowerCase();
}

// The last word of a language name, lower-case: Linux names the language in English, with a
// regional word in front for some countries ("Austrian German", "European Spanish").
juce::String languageNoun (const juce::String& systemLanguage)
{
    return systemLanguage.trim().fromLastOccurrenceOf (" ", false, false).toLowerCase();
}
} // namespace

juce::String KesLocalisation::resolve (const juce::String& setting, const juce::String& systemLanguage)
{
    if (setting != "auto")
        return juce::StringArray{ "en", "de", "fr", "es" }.contains (setting, false) ? setting : juce::String ("en");

    const auto language = languagePart (systemLanguage);
    const auto noun = languageNoun (systemLanguage);

    if (language == "de" || language == "deu" || language == "ger" || noun == "german")
        return "de";
    if (language == "fr" || language == "fra" || language == "fre" || noun == "french")
        return "fr";
    if (language == "es" || language == "spa" || noun == "spanish")
        return "es";
    return "en";
}

void KesLocalisation::applyLanguage (const juce::String& setting)
{
    install (resolve (setting, KesSystemLanguage::user()));
}

void KesLocalisation::useEnglish()
{
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    activeCode() = "en";
}

juce::String KesLocalisation::translationFor (const juce::String& code)
{
    if (code == "en")
        return tableText (BinaryData::en_txt, BinaryData::en_txtSize);
    if (code == "de")
        return tableText (BinaryData::de_txt, BinaryData::de_txtSize);
    if (code == "fr")
        return tableText (BinaryData::fr_txt, BinaryData::fr_txtSize);
    if (code == "es")
        return tableText (BinaryData::es_txt, BinaryData::es_txtSize);
    return {};
}

juce::String KesLocalisation::activeLanguage()
{
    return activeCode();
}

juce::StringArray KesLocalisation::labels()
{
    juce::StringArray result;
    for (const char* label : { "Auto", "English", "Deutsch", "Fran\u00e7ais",
                               "Espa\u00f1ol" })
        result.add (juce::String::fromUTF8 (label));
    return result;
}

std::unique_ptr<juce::LocalisedStrings> KesLocalisation::mappingsFrom (const juce::String& tableText)
{
    // The framework's parser looks for the next quotation mark past the end of a line that starts
    // with a quoted key but holds fewer than three quotation marks; such a line never gives a
    // mapping, so it is left out before the parser sees it.
    const auto quotesIn = [] (const juce::String& line)
    {
        int count = 0;
        juce::juce_wchar last = 0;
        for (auto p = line.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            if (c == '"' && last != '\\')
                ++count;
            last = c;
        }
        return count;
    };
    constexpr int kQuotesOfAMapping = 3;
    juce::StringArray lines;
    lines.addLines (tableText);
    juce::StringArray kept;
    kept.ensureStorageAllocated (lines.size());
    for (const auto& line : lines)
        if (! line.trim().startsWithChar ('"') || quotesIn (line.trim()) >= kQuotesOfAMapping)
            kept.add (line);
    return std::make_unique<juce::LocalisedStrings> (kept.joinIntoString ("\n"), false);
}

void KesLocalisation::install (const juce::String& code)
{
    if (code == "en")
    {
        useEnglish();
        return;
    }

    const auto text = translationFor (code);
    // The framework takes ownership and drops the mappings it held before.
    juce::LocalisedStrings::setCurrentMappings (text.isNotEmpty() ? mappingsFrom (text).release() : nullptr);
    activeCode() = code;
}
