#include "ui/foundation/KesShippedDocument.h"

juce::File KesShippedDocument::find (const juce::String& name)
{
    // Callers only rely on the fallback to the web address when nothing is found here.
    const auto bundle = juce::File::getSpecialLocation (juce::File::currentApplicationFile);
    return bundle.getParentDirectory().getParentDirectory().getChildFile ("Resources").getChildFile (name);
}

bool KesShippedDocument::open (const juce::String& name, const juce::String& webAddress)
{
    const auto file = find (name);
    if (file.existsAsFile())
        return file.startAsProcess();
    return juce::URL (webAddress).launchInDefaultBrowser();
}
