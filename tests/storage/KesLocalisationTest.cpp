/*
 * Checks the way from a language setting to the text on screen. A setting and the system's
 * language resolve to a code, the code picks a table, the table is parsed into mappings, and
 * installing those makes TRANS answer in that language. Installed mappings belong to the whole
 * process, so the tests that apply a language share a fixture which ends in English, while the
 * resolve, table and parsing tests work on returned values and install nothing. The tables are
 * read twice, as raw lines and through the parser, so that a line the parser drops shows up as a
 * difference.
 */
#include "storage/KesLocalisation.h"
#include "storage/KesSystemLanguage.h"
#include "storage/KesUtf8.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <regex>
#include <string>

namespace
{
// Every test leaves the process in English, the state the other tests expect.
class KesLocalisationTest : public ::testing::Test
{
protected:
    // The test framework calls this after a failed ASSERT too, so a test that stops halfway still
    // leaves no foreign mappings behind.
    void TearDown() override { KesLocalisation::useEnglish(); }
};

// The table comparison below visits the codes listed here, so a new language is covered by it once
// its code is added.
const juce::StringArray kCodes{ "en", "de", "fr", "es" };

// The keys of a table in file order, read and unescaped the way the framework reads a mapping line.
juce::StringArray keysOf (const juce::String& table)
{
    // Repeated keys stay in the list, unlike in the parsed mappings, where a key occurs once. That
    // difference is what the size comparison between the two relies on.
    juce::StringArray keys;
    juce::StringArray lines;
    lines.addLines (table);
    // Lines that don't begin with a quote, such as comments and the language and countries lines,
    // carry no key. From "Say \"hi\"" = "Sag" the first quote is dropped, the text is cut before
    // the quote, equals sign, quote sequence, and unescaping the rest gives Say "hi". The cut
    // expects one space on each side of the equals sign.
    for (const auto& line : lines)
        if (line.startsWithChar ('"'))
            keys.add (line.fromFirstOccurrenceOf ("\"", false, false)
                          .upToFirstOccurrenceOf ("\" = \"", false, false)
                          .replace ("\\\"", "\"")
                          .replace ("\\'", "'")
                          .replace ("\\t", "\t")
                          .replace ("\\r", "\r")
                          .replace ("\\n", "\n"));
    return keys;
}

// Placeholder words: two or more capitals standing alone.
std::vector<std::string> placeholdersIn (const juce::String& text)
{
    // "NUM days ago" gives NUM. A single capital is too short, and a word such as Night has no
    // boundary after its capital, so neither counts. Being static, the pattern is compiled once.
    static const std::regex word{ R"(\b[A-Z]{2,}\b)" };
    const auto s = text.toStdString();
    std::vector<std::string> found;
    // The iterator points into s, so the string has to be a named local that outlives the loop.
    // Matches are kept in text order with repeats, which makes the later comparison sensitive to
    // both.
    for (auto it = std::sregex_iterator (s.begin(), s.end(), word); it != std::sregex_iterator(); ++it)
        found.push_back (it->str());
    return found;
}
} // namespace

// Resolving is tested without installing anything, so this needs no fixture.
TEST (KesLocalisationResolve, MapsSettingAndSystemLanguageToACode)
{
    struct Case
    {
        const char* setting;
        const char* system;
        const char* expected;
    };
    // With "auto" the system value decides: region, case and surrounding spaces don't matter (" FR
    // " gives fr), and both three-letter forms of a language count (deu and ger). Language names
    // must match as a whole word, so "Austrian German" gives de but "Germanic" falls back to en. A
    // known code as the setting wins over the system. The setting itself is compared exactly, so
    // "DE" and "Auto" are unknown and give en even on a de-DE system.
    const Case cases[] = {
        { "auto", "de-DE", "de" },
        { "auto", "de_AT", "de" },
        { "auto", "deu", "de" },
        { "auto", "ger", "de" },
        { "auto", " FR ", "fr" },
        { "auto", "fra-CA", "fr" },
        { "auto", "fre", "fr" },
        { "auto", "es_MX", "es" },
        { "auto", "spa", "es" },
        { "auto", "pt-BR", "en" },
        { "auto", "en-GB", "en" },
        { "auto", "", "en" },
        // What the framework reports on Linux: the locale's language name in English.
        { "auto", "German", "de" },
        { "auto", "Austrian German", "de" },
        { "auto", "Swiss High German", "de" },
        { "auto", "French", "fr" },
        { "auto", "Canadian French", "fr" },
        { "auto", "Swiss French", "fr" },
        { "auto", "European Spanish", "es" },
        { "auto", "Mexican Spanish", "es" },
        { "auto", "Spanish", "es" },
        { "auto", "American English", "en" },
        { "auto", "British English", "en" },
        { "auto", "Brazilian Portuguese", "en" },
        { "auto", "Italian", "en" },
        { "auto", "Catalan", "en" },
        { "auto", "Germanic", "en" },
        { "fr", "German", "fr" },
        { "fr", "de-DE", "fr" },
        { "de", "", "de" },
        { "es", "fr", "es" },
        { "en", "de-DE", "en" },
        { "it", "de-DE", "en" },
        { "DE", "de-DE", "en" },
        { "Auto", "de-DE", "en" },
        { "", "de-DE", "en" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.setting) + " / " + c.system);
        EXPECT_EQ (KesLocalisation::resolve (c.setting, c.system), c.expected);
    }
}

