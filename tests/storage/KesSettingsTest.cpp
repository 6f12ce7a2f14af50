/*
 * Checks how settings travel between the settings object and its JSON file, mostly by putting raw
 * text on disk and asking a getter, or by calling a setter and parsing the file again. The fixture
 * gives the tests that use it a temporary data folder, and the file there is the only state that
 * passes from one call to the next. Reading has to be tolerant: an odd value is converted, clamped
 * or replaced by its default, while a file that can't be read as an object is renamed aside.
 * Writing has to keep foreign keys, the key order and, when it fails, the old text.
 */
#include "storage/KesSettings.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
using kestro::test::CapturingLogger;

// The test framework builds a new fixture for each test, so no test starts with a file left by
// another. The helpers look at the disk directly, which proves what was stored without relying on
// the getters.
class SettingsTest : public ::testing::Test
{
protected:
    // Must stay above settings: members are built in the order of declaration, and settings takes
    // its folder from temp.
    kestro::test::TempFolder temp;
    KesSettings settings{ temp.file ("data") };

    juce::File file() const { return settings.getFile(); }

    // A failed assertion here leaves only this helper, not the calling test, which goes on with
    // the failure recorded. The text replaces the whole file, so keys from an earlier write are
    // gone.
    void store (const juce::String& json) const { ASSERT_TRUE (file().replaceWithText (json)); }

    // Gives the top-level keys in the order of the file, since a parsed juce object keeps its
    // properties as they were added. A missing file, broken JSON or a root that is no object gives
    // an empty list.
    juce::StringArray keysOnDisk() const
    {
        juce::StringArray keys;
        const auto parsed = juce::JSON::parse (file());
        if (auto* object = parsed.getDynamicObject())
            for (const auto& property : object->getProperties())
                keys.add (property.name.toString());
        return keys;
    }

