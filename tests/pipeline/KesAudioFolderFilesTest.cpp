#include "pipeline/KesAudioFolderFiles.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace
{
// As the root user every permission is granted: the check then runs in a child that has
// dropped to an ordinary user, and reports through its exit status.
juce::String whyUnreadableAsAnOrdinaryUser (const juce::File& file)
{
    if (::geteuid() != 0)
        return KesAudioFolderFiles::whyUnreadable (file);
    const pid_t child = ::fork();
    if (child == 0)
    {
        constexpr uid_t kNobody = 65534;
        if (::setgid (kNobody) != 0 || ::setuid (kNobody) != 0)
            ::_exit (2);
        ::_exit (KesAudioFolderFiles::whyUnreadable (file) == "permission denied" ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid (child, &status, 0) != child || ! WIFEXITED (status))
        return "no child";
    return WEXITSTATUS (status) == 0 ? juce::String ("permission denied") : juce::String ("child saw ") + juce::String (WEXITSTATUS (status));
}
} // namespace

TEST (KesAudioFolderFiles, OnlyRegularReadableFilesAreReadableAndTheOthersSayWhy)
{
    kestro::test::TempFolder temp;
    const auto root = temp.folder();
    touch (root.getChildFile ("Kick.wav"));
    ASSERT_EQ (::mkfifo (root.getChildFile ("y.wav").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (root.getChildFile ("folder.wav").createDirectory());
    ASSERT_TRUE (root.getChildFile ("Kick.wav").createSymbolicLink (root.getChildFile ("link.wav"), true));
    ASSERT_TRUE (root.getChildFile ("y.wav").createSymbolicLink (root.getChildFile ("fifo-link.wav"), true));

    const struct
    {
        juce::File file;
        const char* why;
    } cases[] = {
        { root.getChildFile ("Kick.wav"), "" },
        { root.getChildFile ("link.wav"), "" },
        { root.getChildFile ("y.wav"), "not a regular file" },
        { root.getChildFile ("fifo-link.wav"), "not a regular file" },
        { juce::File ("/dev/null"), "not a regular file" },
        { root.getChildFile ("folder.wav"), "not a regular file" },
        { root.getChildFile ("gone.wav"), "missing" },
        { root.getChildFile ("Kick.wav").getChildFile ("below.wav"), "missing" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KesAudioFolderFiles::whyUnreadable (c.file), c.why) << c.file.getFullPathName();

    // A file the user may not read, in a folder anyone may enter.
    ASSERT_EQ (::chmod (root.getFullPathName().toRawUTF8(), 0755), 0);
    const auto locked = root.getChildFile ("Locked.wav");
    touch (locked);
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0), 0);
    EXPECT_EQ (whyUnreadableAsAnOrdinaryUser (locked), "permission denied");
}

TEST (KesAudioFolderFiles, ANameThatIsNotUtf8ComesBackReadableOnceAndSaysWhyItCannotBeRead)
{
    // Names written in Latin-1, as an old archive or a foreign disk may hold them. Some of their bytes
    // read as the start of a longer character, so the framework's own listing may turn them into
    // another name that does not exist.
    struct Case
    {
        const char* latin1;
        const char* shown; // UTF-8, with U+FFFD for the byte that is not
    };
    const Case cases[] = {
        { "Pad H\xf6he.wav", "Pad H\xef\xbf\xbdhe.wav" },
        { "\xe9tude Kick.wav", "\xef\xbf\xbdtude Kick.wav" },
        { "Caf\xe9 Bass.wav", "Caf\xef\xbf\xbd Bass.wav" },
        { "Stra\xdf"
          "e Lead.wav",
          "Stra\xef\xbf\xbd"
          "e Lead.wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        kestro::test::TempFolder temp;
        const auto root = temp.folder();
        touch (root.getChildFile ("Kick.wav"));
        const std::string latin1 = root.getFullPathName().toStdString() + "/" + c.latin1;
        const int fd = ::open (latin1.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE (fd, 0);
        ::close (fd);

        // Listed once: either as the framework kept it, byte for byte and readable, or in its readable
        // form with the reason it cannot be opened.
        const auto files = KesAudioFolderFiles::collect (root, false, "*.wav");
        ASSERT_EQ (files.size(), 2);
        const auto& other = files[0].getFileName() == "Kick.wav" ? files[1] : files[0];
        EXPECT_NE (other.getFileName(), "Kick.wav");
        if (other.getFileName() == juce::String::fromUTF8 (c.shown))
            EXPECT_EQ (KesAudioFolderFiles::whyUnreadable (other), "the name is not valid UTF-8");
        else
            EXPECT_EQ (KesAudioFolderFiles::whyUnreadable (other), "") << "a name kept byte for byte names the file";
    }
}
