/*
 * Pins down the wording and the small decisions behind what the app shows: counts, export names
 * and menus, folder ages, about lines, dropped files and export reports. Most tests compare the
 * returned text in full, so a changed word fails here. Some swap in a translation table to prove
 * that a text is looked up before its number is filled in. The file tests work on real files in a
 * temporary folder, and one of them redirects HOME for its duration.
 */
#include "storage/KesAppVersion.h"
#include "tests/support/TempFolder.h"
#include "ui/foundation/KesAboutText.h"
#include "ui/foundation/KesAppPresentation.h"
#include "ui/foundation/KesCount.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using kestro::test::TempFolder;

// Installs a small translation table for one test and removes it afterwards.
struct ScopedTranslations
{
    // The mappings are global to the process and JUCE takes ownership of the new object, so
    // nothing is deleted here. The table needs the language header in front to be a valid
    // translation file.
    explicit ScopedTranslations (const juce::String& table)
    {
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n" + table, false));
    }
    // Runs even when an ASSERT leaves the test early, so no later test sees the table. It clears
    // the mappings rather than restoring earlier ones, so two of these must not be nested.
    ~ScopedTranslations() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};

std::int64_t localMs (int day, int hour, int minute)
{
    // juce::Time counts months from 0, so 5 is June. The last argument makes it local time, as the
    // day texts depend on the local calendar.
    return juce::Time (2026, 5, day, hour, minute, 0, 0, true).toMilliseconds(); // June 2026, no clock change
}

TEST (KesPresentationText, CountsPickTheSingularOnlyForExactlyOne)
{
    const struct
    {
        int n;
        const char* expected;
    } cases[] = { { 0, "0 sections" }, { 1, "1 section" }, { 2, "2 sections" }, { -1, "-1 sections" } };
    for (const auto& c : cases)
        EXPECT_EQ (kesCount (c.n, "section", "sections"), juce::String (c.expected)) << c.n;

    // The two words are separate keys and the number is put in front, so each form needs its own
    // entry in the table.
    ScopedTranslations t ("\"section\" = \"Abschnitt\"\n\"sections\" = \"Abschnitte\"");
    EXPECT_EQ (kesCount (1, "section", "sections"), "1 Abschnitt");
    EXPECT_EQ (kesCount (4, "section", "sections"), "4 Abschnitte");
}

TEST (KesPresentationText, ExportNamesFallBackToArrangementAndOriginal)
{
    EXPECT_EQ (KesAppPresentation::suggestedTrackZipName (""), "Arrangement - new arrangement stems.zip");
    EXPECT_EQ (KesAppPresentation::suggestedTrackZipName ("Night Drive"), "Night Drive - new arrangement stems.zip");
    // The two parts fall back independently: an empty version gives Original, an empty project
    // name gives Arrangement.
    EXPECT_EQ (KesAppPresentation::suggestedFullMixName ("Night Drive", ""), "Night Drive - new arrangement Original.wav");
    EXPECT_EQ (KesAppPresentation::suggestedFullMixName ("", "Version 2"), "Arrangement - new arrangement Version 2.wav");
}

TEST (KesPresentationText, ExportMenuIsInMenuOrderWithTwoSeparators)
{
    const auto items = KesAppPresentation::exportMenuItems();
    ASSERT_EQ (items.size(), 8u);
    // The ids are not in numerical order, so an entry's position on screen says nothing about its
    // id. Code that handles a choice has to go by the id.
    const int ids[] = { 5, 4, 1, 6, 7, 8, 2, 3 };
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].id, ids[i]);
        EXPECT_TRUE (items[i].enabled);
        // Lines before ids 1 and 2 split the eight entries into groups of two, four and two.
        EXPECT_EQ (items[i].separatorBefore, ids[i] == 1 || ids[i] == 2) << ids[i];
    }
    EXPECT_EQ (items[2].label, "DAW project (Bitwig, Cubase, Studio One), stems in place");
}

