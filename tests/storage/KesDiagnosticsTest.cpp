/*
 * Tests the diagnostic zip as a whole and in parts: which entries it holds, under which names and
 * with which line endings, and what is reported when it cannot be made. The fixture gives each of
 * its tests a temp folder of its own, with an existing data folder and a downloads path that write
 * has to create. Tests that expect a zip from write check result.ok first, then unpack the file
 * with readZip and compare its entries with the sources. The plain tests call the helpers directly
 * and pass in the time or the home folder those need.
 */
#include "storage/KesDiagnostics.h"
#include "storage/KesDatabase.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace
{
using namespace KesDiagnostics;

// Expects text with bare line feeds: an existing CR LF would come out as CR CR LF.
juce::String crLf (const juce::String& text)
{
    return text.replace ("\n", "\r\n");
}

// Every entry of a zip by name, its bytes as text.
std::map<juce::String, juce::String> readZip (const juce::File& zip, juce::StringArray& names)
{
    std::map<juce::String, juce::String> entries;
    juce::ZipFile file (zip);
    for (int i = 0; i < file.getNumEntries(); ++i)
    {
        const auto* entry = file.getEntry (i);
        // Collected beside the map because the map sorts its keys and would merge two entries of
        // the same name. Names are appended, so callers pass an empty array.
        names.add (entry->filename);
        std::unique_ptr<juce::InputStream> in (file.createStreamForEntry (i));
        // An entry that cannot be opened gets a marker text, so the comparison in the test fails
        // instead of a null stream being read.
        entries[entry->filename] = in != nullptr ? in->readEntireStreamAsString() : juce::String ("<unreadable>");
    }
    return entries;
}

class KesDiagnosticsTest : public ::testing::Test
{
protected:
    // Has to stay the first member: paths and downloads are initialised from it, in order of
    // declaration.
    kestro::test::TempFolder temp;
    KesPaths paths{ temp.file ("data") };
    juce::File downloads = temp.file ("Downloads");
    std::vector<AboutLine> about{ { "Version", "1.0.3 (abc1234)" }, { "Built", "2026-12-20" } };

    void SetUp() override { ASSERT_TRUE (paths.root.createDirectory()); }

    // The false leaves crash reports out, so the contents do not depend on reports lying on the
    // machine that runs the tests.
    [[nodiscard]] Result writeZip (KesDatabase* db) const { return write (downloads, paths, db, false, about); }
};

TEST_F (KesDiagnosticsTest, ZipHoldsTheLogSettingsDatabaseAndSystemReports)
{
    const juce::String log = "12:00:00.000 Load | started\n12:00:01.000 Load | done\n";
    const juce::String settings = "{\n  \"uiLanguage\": \"de\"\n}";
    ASSERT_TRUE (paths.root.getChildFile ("logs").createDirectory());
    // JUCE writes CR LF by default. Passing "\n" keeps the file equal to the string, which the
    // byte comparison below relies on.
    ASSERT_TRUE (paths.root.getChildFile ("logs/kestrova.log").replaceWithText (log, false, false, "\n"));
    ASSERT_TRUE (paths.root.getChildFile ("settings.json").replaceWithText (settings, false, false, "\n"));
    KesDatabase db;
    ASSERT_TRUE (db.open (KesDatabase::libraryFile (paths.root)));

    const auto result = writeZip (&db);
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_TRUE (result.error.isEmpty());
    EXPECT_EQ (result.zip.getParentDirectory(), downloads);
    EXPECT_TRUE (result.zip.getFileName().startsWith ("Kestrova_Diagnose_"));
    EXPECT_EQ (result.contents, juce::StringArray ({ "kestrova.log", "settings.json", "datenbank.txt", "system.txt" }));
    EXPECT_EQ (downloads.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1) << "no temporary file is left beside the zip";

    juce::StringArray names;
    auto entries = readZip (result.zip, names);
    // result.contents is checked above in its exact order, but the order inside the zip is left
    // open, so both lists are sorted before they are compared.
    names.sort (false);
    auto expectedNames = result.contents;
    expectedNames.sort (false);
    EXPECT_EQ (names, expectedNames) << "bare names, no folders";

    EXPECT_EQ (entries["kestrova.log"], log) << "copies are byte for byte";
    EXPECT_EQ (entries["settings.json"], settings);
    // describe runs a second time here, after the zip was written, so the test needs its text to
    // be the same for both calls while the database stays open and unchanged.
    EXPECT_EQ (entries["datenbank.txt"], crLf (db.describe()));

    const auto& system = entries["system.txt"];
    EXPECT_TRUE (system.startsWith ("Kestrova - Diagnose\r\nErzeugt: ")) << system;
    // Labels are padded to twelve columns: Version gets five spaces, Built seven. The check stops
    // after the CPU label because the value depends on the machine.
    EXPECT_TRUE (system.contains ("\r\n\r\nVersion     1.0.3 (abc1234)\r\nBuilt       2026-12-20\r\n\r\nCPU:        ")) << system;
    EXPECT_TRUE (system.contains ("\r\nBildschirme:\r\n")) << system;
    EXPECT_TRUE (system.contains ("\r\nOberflaeche: Faktor ")) << system;
    // With each CR LF pair removed, a line feed can only remain where it had no CR: "a\r\nb\n"
    // would become "ab\n" and fail.
    EXPECT_FALSE (system.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
}

TEST_F (KesDiagnosticsTest, MissingLogAndSettingsAreLeftOutAndAMissingDatabaseIsReported)
{
    // A null database is valid input and no failure: the report entry is still written, with a
    // fixed reason. SetUp creates neither log nor settings, so these two are missing.
    const auto result = writeZip (nullptr);
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.contents, juce::StringArray ({ "datenbank.txt", "system.txt" }));

    juce::StringArray names;
    auto entries = readZip (result.zip, names);
    EXPECT_EQ (names.size(), 2);
    EXPECT_EQ (entries["datenbank.txt"], "Datenbank: NICHT OFFEN\r\nGrund: die Anwendung hat keine geoeffnet\r\n");
}

TEST_F (KesDiagnosticsTest, ADatabaseWhoseOpenFailedReportsItsReason)
{
    const auto file = KesDatabase::libraryFile (paths.root);
    // SetUp creates only the root, so the folder that libraryFile points into is made here.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("this is a shopping list, not a database\n"));
    KesDatabase db;
    ASSERT_FALSE (db.open (file));

    const auto result = writeZip (&db);
    ASSERT_TRUE (result.ok) << result.error;
    juce::StringArray names;
    auto entries = readZip (result.zip, names);
    // Unlike the null case, the reason comes from the database object, which keeps its last error
    // after the failed open.
    EXPECT_EQ (entries["datenbank.txt"], crLf ("Datenbank: NICHT OFFEN\nGrund: " + db.getLastError() + "\n"));
}

TEST_F (KesDiagnosticsTest, RecentCrashReportsGoInUnderTheirPrefixedName)
{
    // The crash folder is found below the home folder, which the framework reads from HOME.
    const auto home = temp.file ("home");
    const auto report = home.getChildFile ("Library/Logs/DiagnosticReports/Kestrova-2026-12-20.ips");
    ASSERT_TRUE (report.getParentDirectory().createDirectory());
    ASSERT_TRUE (report.replaceWithText ("{\"crash\": 1}", false, false, "\n"));
    // Copied into a String because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const juce::String savedHome (std::getenv ("HOME"));
    ASSERT_EQ (setenv ("HOME", home.getFullPathName().toRawUTF8(), 1), 0);
    const auto result = write (downloads, paths, nullptr, true, about);
    // HOME applies to the whole process. It is restored before the result is checked, as a failing
    // ASSERT leaves the test at once and later tests would run with the temp home.
    ASSERT_EQ (setenv ("HOME", savedHome.toRawUTF8(), 1), 0);

    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.contents, juce::StringArray ({ "datenbank.txt", "system.txt", "Absturz_Kestrova-2026-12-20.ips" }));
    juce::StringArray names;
    auto entries = readZip (result.zip, names);
    EXPECT_EQ (entries["Absturz_Kestrova-2026-12-20.ips"], "{\"crash\": 1}");
}