TEST_F (KesLocalisationTest, ActiveLanguageIsEnglishBeforeAnyApply)
{
    // Holds in whatever order the fixture's tests run, because each one ends in useEnglish.
    EXPECT_EQ (KesLocalisation::activeLanguage(), "en");
    EXPECT_EQ (TRANS ("yesterday"), "yesterday");
}

TEST_F (KesLocalisationTest, EachLanguageTranslatesThroughTheFrameworkLookup)
{
    struct Case
    {
        const char* setting;
        const char* expected;
    };
    const Case cases[] = {
        { "en", "Show newest version" },
        { "de", "Neueste Version zeigen" },
        { "fr", "Afficher la version la plus r\u00e9cente" },
        { "es", "Mostrar la versi\u00f3n m\u00e1s reciente" },
    };
    // The languages follow one another without a reset in between, so each call must also replace
    // what the previous one installed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setting);
        KesLocalisation::applyLanguage (c.setting);
        EXPECT_EQ (KesLocalisation::activeLanguage(), c.setting);
        // The expected texts hold accented letters as UTF-8 bytes. They go through fromUTF8
        // because the plain String constructor is meant for ASCII.
        EXPECT_EQ (TRANS ("Show newest version"), juce::String::fromUTF8 (c.expected));
    }
}

TEST_F (KesLocalisationTest, AutoFollowsTheSystemLanguage)
{
    KesLocalisation::applyLanguage ("auto");
    // The expected code is worked out rather than written down, since it depends on the machine
    // the test runs on.
    EXPECT_EQ (KesLocalisation::activeLanguage(), KesLocalisation::resolve ("auto", KesSystemLanguage::user()));
}

TEST_F (KesLocalisationTest, AutoPicksTheUsersLanguageFromTheRealPlatformAndKeepsTheProcessLocale)
{
    struct Case
    {
        const char* environment; // the user's locale, as a desktop session sets it
        const char* reported; // what the framework returns for it
        const char* applied;
    };
    const Case cases[] = {
        { "de_DE.UTF-8", "German", "de" },
        { "fr_FR.UTF-8", "French", "fr" },
        { "es_ES.UTF-8", "European Spanish", "es" },
        { "C.UTF-8", "", "en" },
    };
    const char* before = std::getenv ("LC_ALL");
    // Copied because the text behind the pointer may change once setenv runs. The pointer itself
    // is later used just to tell an unset variable from a set one.
    const std::string saved = before != nullptr ? before : "";
    // Starts from a known process locale, so any switch made by the calls below can be seen. It
    // comes before the first setenv, so stopping here leaves the environment unchanged.
    ASSERT_NE (std::setlocale (LC_ALL, "C"), nullptr);

    // The checks in this loop are EXPECTs on purpose to the extent that an ASSERT would return
    // from the test before LC_ALL is put back.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.environment);
        ::setenv ("LC_ALL", c.environment, 1);
        const auto reported = KesSystemLanguage::user();
        KesLocalisation::applyLanguage ("auto");
        // A null locale asks without changing anything. The answer is copied at once because a
        // later setlocale call may overwrite its buffer.
        const std::string localeAfter = std::setlocale (LC_ALL, nullptr);

        EXPECT_EQ (reported, c.reported) << "is the locale generated? run scripts/setup.sh";
        EXPECT_EQ (KesLocalisation::activeLanguage(), c.applied);
        EXPECT_EQ (localeAfter, "C") << "asking for the language must not switch the process locale";
        EXPECT_TRUE (KesSystemLanguage::display().startsWith (c.reported));
        // Asked again, because localeAfter was taken before display() ran.
        EXPECT_EQ (std::string (std::setlocale (LC_ALL, nullptr)), "C");
    }

    if (before != nullptr)
        ::setenv ("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv ("LC_ALL");
}

