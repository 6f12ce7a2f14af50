/*
 * Checks the notes saved beside an export: their text, their file name, and a write that also
 * deletes outdated notes when there is nothing to report.
 */
#include "export/KesExportNotes.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

TEST (KesExportNotes, TextAndFileName)
{
    // The text is built with plain line feeds; write turns them into CRLF.
    EXPECT_EQ (KesExportNotes::makeText ("Song", "2026-12-31 04:50:00", "REAPER", { "Tail bars were not included for: Pad", "X" }),
               "Project: Song\nDate: 2026-12-31 04:50:00\nFormat: REAPER\n\n- Tail bars were not included for: Pad\n- X\n");
    // Only the last extension goes, so the dot inside "My.Song" survives.
    EXPECT_EQ (KesExportNotes::fileForTarget (juce::File ("/a/My.Song.rpp")).getFullPathName(), "/a/My.Song - export notes.txt");
}

TEST (KesExportNotes, WritesWithCrLfAndRemovesStaleNotes)
{
    kestro::test::TempFolder temp;
    const auto target = temp.file ("Song.rpp");
    auto result = KesExportNotes::write (target, "Song", "D", "REAPER", { "One" });
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_TRUE (result.written);
    EXPECT_EQ (result.file, temp.file ("Song - export notes.txt"));
    // Raw bytes keep the line endings visible to the comparison.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (result.file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), "Project: Song\r\nDate: D\r\nFormat: REAPER\r\n\r\n- One\r\n");

    // An empty list succeeds without writing and removes the file left by the previous call.
    result = KesExportNotes::write (target, "Song", "D", "REAPER", {});
    EXPECT_TRUE (result.ok);
    EXPECT_FALSE (result.written);
    EXPECT_FALSE (result.file.exists());
    result = KesExportNotes::write (target, "Song", "D", "REAPER", {}); // nothing there: still fine
    EXPECT_TRUE (result.ok);

    // The target folder is not created; the write fails with a message naming it.
    const auto elsewhere = temp.file ("missing").getChildFile ("Song.rpp");
    result = KesExportNotes::write (elsewhere, "Song", "D", "REAPER", { "One" });
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.message, "Could not write the export notes file.\nThe folder " + elsewhere.getParentDirectory().getFullPathName() + " does not exist.");
}
