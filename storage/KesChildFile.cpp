#include "storage/KesChildFile.h"

bool KesChildFile::isPlainName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsChar ('/')
           && ! name.containsChar (juce::File::getSeparatorChar());
}

juce::File KesChildFile::inside (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || ! isPlainName (name))
        return {};
    // "./" first: the framework then appends the rest as it stands, a leading "~" included.
    return folder.getChildFile ("./" + name);
}

juce::File KesChildFile::beside (const juce::File& file, const juce::String& name)
{
    return file == juce::File() ? juce::File() : inside (file.getParentDirectory(), name);
}