TEST_F (KesLocalisationTest, EnglishRemovesInstalledMappings)
{
    KesLocalisation::applyLanguage ("de");
    // Mappings must be present first, otherwise finding none after switching to English would not
    // show that they were removed.
    ASSERT_NE (juce::LocalisedStrings::getCurrentMappings(), nullptr);

    KesLocalisation::applyLanguage ("en");
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings(), nullptr);
    EXPECT_EQ (KesLocalisation::activeLanguage(), "en");
    EXPECT_EQ (TRANS ("yesterday"), "yesterday");
}

TEST_F (KesLocalisationTest, MissingOrNearlyMatchingKeysShowTheEnglishText)
{
    KesLocalisation::applyLanguage ("de");
    // One successful lookup proves the German table is active. Without it the untranslated results
    // below could simply mean that nothing was installed.
    EXPECT_EQ (TRANS ("yesterday"), "gestern");
    // Keys are compared character for character, case included.
    EXPECT_EQ (TRANS ("Yesterday"), "Yesterday");
    EXPECT_EQ (TRANS ("yesterday "), "yesterday ");
    EXPECT_EQ (TRANS ("Show newest versions"), "Show newest versions");
    EXPECT_EQ (TRANS ("No such text anywhere"), "No such text anywhere");
}

TEST_F (KesLocalisationTest, PlaceholdersSurviveTheLookupAndAreFilledAfterIt)
{
    // The lookup comes first and the number second: a search for "3 days ago" would find no key.
    // TRANS runs at each call, so the same lambda follows the language applied last.
    const auto daysAgo = []
    { return TRANS ("NUM days ago").replace ("NUM", "3"); };
    const auto exported = []
    { return TRANS ("Clip was too short to export: TRACK").replace ("TRACK", "Night Drive"); };

    KesLocalisation::applyLanguage ("de");
    EXPECT_EQ (daysAgo(), "vor 3 Tagen");
    EXPECT_EQ (exported(), juce::String::fromUTF8 ("Clip war zu kurz f\u00fcr den Export: Night Drive"));

    KesLocalisation::applyLanguage ("es");
    EXPECT_EQ (daysAgo(), juce::String::fromUTF8 ("hace 3 d\u00edas"));

    KesLocalisation::applyLanguage ("en");
    EXPECT_EQ (daysAgo(), "3 days ago");
}

TEST (KesLocalisationTables, UnknownCodesHaveNoTable)
{
    // The function takes finished codes. "auto" is a setting and "DE" has the wrong case, so both
    // must go through resolve before a table is asked for.
    EXPECT_TRUE (KesLocalisation::translationFor ("it").isEmpty());
    EXPECT_TRUE (KesLocalisation::translationFor ("").isEmpty());
    EXPECT_TRUE (KesLocalisation::translationFor ("DE").isEmpty());
    EXPECT_TRUE (KesLocalisation::translationFor ("auto").isEmpty());
}

