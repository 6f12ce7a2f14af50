/*
 * Checks how KesTrackFileStore names, writes and clears track files. The name tests compare the
 * strings from safeBaseName and uniqueWavNames. The file tests follow a part file from
 * beginPartFile, through a write by the caller, to publishPartFile. The reap tests fill a folder
 * with drag items and look at what survives. Age is simulated by setting modification times, so a
 * test must finish writing an item before it ages it, as a later write would make it recent again.
 */
#include "pipeline/KesTrackFileStore.h"

#include "tests/support/TempFolder.h"

#include <clocale>
#include <filesystem>
#include <limits>
#include <string>
#include <gtest/gtest.h>

namespace
{
using kestro::test::TempFolder;

// Creates missing parent folders first, so a test can name a nested path directly, and returns the
// file so the call can initialise a constant. The check is an EXPECT because a gtest ASSERT
// returns without a value and would not compile in a function that returns one.
juce::File writeFile (const juce::File& file, const juce::String& text = "x")
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithText (text));
    return file;
}

// Moves the modification time back from now, so 11.0 means last changed eleven minutes ago. A
// failed ASSERT here leaves this helper but not the test that called it.
void age (const juce::File& item, double minutes)
{
    ASSERT_TRUE (item.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (minutes)));
}

TEST (KesTrackFileStore, SafeBaseNameTurnsHostileNamesIntoOneSafeFileName)
{
    struct Case
    {
        juce::String name;
        int maxLength;
        juce::String expected;
    };
    // Each unsafe character becomes one underscore: the two dots and slash of "../" give three, so
    // "../../etc/passwd" starts with six. Plain dots and spaces at the end are dropped instead,
    // and "Track" stands in when nothing is left. A slash with spaces around it ends the name,
    // while a bare one is replaced. Device names gain an underscore that counts towards the
    // length, so "CON" cut to 3 is "CO_". Lengths below 1 still yield one character.
    const Case cases[] = {
        { "Bass / DI", 120, "Bass" },
        { "Lead: Vox!", 120, "Lead_ Vox_" },
        { "...", 120, "Track" },
        { "..", 120, "Track" },
        { "", 120, "Track" },
        { "  . ", 120, "Track" },
        { "../../etc/passwd", 120, "______etc_passwd" },
        { "..\\..\\Windows\\win.ini", 120, "______Windows_win_ini" },
        { "/etc/passwd", 120, "_etc_passwd" },
        { "C:\\Users\\x", 120, "C__Users_x" },
        { "a/b", 120, "a_b" },
        { "Kick.wav", 120, "Kick_wav" },
        { "Kick\nSnare\t\x01", 120, "Kick_Snare__" },
        { juce::String::fromUTF8 ("Vox\xe2\x80\xae"
                                  "vaw.exe"),
          120, "Vox_vaw_exe" }, // right-to-left override
        { juce::String::fromUTF8 ("a\xe2\x88\x95"
                                  "b"),
          120, "a_b" }, // division slash
        { "Pad*?<>|\"", 120, "Pad______" },
        { "Drums . . .", 120, "Drums" },
        { "com1", 120, "com1_" },
        { "CON", 120, "CON_" },
        { "nul", 120, "nul_" },
        { "Lpt9", 120, "Lpt9_" },
        { juce::String::fromUTF8 ("COM\xc2\xb9"), 120, juce::String::fromUTF8 ("COM\xc2\xb9_") }, // a superscript digit is a digit
        { juce::String::fromUTF8 ("lpt\xc2\xb3"), 4, juce::String::fromUTF8 ("lpt_") },
        { juce::String::fromUTF8 ("COM\xc2\xb2x"), 120, juce::String::fromUTF8 ("COM\xc2\xb2x") },
        { "COM0", 120, "COM0" },
        { "CONSOLE", 120, "CONSOLE" },
        { "CON", 3, "CO_" },
        { "Kick", 0, "K" },
        { "Kick", -5, "K" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (KesTrackFileStore::safeBaseName (c.name, c.maxLength), c.expected);
    }
}

// Letters come from Unicode, not the locale: the same names survive under the C library's default
// locale and under a UTF-8 one, while separators, dots, controls and bidi marks of any script go.
TEST (KesTrackFileStore, SafeBaseNameKeepsTheLettersOfEveryScriptInAnyLocale)
{
    struct Case
    {
        const char* name; // UTF-8
        const char* expected;
    };
    // Literals are split where the next letter is also a hex digit, since "\x9fe" would be read as
    // one escape. Non-ASCII spaces and dots are replaced even at the end of a name, where plain
    // ones would be dropped: the four characters after the omega give four underscores.
    const Case cases[] = {
        { "Caf\xc3\xa9 Gr\xc3\xb6\xc3\x9f"
          "e",
          "Caf\xc3\xa9 Gr\xc3\xb6\xc3\x9f"
          "e" }, // Café Größe
        { "Cafe\xcc\x81", "Cafe\xcc\x81" }, // the accent as a combining mark stays with its letter
        { "\xd0\x91\xd0\xb0\xd1\x81-\xd0\xb3\xd0\xb8\xd1\x82\xd0\xb0\xd1\x80\xd0\xb0", "\xd0\x91\xd0\xb0\xd1\x81-\xd0\xb3\xd0\xb8\xd1\x82\xd0\xb0\xd1\x80\xd0\xb0" }, // Бас-гитара
        { "\xce\x9a\xce\xb9\xce\xb8\xce\xac\xcf\x81\xce\xb1 2", "\xce\x9a\xce\xb9\xce\xb8\xce\xac\xcf\x81\xce\xb1 2" }, // Κιθάρα 2
        { "\xe5\xa4\xaa\xe9\xbc\x93 \xe3\x83\xab\xe3\x83\xbc\xe3\x83\x97", "\xe5\xa4\xaa\xe9\xbc\x93 \xe3\x83\xab\xe3\x83\xbc\xe3\x83\x97" }, // 太鼓 ループ
        { "\xd8\xb7\xd8\xa8\xd9\x84\xd8\xa9 \xd9\xa1", "\xd8\xb7\xd8\xa8\xd9\x84\xd8\xa9 \xd9\xa1" }, // طبلة ١ (Arabic-Indic digit)
        { "\xe0\xa4\xa4\xe0\xa4\xac\xe0\xa4\xb2\xe0\xa4\xbe", "\xe0\xa4\xa4\xe0\xa4\xac\xe0\xa4\xb2\xe0\xa4\xbe" }, // तबला, with its vowel sign
        { "\xd0\x91\xd0\xb0\xd1\x81/\xd0\x94\xd0\x98", "\xd0\x91\xd0\xb0\xd1\x81_\xd0\x94\xd0\x98" }, // Бас/ДИ
        { "\xd0\x91\xd0\xb0\xd1\x81 / \xd0\x94\xd0\x98", "\xd0\x91\xd0\xb0\xd1\x81" }, // Бас / ДИ
        { "..\xef\xbc\x8f\xce\xa9\xe2\x80\xae\xe2\x80\x8b\xc2\xa0\xe2\x80\xa4", "___\xce\xa9____" }, // fullwidth solidus, RLO, zero-width and no-break spaces, one-dot leader
        { "\xd0\x91\xd0\xb0\xd1\x81\xe3\x80\x82", "\xd0\x91\xd0\xb0\xd1\x81_" }, // ideographic full stop
        { "\xf0\x9f\xa5\x81 Drums", "_ Drums" }, // a drum emoji is a symbol
        { "\xd0\xa1\xd0\x9e\xd0\x9c"
          "1",
          "\xd0\xa1\xd0\x9e\xd0\x9c"
          "1" }, // Cyrillic look-alike of COM1 is no device name
    };
    const char* const locales[] = { "C", "C.UTF-8" };
    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // call to it.
    const std::string before = std::setlocale (LC_ALL, nullptr);
    for (const auto* locale : locales)
    {
        // A null result means the system lacks this locale and the current one is unchanged, so
        // running the cases would just repeat the previous round.
        if (std::setlocale (LC_ALL, locale) == nullptr)
            continue;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (locale) + ": " + c.name);
            EXPECT_EQ (KesTrackFileStore::safeBaseName (juce::String::fromUTF8 (c.name), 120), juce::String::fromUTF8 (c.expected));
        }
    }
    // The locale belongs to the whole process, so it is put back for the tests that run
    // afterwards. The checks in the loop are EXPECTs, which lets a failing case still reach this
    // line.
    std::setlocale (LC_ALL, before.c_str());

    // Lengths count characters, not bytes.
    const auto cyrillic = juce::String::repeatedString (juce::String::fromUTF8 ("\xd0\x96"), 130);
    // This letter takes two bytes in UTF-8, so the input is 130 characters but 260 bytes; a cut at
    // 120 bytes would leave 60 characters.
    EXPECT_EQ (KesTrackFileStore::safeBaseName (cyrillic, 120).length(), 120);
    // Repeats of a name in another script are numbered like any other.
    const auto bass = juce::String::fromUTF8 ("\xd0\x91\xd0\xb0\xd1\x81");
    // The colon turns into an underscore, so the second name differs from the first and gets no
    // number. The third repeats the first and becomes number 2.
    juce::StringArray names;
    names.add (bass);
    names.add (bass + ":");
    juce::StringArray expected;
    expected.add (bass + ".wav");
    expected.add (bass + "_.wav");
    names.add (bass);
    expected.add (bass + " 2.wav");
    EXPECT_EQ (KesTrackFileStore::uniqueWavNames (names), expected);
}