    // Lists everything directly inside the data folder, subfolders too, so a forgotten temporary
    // file shows up in a comparison. Sorting makes the result independent of the order in which
    // the file system reports entries.
    juce::StringArray folderNames() const
    {
        juce::StringArray names;
        for (const auto& child : settings.getDataFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (child.getFileName());
        names.sort (false);
        return names;
    }
};

// Takes the expected keys and their order from the defaults table itself, so a key added there
// needs no second list here; only the counts 20 and 19 in the tests must follow.
juce::StringArray defaultKeys()
{
    juce::StringArray keys;
    for (const auto& entry : KesSettings::defaults())
        keys.add (entry.first.toString());
    return keys;
}

TEST (PathsTest, StandardRootIsTheHomeFoldersApplicationSupportFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (KesPaths::standard().root, home.getChildFile ("Library").getChildFile ("Application Support").getChildFile ("Kestrova"));
}

TEST (PathsTest, SettingsCreateTheirDataFolderWithParentsAndLiveInIt)
{
    kestro::test::TempFolder temp;
    const auto folder = temp.file ("a").getChildFile ("b").getChildFile ("data");
    // Neither a nor b exists yet, so the constructor alone has to create all three levels; nothing
    // is written to the settings file for it.
    const KesSettings settings (folder);
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (settings.getDataFolder(), folder);
    EXPECT_EQ (settings.getFile(), folder.getChildFile ("settings.json"));
}

TEST_F (SettingsTest, WithoutAFileEveryGetterGivesItsDefaultAndNothingIsWritten)
{
    EXPECT_EQ (settings.getUiScale(), 1.0);
    EXPECT_EQ (settings.getPreviewVolumeDecibels(), 0.0);
    EXPECT_FALSE (settings.getClickEnabled());
    EXPECT_EQ (settings.getAudioDeviceState(), "");
    EXPECT_EQ (settings.getWindowState(), "");
    EXPECT_EQ (settings.getUiLanguage(), "auto");
    EXPECT_EQ (settings.getVocabulary(), "electronic");
    EXPECT_EQ (settings.getArrangementTemplate(), "techno");
    EXPECT_TRUE (settings.getTemplateNumbersShown());
    EXPECT_TRUE (settings.getTooltipsEnabled());
    EXPECT_TRUE (settings.getReopenLastSession());
    EXPECT_EQ (settings.getTrackSort(), "name");
    EXPECT_EQ (settings.getTrackHeadWidth(), 312);
    EXPECT_EQ (settings.getSideDockWidth(), 356);
    EXPECT_FALSE (settings.getSideDockCollapsed());
    EXPECT_FALSE (settings.getEnergyStripCollapsed());
    EXPECT_FALSE (settings.getFindingsStripCollapsed());
    EXPECT_TRUE (settings.getTrackCacheEnabled());
    EXPECT_EQ (settings.getTrackCacheLimitGb(), 8);
    // The braces make the 8 a 64-bit number before the shift: 8 GB is 8589934592 bytes, which a
    // 32-bit int can't hold.
    EXPECT_EQ (settings.getTrackCacheLimitBytes(), std::int64_t{ 8 } << 30);
    EXPECT_FALSE (settings.getTourSeen());
    EXPECT_EQ (settings.getLoopcloudFolder(), "");
    EXPECT_EQ (settings.getDismissedUpdateVersion(), "");
    // Comes after all the getters on purpose, because a getter that saved its default would leave
    // a file behind.
    EXPECT_FALSE (file().exists());
}

TEST_F (SettingsTest, FillingAFreshFileWritesTheTwentyKeysInOrderWithCrLf)
{
    EXPECT_EQ (settings.fillInMissingKeys(), 20);
    EXPECT_EQ (keysOnDisk(), defaultKeys());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file().loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_EQ (static_cast<unsigned char> (bytes[0]), '{'); // no byte-order mark
    EXPECT_GT (text.length(), 0);
    EXPECT_TRUE (text.contains ("\r\n"));
    // Taking out the complete pairs first leaves only stray characters to find: "a\r\nb\n" becomes
    // "ab\n" and would fail.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\r'));

    // The result counts the keys that were missing, so a second run over the complete file finds
    // none.
    EXPECT_EQ (settings.fillInMissingKeys(), 0);
    EXPECT_EQ (folderNames(), juce::StringArray ("settings.json")); // no temporary file left behind
}

TEST_F (SettingsTest, FillingAnOlderFileKeepsItsKeysFirstAndAppendsTheRestInOrder)
{
    store (R"({"uiLanguage": "de"})");
    // One of the 20 keys is already there, which leaves 19 to add.
    EXPECT_EQ (settings.fillInMissingKeys(), 19);

    auto expected = defaultKeys();
    // The key has to leave its place in the table before it goes to the front, or the expected
    // list would hold it twice.
    expected.removeString ("uiLanguage");
    expected.insert (0, "uiLanguage");
    EXPECT_EQ (keysOnDisk(), expected);
    // Filling in must not put the default "auto" over a value the file already has.
    EXPECT_EQ (settings.getUiLanguage(), "de");
}

TEST_F (SettingsTest, WritesKeepUnknownKeysAndTheKeyOrder)
{
    // The settings don't know handKey, uiScaleFactor is overwritten where it stands, and
    // loopcloudFolder is absent and so goes to the end. The nested list shows that foreign values
    // survive the rewrite at any depth used here.
    store (R"({"handKey": {"list": [1, "two", {"deep": true}]}, "uiScaleFactor": 2, "tourSeen": false})");
    settings.write ("uiScaleFactor", 1.5);
    settings.write ("loopcloudFolder", "/Users/x/Loopcloud");

    EXPECT_EQ (keysOnDisk(), juce::StringArray ({ "handKey", "uiScaleFactor", "tourSeen", "loopcloudFolder" }));
    const auto handKey = juce::JSON::parse (file())["handKey"];
    // The second argument asks for the value on one line, which makes the text comparable with the
    // literal.
    EXPECT_EQ (juce::JSON::toString (handKey, true), R"({"list": [1, "two", {"deep": true}]})");
    EXPECT_EQ (settings.getUiScale(), 1.5);
    EXPECT_EQ (settings.getLoopcloudFolder(), "/Users/x/Loopcloud");
}

TEST_F (SettingsTest, EveryReadSeesTheFileAsItIsNow)
{
    settings.setTooltipsEnabled (false);
    EXPECT_FALSE (settings.getTooltipsEnabled());
    // Changes the file behind the object's back. A value remembered from the setter would still
    // read false on the next line.
    store (R"({"tooltipsEnabled": true})");
    EXPECT_TRUE (settings.getTooltipsEnabled());

    // A second object on the same folder stands for another writer. Its write must start from the
    // present file, otherwise the tooltipsEnabled value stored above would be lost.
    const KesSettings other (settings.getDataFolder());
    other.setReopenLastSession (false);
    EXPECT_FALSE (settings.getReopenLastSession());
    EXPECT_TRUE (settings.getTooltipsEnabled());
}

TEST_F (SettingsTest, SettersRoundTripAndStoreOnlyWhatTheirRuleAccepts)
{
    struct Case
    {
        const char* name;
        std::function<void (const KesSettings&)> set;
        const char* key;
        // The value expected in the file after the setter ran, not the value passed to it.
        juce::var stored;
    };
    // The cases run in this order on one file with no reset between them, so a later case
    // overwrites an earlier one with the same key. Numbers are clamped or snapped before they are
    // stored (99 becomes 12, a limit of 20 becomes 16), and words must match exactly, capitals
    // included, or the default is stored.
    const std::vector<Case> cases{
        { "volume", [] (const KesSettings& s)
          { s.setPreviewVolumeDecibels (-6.5); },
          "previewVolumeDb", -6.5 },
        { "volume above", [] (const KesSettings& s)
          { s.setPreviewVolumeDecibels (99.0); },
          "previewVolumeDb", 12.0 },
        { "volume below", [] (const KesSettings& s)
          { s.setPreviewVolumeDecibels (-1.0e300); },
          "previewVolumeDb", -30.0 },
        { "device", [] (const KesSettings& s)
          { s.setAudioDeviceState ("<DEVICESETUP rate=\"48000\"/>"); },
          "audioDeviceState", "<DEVICESETUP rate=\"48000\"/>" },
        { "language", [] (const KesSettings& s)
          { s.setUiLanguage ("fr"); },
          "uiLanguage", "fr" },
        { "language in capitals", [] (const KesSettings& s)
          { s.setUiLanguage ("EN"); },
          "uiLanguage", "auto" },
        { "vocabulary", [] (const KesSettings& s)
          { s.setVocabulary ("hiphop"); },
          "sectionVocabulary", "hiphop" },
        { "custom genre", [] (const KesSettings& s)
          { s.setVocabulary ("genre:7"); },
          "sectionVocabulary", "genre:7" },
        { "genre name", [] (const KesSettings& s)
          { s.setVocabulary ("Deep House"); },
          "sectionVocabulary", "electronic" },
        { "template", [] (const KesSettings& s)
          { s.setArrangementTemplate ("user:3"); },
          "arrangementTemplate", "user:3" },
        { "empty template", [] (const KesSettings& s)
          { s.setArrangementTemplate (""); },
          "arrangementTemplate", "techno" },
        { "sort", [] (const KesSettings& s)
          { s.setTrackSort ("role"); },
          "trackSortOrder", "role" },
        { "odd sort", [] (const KesSettings& s)
          { s.setTrackSort ("Role"); },
          "trackSortOrder", "name" },
        { "cache off", [] (const KesSettings& s)
          { s.setTrackCacheEnabled (false); },
          "trackCacheEnabled", false },
        { "cache limit", [] (const KesSettings& s)
          { s.setTrackCacheLimitGb (20); },
          "trackCacheLimitGb", 16 },
        { "cache limit low", [] (const KesSettings& s)
          { s.setTrackCacheLimitGb (-4); },
          "trackCacheLimitGb", 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.set (settings);
        const auto stored = juce::JSON::parse (file())[c.key];
        EXPECT_EQ (stored.toString(), c.stored.toString());
        // Text alone would let the string "16" pass for the number 16, so the kind of value is
        // compared as well.
        EXPECT_EQ (stored.isString(), c.stored.isString());
    }
    // Relies on "volume below" being the last volume case, as the next line relies on "cache limit
    // low" being the last one for the limit.
    EXPECT_EQ (settings.getPreviewVolumeDecibels(), -30.0);
    EXPECT_EQ (settings.getTrackCacheLimitBytes(), std::int64_t{ 2 } << 30);
}

TEST_F (SettingsTest, NumbersKeepTheirPointInADecimalCommaProcess)
{
    // In this locale the C library formats and parses numbers with a comma. Written that way, -6.5
    // would become "-6,5", which is not a JSON number.
    const kestro::test::ScopedLocale german ("de_DE.UTF-8");
    // Without the locale the checks below would pass and prove nothing, so the test fails here
    // instead.
    ASSERT_TRUE (german.isEntered()) << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh";
    settings.setPreviewVolumeDecibels (-6.5);
    EXPECT_TRUE (file().loadFileAsString().contains ("-6.5")) << file().loadFileAsString();
    EXPECT_EQ (settings.getPreviewVolumeDecibels(), -6.5);
    // The reading direction: a parser bound to the locale would stop at the point and read 1.
    store ("{\"uiScaleFactor\": 1.25}");
    EXPECT_EQ (settings.getUiScale(), 1.25);
}

TEST_F (SettingsTest, ReadRulesConvertClampAndReplaceStoredValues)
{
    struct Case
    {
        const char* key;
        // Raw JSON text, so quotes matter: 300 is a number and "\"300\"" a string, and both must
        // read as 300.
        const char* json; // the stored value
        // Returns a juce::var so that one table can hold getters for numbers, words and flags; the
        // lambdas below do the wrapping.
        std::function<juce::var (const KesSettings&)> get;
        juce::var expected;
    };
    const auto scale = [] (const KesSettings& s)
    { return juce::var (s.getUiScale()); };
    const auto volume = [] (const KesSettings& s)
    { return juce::var (s.getPreviewVolumeDecibels()); };
    const auto head = [] (const KesSettings& s)
    { return juce::var (s.getTrackHeadWidth()); };
    const auto dock = [] (const KesSettings& s)
    { return juce::var (s.getSideDockWidth()); };
    const auto limit = [] (const KesSettings& s)
    { return juce::var (s.getTrackCacheLimitGb()); };
    const auto language = [] (const KesSettings& s)
    { return juce::var (s.getUiLanguage()); };
    const auto vocabulary = [] (const KesSettings& s)
    { return juce::var (s.getVocabulary()); };
    const auto sort = [] (const KesSettings& s)
    { return juce::var (s.getTrackSort()); };
    const auto templ = [] (const KesSettings& s)
    { return juce::var (s.getArrangementTemplate()); };
    const auto click = [] (const KesSettings& s)
    { return juce::var (s.getClickEnabled()); };
    const auto window = [] (const KesSettings& s)
    { return juce::var (s.getWindowState()); };

    // Fractions are cut, not rounded: 400.9 reads as 400. A scale that is no number ends at the
    // lower limit 0.5, not at the default 1.0. The width 4294967297 is 2^32 + 1 and would read as
    // 1 if cut to 32 bits; 18446744073709551617 is 2^64 + 1 and does the same at 64 bits. An empty
    // template is kept when read, although the setter replaces it with "techno".
    const std::vector<Case> cases{
        { "uiScaleFactor", "7", scale, 3.0 },
        { "uiScaleFactor", "0.1", scale, 0.5 },
        { "uiScaleFactor", "\"abc\"", scale, 0.5 },
        { "uiScaleFactor", "\"2.25\"", scale, 2.25 },
        { "uiScaleFactor", "1e308", scale, 3.0 },
        { "uiScaleFactor", "true", scale, 1.0 },
        { "previewVolumeDb", "-100", volume, -30.0 },
        { "previewVolumeDb", "40", volume, 12.0 },
        { "trackHeadWidth", "0", head, 1 },
        { "trackHeadWidth", "-5", head, 1 },
        { "trackHeadWidth", "5000", head, 4096 },
        { "trackHeadWidth", "400.9", head, 400 },
        { "trackHeadWidth", "\"300\"", head, 300 },
        { "trackHeadWidth", "1e300", head, 4096 },
        { "trackHeadWidth", "-1e300", head, 1 },
        { "trackHeadWidth", "9223372036854775807", head, 4096 },
        { "trackHeadWidth", "\"99999999999999999999\"", head, 4096 },
        // Whole numbers beyond 64 bits read as large doubles, never wrapped around to the other end.
        { "trackHeadWidth", "99999999999999999999", head, 4096 },
        { "trackHeadWidth", "-99999999999999999999", head, 1 },
        { "trackHeadWidth", "18446744073709551617", head, 4096 },
        { "trackCacheLimitGb", "9223372036854775808", limit, 32 },
        { "sideDockWidth", "4294967297", dock, 4096 },
        { "trackCacheLimitGb", "7", limit, 4 },
        { "trackCacheLimitGb", "33", limit, 32 },
        { "trackCacheLimitGb", "1", limit, 2 },
        { "trackCacheLimitGb", "16.9", limit, 16 },
        { "trackCacheLimitGb", "1e20", limit, 32 },
        { "trackCacheLimitGb", "-1e20", limit, 2 },
        { "uiLanguage", "\"it\"", language, "auto" },
        { "uiLanguage", "\"es\"", language, "es" },
        { "uiLanguage", "\"DE\"", language, "auto" },
        { "uiLanguage", "5", language, "auto" },
        { "sectionVocabulary", "\"rock\"", vocabulary, "rock" },
        { "sectionVocabulary", "\"genre:12\"", vocabulary, "genre:12" },
        { "sectionVocabulary", "\"rokc\"", vocabulary, "electronic" },
        { "sectionVocabulary", "\"Deep House\"", vocabulary, "electronic" },
        { "trackSortOrder", "\"role\"", sort, "role" },
        { "trackSortOrder", "\"size\"", sort, "name" },
        { "arrangementTemplate", "\"\"", templ, "" },
        { "arrangementTemplate", "\"user:4\"", templ, "user:4" },
        { "clickEnabled", "1", click, true },
        { "clickEnabled", "0.5", click, true },
        { "clickEnabled", "\"true\"", click, true },
        { "clickEnabled", "\"no\"", click, false },
        { "windowState", "12", window, "12" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " = " + c.json);
        // Each case gets a file with just its own key, for example {"trackHeadWidth": 400.9}, so
        // no other value can influence the result.
        store (juce::String ("{\"") + c.key + "\": " + c.json + "}");
        const auto got = c.get (settings);
        EXPECT_EQ (got.toString(), c.expected.toString());
    }
}

TEST_F (SettingsTest, CacheStepsSnapDownwards)
{
    EXPECT_EQ (KesSettings::cacheLimitStepsGb(), (std::vector<int>{ 2, 4, 8, 16, 32 }));
    EXPECT_EQ (KesSettings::cacheLimitLabels(), juce::StringArray ({ "2 GB", "4 GB", "8 GB", "16 GB", "32 GB" }));
    // The result is the largest step not above the value, so 7 gives 4, and whatever lies below
    // the first step gives 2. The two ends of int show that the search has no arithmetic that
    // overflows.
    const std::vector<std::pair<int, int>> cases{ { 7, 4 }, { 8, 8 }, { 100, 32 }, { 2, 2 }, { 0, 2 }, { -3, 2 }, { std::numeric_limits<int>::min(), 2 }, { std::numeric_limits<int>::max(), 32 } };
    for (const auto& [value, step] : cases)
        EXPECT_EQ (KesSettings::sanitiseCacheLimitGb (value), step) << value;
    EXPECT_EQ (KesSettings::sanitiseLanguage ("en"), "en");
    EXPECT_EQ (KesSettings::sanitiseLanguage (""), "auto");
}

TEST_F (SettingsTest, ADamagedFileIsSetAsideLoggedAndReadAsDefaults)
{
    // Not all of these are broken JSON. A number, a string and an array parse but have no keys;
    // the 100 nested objects are complete and are refused for their depth, and the last text is
    // refused for its size of just over 4 MiB.
    const juce::StringArray damaged{
        "{\"uiScaleFactor\": 2, \"uiLan", // truncated mid-key
        "{\"uiScaleFactor\": 2,", // truncated after a value
        "[1, 2, 3]", // an array, not an object
        "5",
        "\"text\"",
        "",
        "not json at all",
        juce::String::repeatedString ("[", 200000), // nesting deep enough to exhaust a recursive parser
        juce::String::repeatedString ("{\"a\":", 100) + "1" + juce::String::repeatedString ("}", 100),
        // A double quote inside a single-quoted string must not hide the brackets after it.
        "{\"a\": ['\"', " + juce::String::repeatedString ("[", 60000),
        "{\"a\": '\\'" + juce::String::repeatedString ("[", 60000),
        "{\"a\": \"" + juce::String::repeatedString ("x", 4 * 1024 * 1024) + "\"}", // far larger than any settings file
    };
    for (const auto& text : damaged)
    {
        // Only the start of the text goes into the trace, as some of the texts have thousands or
        // millions of characters.
        SCOPED_TRACE (text.substring (0, 40));
        // Also removes the file set aside in the previous round, which would otherwise be counted
        // below. The folder must then be made again by hand, because the settings object created
        // it only once, in its constructor.
        ASSERT_TRUE (settings.getDataFolder().deleteRecursively());
        ASSERT_TRUE (settings.getDataFolder().createDirectory());
        store (text);

        // Made anew in each round, so that the line counts below start from zero.
        CapturingLogger logger;
        // This read is what moves the file. The first two texts hold a scale of 2 before the
        // damage, yet the default is expected: nothing is salvaged from a damaged file.
        EXPECT_EQ (settings.getUiScale(), 1.0);
        const auto names = folderNames();
        // Exactly one entry means that the file was renamed, not copied, and that no new one was
        // written in its place.
        ASSERT_EQ (names.size(), 1);
        EXPECT_TRUE (names[0].startsWith ("settings.json.kaputt-"));
        EXPECT_TRUE (names[0].fromFirstOccurrenceOf ("kaputt-", false, false).containsOnly ("0123456789"));
        // The user's text must survive complete, so that it can still be repaired by hand.
        EXPECT_EQ (settings.getDataFolder().getChildFile (names[0]).loadFileAsString(), text);
        EXPECT_EQ (logger.lines(), juce::StringArray ("Settings | unreadable settings.json set aside as " + names[0]));

        // Later reads meet no file; the next write starts a new one with just that key.
        EXPECT_EQ (settings.getTrackHeadWidth(), 312);
        EXPECT_EQ (logger.lines().size(), 1);
        // A write to a missing file stores its own key only; the other defaults are added by
        // fillInMissingKeys alone.
        settings.write ("tourSeen", true);
        EXPECT_EQ (keysOnDisk(), juce::StringArray ("tourSeen"));
        EXPECT_TRUE (settings.getTourSeen());
    }
}

// Files found to break the reader: each is set aside whole and read as defaults.
TEST_F (SettingsTest, FilesThatOnceBrokeTheReaderAreSetAside)
{
    // The macro has to be a string literal, since it is joined with "/settings" at compile time.
    const auto fixtures = juce::File (KES_STORAGE_FIXTURES "/settings").findChildFiles (juce::File::findFiles, false, "*.json");
    // A wrong path would give an empty list, and the loop would then pass without checking
    // anything.
    ASSERT_FALSE (fixtures.isEmpty());
    for (const auto& fixture : fixtures)
    {
        SCOPED_TRACE (fixture.getFileName());
        ASSERT_TRUE (settings.getDataFolder().deleteRecursively() && settings.getDataFolder().createDirectory());
        // Works on a copy, because reading renames the file and the fixture has to stay where it
        // is.
        ASSERT_TRUE (fixture.copyFileTo (file()));
        CapturingLogger logger;
        EXPECT_EQ (settings.getTrackHeadWidth(), 312);
        EXPECT_FALSE (file().existsAsFile());
        ASSERT_EQ (folderNames().size(), 1);
        EXPECT_TRUE (folderNames()[0].startsWith ("settings.json.kaputt-"));
    }
}

TEST_F (SettingsTest, InvalidUtf8InAValueReadsAsReplacementCharacters)
{
    // The byte FF never occurs in UTF-8, and C3 opens a two-byte character that "(" can't
    // complete. Each of the two becomes one U+FFFD, and the "(" after them is kept.
    const char bytes[] = "{\"windowState\": \"a\xff\xc3(b\", \"trackHeadWidth\": 400}";
    // Written as raw data because these bytes would not pass unchanged through a juce::String. The
    // 1 taken off drops the terminating zero of the literal.
    ASSERT_TRUE (file().replaceWithData (bytes, sizeof (bytes) - 1));
    EXPECT_EQ (settings.getWindowState(), juce::String::fromUTF8 ("a\xef\xbf\xbd\xef\xbf\xbd(b"));
    EXPECT_EQ (settings.getTrackHeadWidth(), 400);
    // Bad bytes inside a value are no reason to set the file aside; the other keys stay readable.
    EXPECT_TRUE (file().existsAsFile());
}

TEST_F (SettingsTest, AFailedRewriteLeavesTheOldFileAsItWas)
{
    // This text is 20 bytes long. The limit below has to stay under the length of the rewritten
    // text, so a change to the key or to the layout of the file may call for another number.
    store (R"({"uiScaleFactor": 2})");

    // A file-size limit below the new text makes the temporary file's write fail (for root too).
    {
        const kestro::test::FileSizeLimit tight (24);
        ASSERT_TRUE (tight.ok);
        settings.write ("uiScaleFactor", 1.25);
        // The count tells how many keys were missing, not how many reached the disk, so it is 19
        // although this write fails too.
        EXPECT_EQ (settings.fillInMissingKeys(), 19);
    }

    EXPECT_EQ (file().loadFileAsString(), R"({"uiScaleFactor": 2})");
    // The temporary file of the failed write must be gone as well.
    EXPECT_EQ (folderNames(), juce::StringArray ("settings.json"));
    EXPECT_EQ (settings.getUiScale(), 2.0);
}
} // namespace
