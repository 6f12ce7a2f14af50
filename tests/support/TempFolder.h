// A fresh temporary folder for one test, removed with everything in it when the object goes.
// Message thread or test thread; not shared between threads.
#pragma once

#include <juce_core/juce_core.h>

namespace kestro::test
{
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();

    /** The folder itself (exists for the object's lifetime). */
    [[nodiscard]] const juce::File& folder() const noexcept { return dir; }

    /** A child path inside the folder (not created). */
    [[nodiscard]] juce::File file (const juce::String& name) const { return dir.getChildFile (name); }

private:
    juce::File dir;

    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};
} // namespace kestro::test