TEST (KesTrackFileStore, SafeBaseNameIsCutToItsLengthAndStaysOneChildOfItsFolder)
{
    const auto letters = juce::String::repeatedString ("a", 130);
    EXPECT_EQ (KesTrackFileStore::safeBaseName (letters, 120), juce::String::repeatedString ("a", 120));
    EXPECT_EQ (KesTrackFileStore::safeBaseName ("abc", 2), "ab");

    TempFolder temp;
    // getChildFile follows ".." and accepts absolute paths, so a name that kept its separators
    // could land elsewhere. Comparing the parent folder catches that whatever the cleaned name
    // looks like.
    for (const juce::String name : { "../x", "/abs", "..", "a/../../b", "C:\\d", "x\\..\\y", "\x7f" })
    {
        const auto child = temp.folder().getChildFile (KesTrackFileStore::safeBaseName (name, 120) + ".wav");
        EXPECT_EQ (child.getParentDirectory(), temp.folder()) << name;
    }
}

TEST (KesTrackFileStore, UniqueWavNamesNumberRepeatsIgnoringCase)
{
    // Case is ignored when counting repeats but each name keeps its own spelling. Names that
    // differ in case alone would be the same file on a case-insensitive file system.
    EXPECT_EQ (KesTrackFileStore::uniqueWavNames ({ "Kick", "kick", "Kick" }), juce::StringArray ({ "Kick.wav", "kick 2.wav", "Kick 3.wav" }));
    // The first two names differ until they are cleaned, so repeats have to be looked for among
    // the cleaned names, not the given ones.
    EXPECT_EQ (KesTrackFileStore::uniqueWavNames ({ "a/b", "a:b", "" }), juce::StringArray ({ "a_b.wav", "a_b 2.wav", "Track.wav" }));

    // A long name keeps its suffix inside 120 characters.
    const auto letters = juce::String::repeatedString ("a", 130);
    const auto names = KesTrackFileStore::uniqueWavNames ({ letters, letters });
    // 118 letters and the two characters of " 2" make 120; the extension comes on top of that
    // limit.
    EXPECT_EQ (names[1], juce::String::repeatedString ("a", 118) + " 2.wav");
}

