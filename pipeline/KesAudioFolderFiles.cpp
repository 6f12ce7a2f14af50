#include "pipeline/KesAudioFolderFiles.h"

namespace KesAudioFolderFiles
{
juce::Array<juce::File> collect (const juce::File& folder, bool recursive, const juce::String& wildcard)
{
    juce::Array<juce::File> visible;
    if (! folder.isDirectory())
        return visible;

    // Patterns match regardless of case on every platform, so "Kick.WAV" is found on a
    // case-sensitive file system just as it is on macOS and Windows.
    auto patterns = juce::StringArray::fromTokens (wildcard, ";", "\"");
    patterns.trim();
    patterns.removeEmptyStrings();
    const auto matches = [&patterns] (const juce::String& name)
    {
        for (const auto& p : patterns)
            if (name.matchesWildcard (p, true))
                return true;
        return false;
    };

    for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::noCycles))
    {
        const auto file = entry.getFile();
        if (matches (file.getFileName()) && isVisibleFile (file, folder))
            visible.add (file);
    }
    return visible;
}

bool isVisibleFile (const juce::File& file, const juce::File& root)
{
    auto current = file;
    while (current != juce::File() && current != root)
    {
        if (current.getFileName().startsWith ("."))
            return false;
        const auto parent = current.getParentDirectory();
        if (parent == current)
            break;
        current = parent;
    }
    return true;
}
} // namespace KesAudioFolderFiles