TEST (KesPresentationText, ClippingTextOnlyAboveFullScale)
{
    // A peak of exactly 1.0 is full scale and still fits, so it gives no text.
    EXPECT_EQ (KesAppPresentation::clippingText (1.0f), "");
    EXPECT_EQ (KesAppPresentation::clippingText (0.5f), "");
    // 20 * log10 (2) is about 6.02, shown with one decimal as +6.0.
    EXPECT_EQ (KesAppPresentation::clippingText (2.0f), "clipped at +6.0 dB");
    // The key contains NUM itself, so the lookup has to come before the number replaces it.
    ScopedTranslations t ("\"clipped at +NUM dB\" = \"uebersteuert bei +NUM dB\"");
    EXPECT_EQ (KesAppPresentation::clippingText (2.0f), "uebersteuert bei +6.0 dB");
}

TEST (KesPresentationText, FolderAgeCountsLocalCalendarDays)
{
    // One minute past midnight is where calendar days and spans of 24 hours differ most. The 14th
    // at 23:59 is two minutes ago but already yesterday, and the 12th at 09:00 is less than 64
    // hours ago but counts as 3 days.
    const juce::Time now (localMs (15, 0, 1));
    const struct
    {
        std::int64_t opened;
        const char* expected;
    } cases[] = {
        { 0, "never loaded" },
        { localMs (14, 23, 59), "yesterday" },
        { localMs (15, 0, 0), "today, 00:00" },
        { localMs (15, 18, 30), "today, 18:30" }, // in the future
        { localMs (12, 9, 0), "3 days ago" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KesAppPresentation::folderTimeText (c.opened, now), juce::String (c.expected)) << c.expected;

    const juce::Time later (localMs (15, 20, 0));
    // Hours and minutes keep their leading zeros.
    EXPECT_EQ (KesAppPresentation::folderTimeText (localMs (15, 8, 5), later), "today, 08:05");

    ScopedTranslations t ("\"NUM days ago\" = \"vor NUM Tagen\"");
    EXPECT_EQ (KesAppPresentation::folderTimeText (localMs (10, 12, 0), now), "vor 5 Tagen");
}

TEST (KesPresentationText, DemoNoticeSpansTheWholeDemo)
{
    const auto f = KesAppPresentation::demoNotice (32);
    EXPECT_EQ (f.title, "demo data");
    EXPECT_EQ (f.headline, "Nothing is loaded yet. Every number on this screen is invented.");
    EXPECT_TRUE (f.text.startsWith ("The sections, levels and roles are written in code"));
    EXPECT_TRUE (f.text.endsWith ("read its shape, not its vertical distance."));
    EXPECT_TRUE (f.actionLabel.isEmpty());
    EXPECT_EQ (f.firstBar, 1);
    // The end bar is exclusive: 32 bars starting at bar 1 end before bar 33.
    EXPECT_EQ (f.endBar, 33);
    EXPECT_EQ (f.level, 1);
}

TEST (KesPresentationText, AboutLinesCarryTheBuildSettings)
{
    EXPECT_EQ (KesAboutText::applicationName(), "Kestrova");
    const auto lines = KesAboutText::lines();
    ASSERT_EQ (lines.size(), 5u);
    EXPECT_EQ (lines[0].label, "Version");
    // Commit and mark are taken from KesAppVersion, so the check holds for any build. Only the
    // version number itself is fixed here and has to change with a release.
    EXPECT_EQ (lines[0].value, juce::String ("1.0.3 (") + KesAppVersion::commit() + KesAppVersion::dirtyMark() + ")");
    EXPECT_EQ (lines[1].label, "Built");
    EXPECT_EQ (lines[1].value, juce::String (KesAppVersion::buildDate()));
    EXPECT_EQ (lines[2].label, "System");
    EXPECT_EQ (lines[2].value, juce::SystemStats::getOperatingSystemName());
    EXPECT_EQ (lines[3].label, "Contact");
    EXPECT_FALSE (lines[4].value.isEmpty());

    const auto notes = KesAboutText::licenceNotes();
    ASSERT_EQ (notes.size(), 4);
    EXPECT_TRUE (notes[0].startsWith ("Built with " + juce::SystemStats::getJUCEVersion() + ". "));
    EXPECT_EQ (notes[1], "Rubber Band Library is GPL licensed (version 2 or later).");
    EXPECT_TRUE (notes[3].startsWith ("SQLite is in the public domain. "));
}

TEST (KesPresentationText, StemInputSortsNaturallyAndKeepsOnlyAudio)
{
    TempFolder temp;
    const auto songs = temp.file ("songs");
    ASSERT_TRUE (songs.createDirectory());
    // Natural order puts Track 2 before Track 10, where a plain text comparison would do the
    // reverse. The text file has to be dropped.
    for (auto name : { "Track 10.wav", "Track 2.wav", "notes.txt" })
        ASSERT_TRUE (songs.getChildFile (name).create());
    // Lies one level deeper and is missing from the expected list: a dropped folder is read
    // without its subfolders. Creating the file also creates its parent folder.
    ASSERT_TRUE (songs.getChildFile ("sub").getChildFile ("Track 1.wav").create());
    const auto loud = temp.file ("LOUD.WAV");
    ASSERT_TRUE (loud.create());
    const auto text = temp.file ("readme.md");
    ASSERT_TRUE (text.create());

    // The folder is given first but LOUD.WAV comes out first, so the sorting covers the whole
    // result and not each input on its own. The capital extension still counts as audio.
    const auto stems = KesAppPresentation::normaliseStemInput ({ songs.getFullPathName(), loud.getFullPathName(), text.getFullPathName() });
    const juce::StringArray expected{ loud.getFullPathName(), songs.getChildFile ("Track 2.wav").getFullPathName(),
                                      songs.getChildFile ("Track 10.wav").getFullPathName() };
    EXPECT_EQ (stems, expected);

    // A single mix is one dropped file, never a folder.
    const auto single = temp.file ("single");
    ASSERT_TRUE (single.createDirectory());
    ASSERT_TRUE (single.getChildFile ("mix.wav").create());
    EXPECT_FALSE (KesAppPresentation::looksLikeFullMix ({ single.getFullPathName() }));
    EXPECT_TRUE (KesAppPresentation::looksLikeFullMix ({ loud.getFullPathName() }));
    EXPECT_FALSE (KesAppPresentation::looksLikeFullMix ({ loud.getFullPathName(), songs.getChildFile ("Track 2.wav").getFullPathName() }));
    EXPECT_FALSE (KesAppPresentation::looksLikeFullMix ({ text.getFullPathName() }));
}

TEST (KesPresentationText, OneFileNamedAsAMixStartsAsAFullMix)
{
    TempFolder temp;
    const auto songs = temp.file ("songs");
    ASSERT_TRUE (songs.createDirectory());
    const auto path = [&] (const char* name)
    {
        // EXPECT is used because an ASSERT returns without a value, which does not compile in a
        // function that returns a string.
        const auto f = songs.getChildFile (name);
        EXPECT_TRUE (f.create());
        return f.getFullPathName();
    };
    for (auto name : { "My Song Master.wav", "Mixdown.wav", "Track Bounce.flac", "Click.wav" })
        EXPECT_TRUE (KesAppPresentation::startsAsFullMix (path (name))) << name;
    // A file whose name gives it a role is a stem; a folder of mixes is stems too.
    for (auto name : { "Kick.wav", "Bass Bounce.wav", "Song.wav" })
        EXPECT_FALSE (KesAppPresentation::startsAsFullMix (path (name))) << name;
    EXPECT_FALSE (KesAppPresentation::startsAsFullMix (songs.getFullPathName()));
    // A mix word in the name does not help when the extension is not audio.
    EXPECT_FALSE (KesAppPresentation::startsAsFullMix (path ("notes Master.txt")));
    EXPECT_FALSE (KesAppPresentation::startsAsFullMix ({}));
}

// Every path has to be the app's own: a listed file, a listed folder or something at any depth
// below one. A single foreign path turns the answer to false, and an empty list is false too.
TEST (KesPresentationText, OwnOutputIsOwnFilesOrInsideOwnFolders)
{
    const juce::StringArray files{ "/out/mix.wav" };
    const juce::StringArray folders{ "/out/stems" };
    EXPECT_FALSE (KesAppPresentation::comesFromThisApp ({}, files, folders));
    EXPECT_TRUE (KesAppPresentation::comesFromThisApp ({ "/out/mix.wav", "/out/stems", "/out/stems/a/b.wav" }, files, folders));
    EXPECT_FALSE (KesAppPresentation::comesFromThisApp ({ "/out/mix.wav", "/out/other.wav" }, files, folders));
    // The name begins with the text /out/stems but is a different folder, so the comparison must
    // respect whole path parts.
    EXPECT_FALSE (KesAppPresentation::comesFromThisApp ({ "/out/stems-old/a.wav" }, files, folders));
}

TEST (KesPresentationText, ExportStartFolderFallsBackToDownloadsThenDocumentsThenHome)
{
    TempFolder temp;
    EXPECT_EQ (KesAppPresentation::exportStartFolder (temp.folder().getFullPathName()), temp.folder());

    const auto* oldHome = std::getenv ("HOME");
    // Copied before the variable is changed, as the pointer from getenv may no longer be valid
    // after setenv.
    const juce::String savedHome = oldHome != nullptr ? juce::String (oldHome) : juce::String();
    const auto home = temp.file ("home");
    ASSERT_TRUE (home.createDirectory());
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    // Only the name is made, never the folder, so it stands for a remembered place that has since
    // been removed.
    const auto gone = temp.file ("gone").getFullPathName();
    // A fresh account: no Downloads, no Documents. The proposal is a folder that exists.
    EXPECT_EQ (KesAppPresentation::exportStartFolder (gone), home);
    EXPECT_EQ (KesAppPresentation::exportStartFolder (""), home);
    // JUCE is asked for the documents folder, so the test creates the same one that the code will
    // look for under the new HOME.
    ASSERT_TRUE (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).createDirectory());
    EXPECT_EQ (KesAppPresentation::exportStartFolder (gone), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    EXPECT_TRUE (KesAppPresentation::exportStartFolder (gone).isDirectory());
    ASSERT_TRUE (home.getChildFile ("Downloads").createDirectory());
    // Both folders exist by now, so this shows that Downloads is preferred to Documents.
    EXPECT_EQ (KesAppPresentation::exportStartFolder (gone), home.getChildFile ("Downloads"));
    EXPECT_EQ (KesAppPresentation::exportStartFolder (""), home.getChildFile ("Downloads"));

    // A variable that was not set is removed again, since an empty HOME is not the same as none.
    if (oldHome != nullptr)
        ::setenv ("HOME", savedHome.toRawUTF8(), 1);
    else
        ::unsetenv ("HOME");
}
} // namespace