TEST (KesTrackFileStore, BeginPartFileMakesATaggedSiblingAndClearsOnlyItsOwnStaleParts)
{
    TempFolder temp;
    const auto target = temp.file ("Drums.wav");

    const auto part = KesTrackFileStore::beginPartFile (target);
    EXPECT_EQ (part.getParentDirectory(), temp.folder());
    const auto name = part.getFileName();
    // An ASSERT, because the tag is cut out below by removing exactly this prefix and ending.
    ASSERT_TRUE (name.startsWith ("Drums.wav.") && name.endsWith (".part")) << name;
    const auto tag = name.fromFirstOccurrenceOf ("Drums.wav.", false, false).upToLastOccurrenceOf (".part", false, false);
    EXPECT_EQ (tag.length(), 12);
    EXPECT_TRUE (tag.containsOnly ("0123456789abcdef")) << tag;
    // beginPartFile hands out a path and leaves creating the file to the caller.
    EXPECT_FALSE (part.exists());
    // A second call for the same target gives another name, so two writers do not share one part
    // file.
    EXPECT_NE (KesTrackFileStore::beginPartFile (target), part);

    // The first two files fit the part pattern of this target and differ in age. The other four
    // each break one condition: another target, no proper tag, a tag of 4 characters instead of
    // 12, or a place in a subfolder.
    const auto old = writeFile (temp.file ("Drums.wav.0123456789ab.part"));
    const auto recent = writeFile (temp.file ("Drums.wav.ba9876543210.part"));
    const auto otherTarget = writeFile (temp.file ("Bass.wav.0123456789ab.part"));
    const auto notOurs = writeFile (temp.file ("Drums.wav.backup-part"));
    const auto shortTag = writeFile (temp.file ("Drums.wav.0123.part"));
    const auto nested = writeFile (temp.file ("sub/Drums.wav.0123456789ab.part"));
    // 11 and 9 minutes lie on either side of the age at which a part counts as stale. A recent one
    // may still be in use by another writer, so it must stay.
    age (old, 11.0);
    age (recent, 9.0);
    // An hour is well past the stale age, so it is the name or place of these files that has to
    // save them.
    for (const auto& f : { otherTarget, notOurs, shortTag, nested })
        age (f, 60.0);

    (void) KesTrackFileStore::beginPartFile (target);
    EXPECT_FALSE (old.exists());
    for (const auto& f : { recent, otherTarget, notOurs, shortTag, nested })
        EXPECT_TRUE (f.existsAsFile()) << f.getFileName();
}

