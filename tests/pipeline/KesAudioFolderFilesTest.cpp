#include "pipeline/KesAudioFolderFiles.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
juce::StringArray relativeNames (const juce::Array<juce::File>& files, const juce::File& root)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getRelativePathFrom (root));
    names.sort (false);
    return names;
}

void touch (const juce::File& file)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("x"));
}
} // namespace

TEST (KesAudioFolderFiles, ListsMatchingVisibleFilesOnly)
{
    kestro::test::TempFolder temp;
    const auto root = temp.folder();
    for (const char* name : { "Kick.wav", "Bass.FLAC", "notes.txt", ".hidden.wav", "sub/Pad.aif", ".cache/Vox.mp3",
                              "sub/.deep/Hat.wav", "sub/deeper/Lead.aiff" })
        touch (root.getChildFile (name));
    ASSERT_TRUE (root.getChildFile ("folder.wav").createDirectory());

    const juce::String pattern = "*.wav;*.flac;*.aiff;*.aif;*.mp3";
    EXPECT_EQ (relativeNames (KesAudioFolderFiles::collect (root, false, pattern), root),
               juce::StringArray ({ "Bass.FLAC", "Kick.wav" }));
    EXPECT_EQ (relativeNames (KesAudioFolderFiles::collect (root, true, pattern), root),
               juce::StringArray ({ "Bass.FLAC", "Kick.wav", "sub/Pad.aif", "sub/deeper/Lead.aiff" }));

    EXPECT_TRUE (KesAudioFolderFiles::collect (root.getChildFile ("Kick.wav"), true, pattern).isEmpty());
    EXPECT_TRUE (KesAudioFolderFiles::collect (root.getChildFile ("absent"), true, pattern).isEmpty());
}

TEST (KesAudioFolderFiles, HiddenRootItselfDoesNotHideItsFiles)
{
    kestro::test::TempFolder temp;
    const auto root = temp.folder().getChildFile (".stems");
    touch (root.getChildFile ("Kick.wav"));
    EXPECT_EQ (KesAudioFolderFiles::collect (root, false, "*.wav").size(), 1);

    EXPECT_TRUE (KesAudioFolderFiles::isVisibleFile (root.getChildFile ("a/b.wav"), root));
    EXPECT_FALSE (KesAudioFolderFiles::isVisibleFile (root.getChildFile (".a/b.wav"), root));
    // Without the root on the way up the walk ends at the top of the file system.
    EXPECT_FALSE (KesAudioFolderFiles::isVisibleFile (root.getChildFile ("b.wav"), juce::File ("/nowhere")));
    EXPECT_TRUE (KesAudioFolderFiles::isVisibleFile (juce::File ("/tmp/x/b.wav"), juce::File ("/elsewhere")));
}
