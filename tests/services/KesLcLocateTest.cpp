/*
 * Builds small folders of fake loop files and checks which of them locate pairs with the sources
 * of a session. Names select the candidates, ignoring case and extension; a digest then chooses
 * among files of the same name, with the first in folder order as the fallback. Sources without a
 * file end up in missing, in session order. The files hold plain text because names and bytes are
 * what counts, not audio.
 */
#include "services/KesLcLocate.h"

#include "pipeline/KesAudioFolderFiles.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using KesLcLocate::locate;

const juce::String kAbcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// The uuid comes from the name, so two sources of one name share it. Without a hash the source
// carries no digest.
KesLcSession::Source source (const juce::String& name, const juce::String& hash = {})
{
    return { "uuid-" + name, name, hash, 124.0 };
}

KesLcSession::Data sessionOf (std::vector<KesLcSession::Source> sources)
{
    KesLcSession::Data data;
    data.sources = std::move (sources);
    return data;
}

// Uses EXPECT because ASSERT needs a function returning void, and creates the parent first since
// replaceWithText does not.
juce::File write (const juce::File& file, const juce::String& content)
{
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    EXPECT_TRUE (file.replaceWithText (content));
    return file;
}

TEST (KesLcLocate, DigestIsLowerCaseHexOfTheWholeFileAndEmptyWhenUnreadable)
{
    kestro::test::TempFolder temp;
    EXPECT_EQ (KesLcLocate::sha256Of (write (temp.file ("abc.wav"), "abc")), kAbcDigest);
    EXPECT_EQ (KesLcLocate::sha256Of (temp.file ("absent.wav")), "");
}

TEST (KesLcLocate, FindsByNameIgnoringCaseAndExtensionInSubFolders)
{
    kestro::test::TempFolder temp;
    const auto kick = write (temp.file ("drums/deep/kick 01.WAV"), "k");
    const auto bass = write (temp.file ("Bass.Line.aif"), "b");
    write (temp.file ("Pad.ogg"), "p");

    // Just the last extension is dropped for the comparison, so bass.line.AIF finds Bass.Line.aif
    // with its inner dot. Four sources give three matches and one missing entry.
    const auto result = locate (sessionOf ({ source ("Kick 01"), source ("bass.line.AIF"), source ("Pad"), source ("Kick 01") }),
                                temp.folder());

    ASSERT_EQ (result.matches.size(), 3u);
    EXPECT_EQ (result.matches[0].file, kick);
    EXPECT_EQ (result.matches[0].uuid, "uuid-Kick 01");
    EXPECT_EQ (result.matches[0].bpm, 124.0);
    EXPECT_FALSE (result.matches[0].byHash);
    EXPECT_EQ (result.matches[1].file, bass);
    EXPECT_EQ (result.matches[2].file, kick); // same name looked up again, same file
    EXPECT_EQ (result.missing, juce::StringArray ("Pad")); // .ogg is not a loop format here
}

// The collector decides which same-name file comes first, so the tests ask it for its order.
juce::Array<juce::File> folderOrder (const juce::File& folder)
{
    // The patterns must keep to the formats locate accepts, or the positions here would differ
    // from its own.
    return KesAudioFolderFiles::collect (folder, true, "*.wav;*.flac;*.aiff;*.aif;*.mp3");
}

TEST (KesLcLocate, DigestChoosesAmongSameNameFilesElseTheFirstIsTaken)
{
    kestro::test::TempFolder temp;
    write (temp.file ("a/Snare.wav"), "other");
    write (temp.file ("b/snare.flac"), "other too");
    const auto order = folderOrder (temp.folder());
    ASSERT_EQ (order.size(), 2);
    write (order[1], "abc"); // only the second in folder order carries the digest

    // The first source's digest picks the later file over the earlier one; the second source's
    // digest fits neither file.
    const auto result = locate (sessionOf ({ source ("Snare", kAbcDigest), source ("Snare", juce::String::repeatedString ("0", 64)) }),
                                temp.folder());

    ASSERT_EQ (result.matches.size(), 2u);
    EXPECT_EQ (result.matches[0].file, order[1]);
    EXPECT_TRUE (result.matches[0].byHash);
    EXPECT_EQ (result.matches[0].hash, kAbcDigest);
    EXPECT_EQ (result.matches[1].file, order[0]); // digest mismatch: first by name, not by content
    EXPECT_FALSE (result.matches[1].byHash);
    EXPECT_TRUE (result.missing.isEmpty());
}

TEST (KesLcLocate, RightContentUnderAnotherNameIsNotFound)
{
    kestro::test::TempFolder temp;
    // The bytes have the wanted digest, but no file is called Hat. A digest only decides between
    // files whose name already fits.
    write (temp.file ("Renamed.wav"), "abc");

    const auto result = locate (sessionOf ({ source ("Hat", kAbcDigest) }), temp.folder());
    EXPECT_TRUE (result.matches.empty());
    EXPECT_EQ (result.missing, juce::StringArray ("Hat"));
}

TEST (KesLcLocate, WrittenFilesAreNeverChosen)
{
    kestro::test::TempFolder temp;
    write (temp.file ("My_Exported_Loops/Vox.wav"), "v");
    // Vox and Lead exist with fitting names, yet the folders they lie in rule them out, while Keys
    // in an ordinary folder is found.
    write (temp.file ("Stems_GENERATED_1/Lead.wav"), "l");
    const auto keys = write (temp.file ("keys/Keys.wav"), "k");

    const auto result = locate (sessionOf ({ source ("Vox"), source ("Lead"), source ("Keys") }), temp.folder());
    ASSERT_EQ (result.matches.size(), 1u);
    EXPECT_EQ (result.matches[0].file, keys);
    EXPECT_EQ (result.missing, juce::StringArray ({ "Vox", "Lead" }));
}

TEST (KesLcLocate, EmptyOrAbsentFolderListsEverySourceAsMissing)
{
    kestro::test::TempFolder temp;
    const auto data = sessionOf ({ source ("One"), source ("Two") });
    // An empty folder, a path that was never created, and a default File with no path at all.
    for (const auto& folder : { temp.folder(), temp.file ("absent"), juce::File() })
    {
        const auto result = locate (data, folder);
        EXPECT_TRUE (result.matches.empty());
        EXPECT_EQ (result.missing, juce::StringArray ({ "One", "Two" }));
    }
}

// Names come from the session file; none may reach a file outside the chosen folder, even one that exists there.
TEST (KesLcLocate, HostileNamesResolveOnlyInsideTheFolder)
{
    kestro::test::TempFolder temp;
    const auto loops = temp.file ("loops");
    // Its content has the digest that the sources below carry, so a name that got out of loops
    // would find a full match and show up in matches.
    write (temp.file ("outside.wav"), "abc");
    write (temp.file ("loops/sub/inner.wav"), "i");
    const auto outsideAbsolute = temp.file ("outside.wav").getFullPathName();

    // Covers parent steps, an absolute path, wildcards, bare dots, an empty name and a trailing
    // slash or newline. Even sub/inner.wav, which exists inside the folder, counts as missing:
    // names are matched as names and not followed as paths.
    const juce::StringArray names { "../outside.wav", "../outside", outsideAbsolute, "sub/inner.wav", "sub/inner",
                                    "*", "*.wav", "inner?", "..", ".", "", "inner.wav/", "inner\n" };
    std::vector<KesLcSession::Source> sources;
    for (const auto& n : names)
        sources.push_back (source (n, kAbcDigest));

    const auto result = locate (sessionOf (sources), loops);
    EXPECT_TRUE (result.matches.empty());
    EXPECT_EQ (result.missing, names);
}
} // namespace