TEST (KesTrackFileStore, BeginPartFileTakesWildcardCharactersInTheTargetLiterally)
{
    TempFolder temp;
    // In a JUCE wildcard pattern a semicolon separates alternatives and a star matches anything.
    // If the target name were used as a pattern, the "*" alternative would match this file too.
    const auto unrelated = writeFile (temp.file ("Keys.wav.0123456789ab.part"));
    const auto mine = writeFile (temp.file ("*;Keys.wav.0123456789ab.part"));
    age (unrelated, 60.0);
    age (mine, 60.0);

    (void) KesTrackFileStore::beginPartFile (temp.file ("*;Keys.wav"));
    EXPECT_TRUE (unrelated.existsAsFile());
    EXPECT_FALSE (mine.exists());
}

TEST (KesTrackFileStore, PublishPartFileReplacesTheTargetWhole)
{
    TempFolder temp;
    const auto target = writeFile (temp.file ("Drums.wav"), "old");
    const auto part = KesTrackFileStore::beginPartFile (target);

    // The part path has been handed out but no file exists there. Publishing must then fail
    // without touching the old target.
    EXPECT_FALSE (KesTrackFileStore::publishPartFile (part, target)); // nothing written yet
    EXPECT_EQ (target.loadFileAsString(), "old");

    writeFile (part, "new");
    EXPECT_TRUE (KesTrackFileStore::publishPartFile (part, target));
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_FALSE (part.exists());

    // Publishing also has to work when there is no earlier file to replace.
    const auto fresh = temp.file ("Bass.wav");
    const auto freshPart = writeFile (KesTrackFileStore::beginPartFile (fresh), "bass");
    EXPECT_TRUE (KesTrackFileStore::publishPartFile (freshPart, fresh));
    EXPECT_EQ (fresh.loadFileAsString(), "bass");

    // A folder in the target's place is not replaced; the part file stays for the caller to delete.
    const auto folderTarget = temp.file ("Keys.wav");
    // Writing a child creates "Keys.wav" as a folder with something in it, which a replacement
    // would destroy.
    writeFile (folderTarget.getChildFile ("inside.txt"));
    const auto keysPart = writeFile (KesTrackFileStore::beginPartFile (folderTarget), "keys");
    EXPECT_FALSE (KesTrackFileStore::publishPartFile (keysPart, folderTarget));
    EXPECT_TRUE (folderTarget.getChildFile ("inside.txt").existsAsFile());
    EXPECT_TRUE (keysPart.existsAsFile());
}

