/*
 * Tests that a name from outside can lead to a direct entry of a folder and nowhere else. inside
 * starts from the folder and beside from a file in it, and both answer a refused name with an
 * empty juce::File.
 */
#include "storage/KesChildFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
TEST (KesChildFile, ANameFromOutsideIsOneEntryOfTheFolderOrNothing)
{
    kestro::test::TempFolder temp;
    const auto folder = temp.file ("out");
    // Joins the path as text, because getChildFile takes a name starting with ~ for an absolute
    // path on macOS and Linux and could not supply the expected value.
    const auto direct = [&folder] (const char* name)
    { return juce::File (folder.getFullPathName() + "/" + juce::String::fromUTF8 (name)); };

    const struct
    {
        const char* name;
        bool plain;
    } cases[] = {
        { "~", true },
        { "~x", true },
        { "~Demo 120.0bpm-ABC", true },
        { "~/x", false },
        { "..", false },
        { ".", false },
        { "", false },
        { "a/b", false },
        { "/etc", false },
        { "../x", false },
        { "...", true },
        { ".hidden", true },
        { "x.", true },
        { "Pad H\xc3\xb6he.wav", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (KesChildFile::isPlainName (juce::String::fromUTF8 (c.name)), c.plain);
        const auto child = KesChildFile::inside (folder, juce::String::fromUTF8 (c.name));
        const auto sibling = KesChildFile::beside (folder.getChildFile ("song.wav"), juce::String::fromUTF8 (c.name));
        if (c.plain)
        {
            EXPECT_EQ (child, direct (c.name));
            EXPECT_EQ (child.getParentDirectory(), folder);
            EXPECT_EQ (sibling, child);
        }
        else
        {
            EXPECT_EQ (child, juce::File());
            EXPECT_EQ (sibling, juce::File());
        }
    }
    // Without a folder even a plain name gives nothing. Under the root, the result must not get a
    // second slash.
    EXPECT_EQ (KesChildFile::inside (juce::File(), "x"), juce::File());
    EXPECT_EQ (KesChildFile::inside (juce::File ("/"), "~x"), juce::File ("/~x"));
}
} // namespace
