/*
 * Joins a random suffix with a check for existing names, so tests running side by side are
 * unlikely to share a folder.
 */
#include "tests/support/TempFolder.h"

namespace kestro::test
{
TempFolder::TempFolder()
    : dir (juce::File::getSpecialLocation (juce::File::tempDirectory)
               .getNonexistentChildFile ("kestrova-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), {}, false))
{
    dir.createDirectory();
}

TempFolder::~TempFolder()
{
    dir.deleteRecursively();
}
} // namespace kestro::test