TEST (KesTrackFileStore, ReapDeletesOldDragItemsOnlyDirectlyInsideItsFolder)
{
    TempFolder temp;
    // The cache is a subfolder of the temporary folder, which leaves room beside it for items that
    // reap must not reach.
    const auto cache = temp.file ("cache");
    const auto oldWav = writeFile (cache.getChildFile ("drag-old.wav"));
    const auto newWav = writeFile (cache.getChildFile ("drag-new.wav"));
    const auto otherWav = writeFile (cache.getChildFile ("Kick.wav"));
    const auto otherText = writeFile (cache.getChildFile ("drag-notes.txt"));
    const auto nestedWav = writeFile (cache.getChildFile ("keepme/drag-deep.wav"));
    const auto outsideWav = writeFile (temp.file ("drag-outside.wav"));
    const auto oldFolder = cache.getChildFile ("drag-1");
    writeFile (oldFolder.getChildFile ("a.wav"));
    const auto recentFolder = cache.getChildFile ("drag-2");
    const auto recentFile = writeFile (recentFolder.getChildFile ("b.wav"));
    const auto keep = cache.getChildFile ("drag-3");
    writeFile (keep.getChildFile ("c.wav"));

    // A link inside an old drag folder points outside the cache; reaping removes the link only.
    const auto outsideFolder = temp.file ("elsewhere");
    const auto outsideFile = writeFile (outsideFolder.getChildFile ("precious.wav"));
    // The link is created inside oldFolder and leads to outsideFolder. A recursive delete that
    // followed it would remove precious.wav.
    ASSERT_TRUE (outsideFolder.createSymbolicLink (oldFolder.getChildFile ("link"), false));

    for (const auto& f : { oldWav, otherWav, otherText, nestedWav, outsideWav, oldFolder.getChildFile ("a.wav"), keep.getChildFile ("c.wav"), outsideFile })
        age (f, 120.0);
    // Folders are aged after everything has been written and linked, because adding an entry to a
    // folder renews its modification time.
    for (const auto& d : { oldFolder, keep, cache.getChildFile ("keepme") })
        age (d, 120.0);
    age (recentFile, 120.0); // the folder itself is recent

    // The huge byte limit switches the size rule off, so age alone decides. The count is 2 because
    // drag-old.wav and the folder drag-1 are one item each, whatever the folder holds. keep is
    // just as old and stays.
    EXPECT_EQ (KesTrackFileStore::reap (cache, juce::RelativeTime::minutes (60.0), std::numeric_limits<juce::int64>::max(), keep), 2);
    EXPECT_FALSE (oldWav.exists());
    EXPECT_FALSE (oldFolder.exists());
    for (const auto& f : { newWav, otherWav, otherText, nestedWav, outsideWav, recentFile, keep.getChildFile ("c.wav"), outsideFile })
        EXPECT_TRUE (f.existsAsFile()) << f.getFullPathName();

    // Zero age and zero bytes would allow everything to go, so the result 0 comes from the path: a
    // missing folder here, a plain file below.
    EXPECT_EQ (KesTrackFileStore::reap (cache.getChildFile ("missing"), juce::RelativeTime(), 0, {}), 0);
    EXPECT_EQ (KesTrackFileStore::reap (otherWav, juce::RelativeTime(), 0, {}), 0);
}