TEST (KesLocalisationTables, TablesCarryTheirLanguageAndCountries)
{
    struct Case
    {
        const char* code;
        const char* language;
        const char* countries;
    };
    const Case cases[] = {
        { "en", "English", "gb us au ca ie nz" },
        { "de", "German", "de at ch" },
        { "fr", "French", "fr be ch ca" },
        { "es", "Spanish", "es mx ar cl co" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        // Both values come from the parsed header lines of the table text, not from the code
        // passed in.
        const auto mappings = KesLocalisation::mappingsFrom (KesLocalisation::translationFor (c.code));
        EXPECT_EQ (mappings->getLanguageName(), c.language);
        EXPECT_EQ (mappings->getCountryCodes().joinIntoString (" "), c.countries);
    }
}

TEST (KesLocalisationTables, AllTablesHoldTheSameKeysInOrderWithPlaceholdersKept)
{
    const auto englishKeys = keysOf (KesLocalisation::translationFor ("en"));
    // With no keys the loops below would have nothing to compare and would pass.
    ASSERT_FALSE (englishKeys.isEmpty());
    const auto english = KesLocalisation::mappingsFrom (KesLocalisation::translationFor ("en"));

    for (const auto& code : kCodes)
    {
        SCOPED_TRACE (code);
        const auto table = KesLocalisation::translationFor (code);
        // Three bytes in front of the first line would keep it from being recognised by its
        // opening character.
        EXPECT_FALSE (table.startsWith (juce::String::fromUTF8 ("\xef\xbb\xbf"))) << "no byte-order mark";
        EXPECT_EQ (keysOf (table), englishKeys);

        const auto mappings = KesLocalisation::mappingsFrom (table);
        // A raw list of five keys with one repeated would parse into four entries, and an
        // unreadable line would also lower the count.
        EXPECT_EQ (mappings->getMappings().size(), englishKeys.size()) << "every line parses, no key twice";
        for (const auto& key : englishKeys)
        {
            SCOPED_TRACE (key);
            // translate returns the key itself on a miss, so this catches a wrong entry, while a
            // missing one is caught by the size check above.
            EXPECT_EQ (english->translate (key), key) << "English maps every key to itself";
            // The second argument is the answer for a missing key. An empty one makes a miss
            // visible instead of hiding it behind the English text.
            const auto translated = mappings->translate (key, {});
            ASSERT_TRUE (translated.isNotEmpty());
            // Order counts as well: a translation with two placeholders has to name them in the
            // same sequence as its key.
            EXPECT_EQ (placeholdersIn (translated), placeholdersIn (key));
        }
    }
}

TEST (KesLocalisationTables, LabelsAreTheMenuInSettingOrder)
{
    juce::StringArray expected;
    // Auto stands first and the languages follow in the order of kCodes, each under its own name
    // for itself.
    for (const char* label : { "Auto", "English", "Deutsch", "Fran\u00e7ais",
                               "Espa\u00f1ol" })
        expected.add (juce::String::fromUTF8 (label));
    EXPECT_EQ (KesLocalisation::labels(), expected);
}

TEST (KesLocalisationParsing, ReadsEscapedQuotesAndSkipsComments)
{
    // The text mixes a comment that looks like a mapping, a header line, escaped quotes on both
    // sides, and a CRLF ending among LF ones. The lookup of "commented" further down returns its
    // own text, which shows that the first line made no entry.
    const auto mappings = KesLocalisation::mappingsFrom ("# \"commented\" = \"out\"\nlanguage: German\n\"Say \\\"hi\\\"\" = \"Sag \\\"hallo\\\"\"\r\n\"Case\" = \"Fall\"\n");
    EXPECT_EQ (mappings->translate ("Say \"hi\""), "Sag \"hallo\"");
    EXPECT_EQ (mappings->translate ("Case"), "Fall");
    EXPECT_EQ (mappings->translate ("case"), "case");
    EXPECT_EQ (mappings->translate ("commented"), "commented");
}

TEST (KesLocalisationParsing, DamagedTablesNeverCrashAndKeepTheirGoodLines)
{
    const char* damaged[] = {
        "\"unterminated key",
        "\"key\" = \"unterminated translation",
        "\"key\" =",
        "\"key\"",
        "\"\" = \"empty key\"",
        "\"empty translation\" = \"\"",
        "\"",
        "\"\\",
        "\"a\\\" = \"b\\",
        "= \"no key\"",
        "language:",
        "countries:",
        "countries:     ",
        "\"key\" \"missing equals\"",
        "\"x\" = \"y\" = \"z\" trailing",
        "\xff\xfe\x00\x01",
        "\"bad utf-8 \xc3\" = \"\xe2\x82\"",
    };
    // Each damaged line is followed by a good one, so the checks show that the damage stays within
    // its line and doesn't swallow the next.
    for (const char* line : damaged)
    {
        SCOPED_TRACE (line);
        // Outside bytes become text the way the program reads them: the framework's own UTF-8
        // constructor would hand the parser a string that runs past its end.
        const auto text = KesUtf8::toString (line) + "\n\"Good\" = \"Gut\"\n";
        const auto mappings = KesLocalisation::mappingsFrom (text);
        ASSERT_NE (mappings, nullptr);
        EXPECT_EQ (mappings->translate ("Good"), "Gut");
    }

    // The German table cut off at every seventh byte, mid-line and mid-character: still parsed.
    const auto whole = KesLocalisation::translationFor ("de").toStdString();
    const int complete = KesLocalisation::mappingsFrom (KesLocalisation::translationFor ("de"))->getMappings().size();
    // The first cut is the empty text. The length is passed along with the data, so the reader
    // stops at the cut although more bytes follow.
    for (size_t cut = 0; cut <= whole.size(); cut += 7)
    {
        const auto mappings = KesLocalisation::mappingsFrom (KesUtf8::toString (whole.data(), cut));
        ASSERT_NE (mappings, nullptr);
        // A shortened table may lose entries but can't gain any. The exact number depends on where
        // the cut falls, so only the upper bound is checked.
        EXPECT_LE (mappings->getMappings().size(), complete);
    }
}
