/*
 * Turns a key into a genre, and the known genres into menu entries with their keys. Custom ids are
 * searched in the caller's list; other keys go through the bridge. A miss leaves the default
 * vocabulary in place, so callers must read found first.
 */
#include "ui/foundation/KesGenreKey.h"

#include "ui/foundation/KesCoreBridge.h"

KesGenreKey::Resolved KesGenreKey::resolve (const juce::String& key, const std::vector<KesCustomGenres::Genre>& genres)
{
    Resolved resolved;
    if (key.isEmpty())
        return resolved;

    if (KesCustomGenres::isCustomId (key))
    {
        for (const auto& genre : genres)
            if (genre.id == key)
            {
                resolved.found = true;
                resolved.custom = true;
                resolved.name = genre.name;
                resolved.vocabulary = KesCustomGenres::vocabularyOf (genre.borrowed);
                resolved.words = genre.words;
                break;
            }
        return resolved;
    }

    const auto vocabulary = KesCoreBridge::vocabularyFromKey (key);
    // The key is converted back and compared, so a text that merely maps to some vocabulary does
    // not count as a match.
    if (KesCoreBridge::vocabularyKey (vocabulary) == key)
    {
        resolved.found = true;
        resolved.name = KesCoreBridge::vocabularyName (vocabulary);
        resolved.vocabulary = vocabulary;
    }
    return resolved;
}

KesGenreKey::Choices KesGenreKey::choices (const std::vector<KesCustomGenres::Genre>& genres)
{
    Choices choices;
    choices.labels = KesCoreBridge::vocabularyNames();
    // Must run before the custom genres are added: its bound is the label count, and each index
    // goes to vocabularyAt.
    for (int i = 0; i < choices.labels.size(); ++i)
        choices.keys.add (KesCoreBridge::vocabularyKey (KesCoreBridge::vocabularyAt (i)));
    for (const auto& genre : genres)
    {
        choices.labels.add (genre.name);
        choices.keys.add (genre.id);
    }
    return choices;
}