TEST (KesTrackFileStore, ReapWithZeroAgeTakesEveryDragItemButKeep)
{
    TempFolder temp;
    const auto cache = temp.folder();
    writeFile (cache.getChildFile ("drag-a.wav"));
    writeFile (cache.getChildFile ("drag-1/x.wav"));
    cache.getChildFile ("drag-2").createDirectory();
    const auto keep = cache.getChildFile ("drag-3");
    writeFile (keep.getChildFile ("y.wav"));
    const auto other = writeFile (cache.getChildFile ("Kick.wav"));

    // Counts drag-a.wav, drag-1 and the empty drag-2. With zero age, items made a moment ago
    // already qualify.
    EXPECT_EQ (KesTrackFileStore::reap (cache, juce::RelativeTime(), std::numeric_limits<juce::int64>::max(), keep), 3);
    EXPECT_TRUE (keep.getChildFile ("y.wav").existsAsFile());
    EXPECT_TRUE (other.existsAsFile());
    // Not recursive: the two entries left are the folder drag-3 and Kick.wav.
    EXPECT_EQ (cache.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST (KesTrackFileStore, ReapDeletesTheOldestFoldersUntilTheTotalFitsAndNeverKeep)
{
    TempFolder temp;
    const auto cache = temp.folder();
    // Widened before the shift, as 2 << 30 is 2147483648 and overflows a 32-bit int.
    constexpr juce::int64 twoGiB = juce::int64 (2) << 30;
    const auto makeFolder = [&] (const juce::String& name, double minutesAgo)
    {
        const auto dir = cache.getChildFile (name);
        const auto file = writeFile (dir.getChildFile ("t.wav"));
        std::filesystem::resize_file (file.getFullPathName().toStdString(), static_cast<std::uintmax_t> (twoGiB)); // sparse
        // Resizing renews the file's time and creating the file renews the folder's, so both are
        // aged last.
        age (file, minutesAgo);
        age (dir, minutesAgo);
        return dir;
    };
    const auto oldest = makeFolder ("drag-a", 30.0);
    const auto middle = makeFolder ("drag-b", 20.0);
    const auto newest = makeFolder ("drag-c", 10.0);
    // Room for exactly two of the 2 GiB folders. All of them are younger than the hour below, so
    // the size rule alone can remove them.
    const auto limit = juce::int64 (4) << 30;
    const auto anHour = juce::RelativeTime::hours (1.0);

    // keep protects the oldest, so the next oldest goes instead.
    EXPECT_EQ (KesTrackFileStore::reap (cache, anHour, limit, oldest), 1);
    EXPECT_TRUE (oldest.isDirectory());
    EXPECT_FALSE (middle.exists());
    EXPECT_TRUE (newest.isDirectory());

    makeFolder ("drag-d", 5.0);
    // drag-d brings the total back to 6 GiB. With an empty keep the oldest folder is no longer
    // protected and goes first.
    EXPECT_EQ (KesTrackFileStore::reap (cache, anHour, limit, {}), 1);
    EXPECT_FALSE (oldest.exists());
    EXPECT_TRUE (newest.isDirectory());
    // A total equal to the limit fits, so a repeated call removes nothing.
    EXPECT_EQ (KesTrackFileStore::reap (cache, anHour, limit, {}), 0);
}
} // namespace
