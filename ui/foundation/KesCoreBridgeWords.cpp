#include "ui/foundation/KesCoreBridge.h"

#include "core/Templates.h"

#include <array>

namespace
{
constexpr std::array<const char*, 4> kVocabularyNames { "Electronic", "Pop", "Hip-Hop", "Rock" };
constexpr std::array<const char*, 4> kVocabularyKeys { "electronic", "pop", "hiphop", "rock" };

// The list index of a vocabulary: its value, Electronic's for values outside the list.
std::size_t indexOf (kestro::Vocabulary vocabulary)
{
    const auto value = static_cast<int> (vocabulary);
    return value >= 1 && value <= 3 ? static_cast<std::size_t> (value) : 0;
}
} // namespace

juce::StringArray KesCoreBridge::templateNames (kestro::Vocabulary vocabulary)
{
    juce::StringArray names;
    for (const auto& t : kestro::proposal::templates (vocabulary))
        names.add (juce::String::fromUTF8 (t.name.c_str()));
    return names;
}

std::string KesCoreBridge::templateIdAt (int position, kestro::Vocabulary vocabulary)
{
    const auto& list = kestro::proposal::templates (vocabulary);
    if (position < 0 || static_cast<std::size_t> (position) >= list.size())
        return {};
    return list[static_cast<std::size_t> (position)].id;
}

juce::StringArray KesCoreBridge::vocabularyNames()
{
    juce::StringArray names;
    for (const auto* name : kVocabularyNames)
        names.add (name);
    return names;
}

kestro::Vocabulary KesCoreBridge::vocabularyAt (int index)
{
    return index >= 0 && index <= 3 ? static_cast<kestro::Vocabulary> (index) : kestro::Vocabulary::electronic;
}

int KesCoreBridge::vocabularyIndex (kestro::Vocabulary vocabulary)
{
    return static_cast<int> (indexOf (vocabulary));
}

juce::String KesCoreBridge::vocabularyName (kestro::Vocabulary vocabulary)
{
    return kVocabularyNames[indexOf (vocabulary)];
}

juce::String KesCoreBridge::vocabularyKey (kestro::Vocabulary vocabulary)
{
    return kVocabularyKeys[indexOf (vocabulary)];
}

kestro::Vocabulary KesCoreBridge::vocabularyFromKey (const juce::String& key)
{
    for (std::size_t i = 0; i < kVocabularyKeys.size(); ++i)
        if (key == kVocabularyKeys[i])
            return static_cast<kestro::Vocabulary> (i);
    return kestro::Vocabulary::electronic;
}

juce::StringArray KesCoreBridge::vocabularyWords (kestro::Vocabulary vocabulary)
{
    juce::StringArray words;
    std::size_t count = 0;
    const auto* entries = kestro::vocabularyEntries (vocabulary, count);
    for (std::size_t i = 0; entries != nullptr && i < count; ++i)
        words.add (juce::String::fromUTF8 (entries[i].word));
    return words;
}

juce::StringArray KesCoreBridge::allVocabularyWords()
{
    juce::StringArray words;
    for (int i = 0; i < 4; ++i)
        for (const auto& word : vocabularyWords (vocabularyAt (i)))
            words.addIfNotAlreadyThere (word, false);
    return words;
}