TEST_F (KesDiagnosticsTest, AnUnusableDestinationFailsWithoutAZip)
{
    auto result = write (juce::File(), paths, nullptr, false, about);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.error, "kein Zielordner");

    // A plain file where a parent folder is needed makes creating the destination fail whatever
    // the user's permissions are.
    const auto occupied = temp.file ("a file");
    ASSERT_TRUE (occupied.replaceWithText ("x"));
    result = write (occupied.getChildFile ("Downloads"), paths, nullptr, false, about);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.error, "Zielordner nicht anlegbar: " + occupied.getChildFile ("Downloads").getFullPathName());
    EXPECT_EQ (result.zip, juce::File());
}

TEST_F (KesDiagnosticsTest, PackLeavesNoFileWhenTheZipCannotBeWrittenOrWouldBeEmpty)
{
    const auto staging = temp.file ("staging");
    ASSERT_TRUE (staging.createDirectory());

    const auto zip = temp.file ("out").getChildFile ("d.zip");
    ASSERT_TRUE (zip.getParentDirectory().createDirectory());
    // pack returns its error text, or an empty string on success. This call has to come before
    // schreibe puts the first file into staging.
    EXPECT_EQ (pack (staging, zip), "das Zip ist leer geblieben");
    EXPECT_FALSE (zip.exists());

    juce::StringArray contents;
    ASSERT_TRUE (schreibe (staging, "system.txt", "a\nb\n", contents));
    const auto occupied = temp.file ("a file");
    ASSERT_TRUE (occupied.replaceWithText ("x"));
    const auto unreachable = occupied.getChildFile ("d.zip");
    EXPECT_EQ (pack (staging, unreachable),
               "Zip nicht anlegbar: " + unreachable.getFullPathName() + "\nA part of the path " + occupied.getFullPathName() + " is not a folder.");
    EXPECT_EQ (occupied.loadFileAsString(), "x");

    // Uses the path of the failed first attempt again, which works only if that attempt left
    // nothing in the way.
    EXPECT_EQ (pack (staging, zip), "");
    juce::StringArray names;
    auto entries = readZip (zip, names);
    EXPECT_EQ (names, juce::StringArray ("system.txt"));
    // schreibe was given "a\nb\n", so the change to CR LF happens on the way into the zip and
    // callers pass bare line feeds.
    EXPECT_EQ (entries["system.txt"], "a\r\nb\r\n");
    EXPECT_EQ (zip.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (KesDiagnosticsTest, EntryNamesMustBeBareFileNames)
{
    const auto staging = temp.file ("staging");
    ASSERT_TRUE (staging.createDirectory());
    const auto source = temp.file ("source.txt");
    ASSERT_TRUE (source.replaceWithText ("s"));

    juce::StringArray contents;
    // Covers the empty name, the two dot names, both kinds of separator and a drive prefix.
    // Backslash and colon are refused even where the file system would allow them in a name.
    for (const auto* name : { "", ".", "..", "../escape.txt", "sub/x.txt", "sub\\x.txt", "C:x.txt" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (lege (staging, source, name, contents));
        EXPECT_FALSE (schreibe (staging, name, "t", contents));
    }
    // Here the name is fine and the source is missing, which is refused as well.
    EXPECT_FALSE (lege (staging, temp.file ("missing.txt"), "missing.txt", contents));
    EXPECT_TRUE (contents.isEmpty());
    // This is where "../escape.txt" would land if it were resolved against staging.
    EXPECT_FALSE (temp.file ("escape.txt").exists());
    EXPECT_TRUE (staging.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
}

TEST (KesDiagnosticsNames, ZipNameCarriesTheLocalTimeAndASecondZipGetsAFreeSibling)
{
    // JUCE counts months from zero, so 11 is December. The last argument makes it local time, and
    // the name pads 5 and 9 to 05 and 09.
    const juce::Time time (2026, 11, 20, 14, 5, 9, 0, true);
    EXPECT_EQ (zipFileName (time), "Kestrova_Diagnose_2026-12-20_14-05-09.zip");

    kestro::test::TempFolder temp;
    const auto first = freeZipFile (temp.folder(), time);
    EXPECT_EQ (first, temp.file ("Kestrova_Diagnose_2026-12-20_14-05-09.zip"));
    // freeZipFile only picks a name. The file has to exist before the second call, or the same
    // name would be free again.
    ASSERT_TRUE (first.replaceWithText ("zip"));
    const auto second = freeZipFile (temp.folder(), time);
    EXPECT_EQ (second, first.getNonexistentSibling());
    EXPECT_NE (second, first);
}

TEST (KesDiagnosticsNames, DownloadsFallsBackToTheHomeFolder)
{
    kestro::test::TempFolder home;
    EXPECT_EQ (downloadsDirectory (home.folder()), home.folder());
    ASSERT_TRUE (home.file ("Downloads").replaceWithText ("not a folder"));
    EXPECT_EQ (downloadsDirectory (home.folder()), home.folder());
    // The plain file has to go first, since a folder cannot be created under a name that is taken.
    ASSERT_TRUE (home.file ("Downloads").deleteFile() && home.file ("Downloads").createDirectory());
    EXPECT_EQ (downloadsDirectory (home.folder()), home.file ("Downloads"));
}

TEST (KesDiagnosticsCrashReports, OnlyRecentSmallReportsOfThisProgramAreTaken)
{
    kestro::test::TempFolder home;
    EXPECT_TRUE (recentCrashReports (home.folder(), juce::Time::getCurrentTime()).isEmpty()) << "no folder is no failure";

    const auto folder = home.file ("Library/Logs/DiagnosticReports");
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    // Taken once and used both for the file times and for the call, so a slow run cannot push the
    // 47.9 hour case over the limit.
    const auto now = juce::Time::getCurrentTime();

    struct Case
    {
        const char* name;
        double hoursOld;
        juce::int64 bytes;
        bool taken;
    };
    // The accepted rows sit near the limits: 2 MiB passes and 3 MiB does not, 47.9 hours passes
    // and 50 does not. The last two rows show that the name must start with the program's name in
    // exact case.
    const Case cases[] = {
        { "Kestrova-2026-12-20.ips", 1.0, 100, true },
        { "Kestrova_at_limits.crash", 47.9, 2 * 1024 * 1024, true },
        { "Kestrova-big.ips", 1.0, 3 * 1024 * 1024, false },
        { "Kestrova-old.ips", 50.0, 100, false },
        { "OtherApp-2026-12-20.ips", 1.0, 100, false },
        { "kestrova-lower-case.ips", 1.0, 100, false },
    };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        juce::MemoryBlock block ((size_t) c.bytes, true);
        ASSERT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
        // Has to follow the write, which sets the modification time to the present.
        ASSERT_TRUE (file.setLastModificationTime (now - juce::RelativeTime::hours (c.hoursOld)));
    }
    ASSERT_TRUE (folder.getChildFile ("sub/Kestrova-nested.ips").replaceWithText ("x"));

    const auto found = recentCrashReports (home.folder(), now);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (found.contains (folder.getChildFile (c.name)), c.taken);
    }
    // The loop looks only for the listed files, so the count is what would reveal the nested one.
    EXPECT_EQ (found.size(), 2) << "files in subfolders are not taken";
}

TEST (KesDiagnosticsSystemReport, LinesFollowTheFixedLayout)
{
    SystemFacts facts;
    facts.about = { { "Version", "1.0.3 (abc1234)" }, { "System", "Linux" } };
    facts.cpuModel = "Test CPU";
    facts.cpuCount = 8;
    // Just below 16 GB: 16383 / 1024 is 15.99, and the report cuts this to 15 instead of rounding
    // up.
    facts.memoryMegabytes = 16383;
    facts.displayLanguage = "de-DE";
    // Sizes are rounded to whole numbers, 1919.6 to 1920 and 1080.4 to 1080. The double nearest to
    // 1.255 lies slightly below it, so two decimals give 1.25.
    facts.displays = { { 1919.6, 1080.4, 2.0, true }, { 1280.0, 1024.0, 1.255, false } };
    facts.interfaceScale = 1.25;
    const juce::Time now (2026, 11, 20, 14, 5, 9, 0, true);

    const char* const afterTime = "\n"
                                  "\n"
                                  "Version     1.0.3 (abc1234)\n"
                                  "System      Linux\n"
                                  "\n"
                                  "CPU:        Test CPU (8 Kerne)\n"
                                  "RAM:        15 GB\n"
                                  "Sprache:    de-DE\n"
                                  "\n"
                                  "Bildschirme:\n"
                                  "  1920 x 1080, Skalierung 2.00, Hauptbildschirm\n"
                                  "  1280 x 1024, Skalierung 1.25\n"
                                  "\n"
                                  "Oberflaeche: Faktor 1.25\n";
    // The time text is built with the same toString flags instead of being spelled out, so the
    // test does not depend on how the locale writes dates.
    EXPECT_EQ (systemReport (facts, now), "Kestrova - Diagnose\nErzeugt: " + now.toString (true, true, true, false) + afterTime);
    EXPECT_TRUE (now.toString (true, true, true, false).containsIgnoreCase ("pm")) << "12-hour clock";
}

TEST (KesDiagnosticsConsent, ConsentTextNamesTheContentsAndTheDownloadsFolder)
{
    // Only the start and the end are fixed here, so entries between them can change without
    // breaking the test.
    const auto text = consentText();
    EXPECT_TRUE (text.startsWith ("This writes a zip file containing:\n  - the log file and settings.json\n"));
    EXPECT_TRUE (text.endsWith ("\n\nSaved to your Downloads folder. Continue?"));
}
} // namespace