// The target is never created, as the report only prints its path. The full text is compared,
// including blank lines and the order of its parts.
TEST (KesPresentationText, AudioExportReportListsMissingTracksClippingAndTheError)
{
    const juce::File target ("/music/out/mix.wav");
    KesAudioRender::Report clean;
    clean.ok = true;
    clean.exportedTracks = 3;
    clean.peak = 0.5f;
    // A peak of 0.5 is below full scale and the message is empty, so the report ends with the
    // missing tracks, without a clipping or error line.
    EXPECT_EQ (KesAppPresentation::audioExportReport (target, clean),
               "Target:\n/music/out/mix.wav\n\nTracks in the export: 3\nZIP entries: 0\nPeak: 0.500\nMissing tracks: none");

    KesAudioRender::Report troubled;
    troubled.exportedTracks = 1;
    troubled.zipEntries = 1;
    troubled.peak = 2.0f;
    troubled.missingTracks = { "Vox", "Pad" };
    // Reasons belong to tracks by position. Vox gets a dash and its reason, while the empty one
    // leaves Pad as a bare name.
    troubled.missingReasons = { "other rate", "" };
    troubled.message = "Disk full.";
    // The dash is the three UTF-8 bytes e2 80 94, so the literal has to go through
    // CharPointer_UTF8; a plain char pointer is meant for ASCII only.
    EXPECT_EQ (KesAppPresentation::audioExportReport (target, troubled),
               juce::String (juce::CharPointer_UTF8 ("Target:\n/music/out/mix.wav\n\nTracks in the export: 1\nZIP entries: 1\nPeak: 2.000\n"
                                                     "Missing tracks:\n- Vox \xe2\x80\x94 other rate\n- Pad\n"))
                   + KesAppPresentation::clippingText (2.0f) + "\n\nError: Disk full.");

    // Fewer reasons than tracks do not reach outside the list.
    troubled.missingReasons.clear();
    // With two tracks and no reasons left, both names must still be listed, each without a dash.
    EXPECT_TRUE (KesAppPresentation::audioExportReport (target, troubled).contains ("- Vox\n- Pad\n"));
}
