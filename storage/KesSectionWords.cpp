/*
 * Translates between core section words and the words a genre shows for them. Going out, a core
 * word is turned into its key, and the first entry with that key supplies the shown word. Coming
 * back, coreName finds the active entry by its shown text and takes the active vocabulary's word
 * for its key. Both directions read the one state that setActive replaces, so a text shown before
 * a change may not translate back after it.
 */
#include "storage/KesSectionWords.h"

#include "storage/KesUtf8.h"

#include "core/Templates.h"

namespace
{
struct Active
{
    std::vector<KesSectionWords::Word> words;
    kestro::Vocabulary vocabulary = kestro::Vocabulary::electronic;
};

Active& active()
{
    static Active state;
    return state;
}

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

const char* shapeWord (kestro::proposal::SectionShape shape)
{
    switch (shape)
    {
        case kestro::proposal::SectionShape::Rising:
            return "rising";
        case kestro::proposal::SectionShape::Falling:
            return "falling";
        case kestro::proposal::SectionShape::Flat:
            break;
    }
    return "flat";
}
} // namespace

void KesSectionWords::setActive (std::vector<Word> words, kestro::Vocabulary vocabulary)
{
    // Words and vocabulary change together because coreName looks the words' keys up in this
    // vocabulary.
    active().words = std::move (words);
    active().vocabulary = vocabulary;
}

bool KesSectionWords::isActive()
{
    return ! active().words.empty();
}

juce::String KesSectionWords::display (const std::string& coreWord)
{
    return display (coreWord, active().words);
}

juce::String KesSectionWords::displayForKey (const std::string& key, kestro::Vocabulary vocabulary)
{
    // A key this vocabulary has no word for goes on as if it were a core word, so it normally
    // appears as it stands.
    const char* word = kestro::vocabularyWordForKey (key.c_str(), vocabulary);
    return display (word != nullptr ? std::string (word) : key);
}

juce::String KesSectionWords::display (const std::string& coreWord, const std::vector<Word>& words)
{
    if (! words.empty())
        if (const char* key = kestro::vocabularyKeyForWord (coreWord.c_str()))
            for (const auto& w : words)
                if (w.key == utf8 (key))
                    return w.word;
    return KesUtf8::toString (coreWord.data(), coreWord.size());
}

KesSectionWords::Choices KesSectionWords::choices (kestro::Vocabulary vocabulary)
{
    return choices (vocabulary, active().words);
}

KesSectionWords::Choices KesSectionWords::choices (kestro::Vocabulary vocabulary, const std::vector<Word>& words)
{
    Choices out;
    std::size_t count = 0;
    const auto* entries = kestro::vocabularyEntries (vocabulary, count);
    for (std::size_t i = 0; entries != nullptr && i < count; ++i)
    {
        out.core.add (utf8 (entries[i].word));
        out.display.add (display (entries[i].word, words));
        out.shapes.add (shapeWord (kestro::proposal::shapeFromName (entries[i].key)));
    }
    // Two places showing one word could not be told apart in a menu: name the core word of each.
    const auto shown = out.display;
    // Duplicates are sought in the untouched copy: if the first of two equal words were renamed in
    // the list being searched, the second would look unique and stay bare. The two searches find
    // an equal word before and after place i.
    for (int i = 0; i < shown.size(); ++i)
        if (shown.indexOf (shown[i]) != i || shown.indexOf (shown[i], false, i + 1) >= 0)
            out.display.set (i, shown[i] + " (" + out.core[i] + ")");
    return out;
}

juce::String KesSectionWords::coreName (const juce::String& displayWord)
{
    const auto& state = active();
    for (const auto& w : state.words)
    {
        if (w.word != displayWord)
            continue;
        // The active vocabulary's own word for the key; the key itself when that vocabulary has none.
        std::size_t count = 0;
        const auto* entries = kestro::vocabularyEntries (state.vocabulary, count);
        for (std::size_t i = 0; entries != nullptr && i < count; ++i)
            if (w.key == utf8 (entries[i].key))
                return utf8 (entries[i].word);
        return w.key;
    }
    return displayWord;
}

// The row's own core word goes first because shown text can be ambiguous: with two entries showing
// one word, coreName gives the first entry's core word for both.
juce::String KesSectionWords::coreNameForRow (const juce::String& displayWord, const juce::String& coreWord)
{
    return coreWord.isNotEmpty() ? coreWord : coreName (displayWord);
}
