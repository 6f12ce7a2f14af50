/*
 * Compares the text made from a run's report with the exact lines expected, for full, failed and
 * damaged reports, and checks which files are accepted as a report at all. Small builders put the
 * report together in memory as nested juce::var values, so most tests need no real run. Files
 * matter to the summary by whether they exist, so tests create some in a temporary folder and
 * leave others out. One helper changes the last two versions of the standard report and cuts out
 * the lines that tell them apart.
 */
#include "demo/ReportSummary.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using kestro::demo::RunFiles;
using kestro::test::TempFolder;

// Builds a JSON-like object from key and value pairs; a key given twice keeps its last value.
juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // Not a leak: the object is reference counted, and the juce::var returned below holds it and
    // frees it with the last reference.
    auto* o = new juce::DynamicObject();
    for (const auto& [key, value] : properties)
        o->setProperty (key, value);
    return juce::var (o);
}

// Copies the items into a juce::Array, which turns into a juce::var on return. An empty list gives
// an empty array, which is not the same as a missing key.
juce::var array (std::initializer_list<juce::var> items)
{
    juce::Array<juce::var> a;
    for (const auto& item : items)
        a.add (item);
    return a;
}

juce::var section (const char* name, int from, int to, double energy)
{
    // Both ends belong to the section, hence the + 1: bars 17 to 80 make 64.
    return object ({ { "name", name }, { "from", from }, { "to", to }, { "bars", to - from + 1 }, { "energy", energy } });
}

// A report of the shape report mode writes, with the keys the summary reads among others it skips.
juce::var fixtureReport()
{
    // Each call builds a new tree, so a test may change its report without touching another's.
    // Club Edit has three ruler starts for its three plan entries, while Short has two for three.
    // The stripes hold one track count per bar and differ at bars 3 and 4.
    return object ({
        { "title", "Midnight Circuit" },
        { "ok", true },
        { "error", "" },
        { "tracks", 10 },
        { "used_tracks", 9 },
        { "bars", 96 },
        { "bpm", 124.000000000001 },
        { "bar_seconds", 240.0 / 124.0 },
        { "offset_seconds", 0.0 },
        { "sections", 3 },
        { "findings", 2 },
        { "tempo_hypotheses", array ({}) },
        { "section_list", array ({ section ("Intro", 1, 16, 0.31), section ("Drop", 17, 80, 0.905), section ("Outro", 81, 96, 0.4) }) },
        { "finding_list", array ({ object ({ { "area", "drop" }, { "level", "warn" }, { "title", "The first drop comes late" }, { "bar", 25 }, { "bar_before_title", true } }),
                                   object ({ { "area", "form" }, { "level", "good" }, { "title", "Clear contrast" } }) }) },
        { "versions", array ({ object ({ { "version", 0 }, { "label", "Original" }, { "end_bar", 96 }, { "stored_template", "" }, { "card_plan", array ({}) } }),
                               object ({ { "version", 1 }, { "label", "Club Edit" }, { "plays_proposal", true }, { "end_bar", 80 }, { "ruler_starts", "1,17,65" }, { "shown_seed", 7 }, { "stored_template", "Festival" }, { "card_plan", array ({ "intro", "drop", "outro" }) }, { "card_order", "Festival" }, { "stripe", "3,3,5,5,5" } }),
                               object ({ { "version", 2 }, { "label", "Short" }, { "plays_proposal", true }, { "end_bar", 64 }, { "ruler_starts", "1,17" }, { "shown_seed", 3 }, { "stored_template", "" }, { "card_plan", array ({ "intro", "drop", "outro" }) }, { "card_order", "differs at bars 3-4" }, { "stripe", "3,3,4,6,5" } }) }) },
    });
}

juce::String path (const juce::File& f)
{
    return f.getFullPathName();
}
} // namespace

TEST (ReportSummary, OkReportGivesTempoBarsSectionsFindingsVersionsAndFiles)
{
    TempFolder temp;
    // The files created next decide the end of the text: the .als file is left out, so its line
    // alone reads "(not written)".
    RunFiles files{ temp.file ("report.json"), temp.file ("mix.wav") };
    for (const auto& f : { files.report, files.render, temp.file ("mix.wav.rpp"), temp.file ("mix.wav.fx.dawproject") })
        ASSERT_TRUE (f.replaceWithText ("x"));

    // Times are bars × 240 / 124 rounded to whole seconds: 96 bars last 185.8 s, shown as 3:06,
    // and 64 bars last 123.9 s, shown as 2:04. Club Edit's plan is printed with start bars, 1, 17
    // and 65, because each entry has one; Short's starts do not match its plan, so the names stand
    // alone. The first built version is the one that later ones are compared with, so it gets no
    // line of track differences.
    const juce::String expected = "Midnight Circuit: analysed, 10 tracks (9 used)\n"
                                  "  Tempo     124.00 bpm, one bar 1.935 s, bar 1 at 0.000 s\n"
                                  "  Bars      96 (3:06)\n"
                                  "  Sections  3\n"
                                  "       1-16  Intro         16 bars  energy 0.31\n"
                                  "      17-80  Drop          64 bars  energy 0.91\n"
                                  "      81-96  Outro         16 bars  energy 0.40\n"
                                  "  Findings  2\n"
                                  "    - [warn] The first drop comes late (bar 25)\n"
                                  "    - [good] Clear contrast\n"
                                  "  Versions  3 (the Original and 2 built)\n"
                                  "     0  Original      96 bars   3:06\n"
                                  "     1  Club Edit     80 bars   2:35  template Festival, seed 7\n"
                                  "          intro 1, drop 17, outro 65\n"
                                  "          order Festival, the version the others are compared with\n"
                                  "     2  Short         64 bars   2:04  seed 3\n"
                                  "          intro, drop, outro\n"
                                  "          order differs at bars 3-4\n"
                                  "          tracks in bars 3-4: 4 6 (Club Edit: 5 5)\n"
                                  "  Files\n"
                                  "    report        "
                                  + path (files.report) + "\n"
                                  + "    mix           " + path (files.render) + "\n"
                                  + "    reaper        " + path (files.render) + ".rpp\n"
                                  + "    ableton       " + path (files.render) + ".als  (not written)\n"
                                  + "    dawproject fx " + path (files.render) + ".fx.dawproject\n";
    // One comparison of the whole text, so order, spacing and line ends count as much as the
    // values.
    EXPECT_EQ (kestro::demo::summariseReport (fixtureReport(), files), expected);
}

// The lines under the second of two built versions whose cards and stripes are given.
juce::StringArray differenceLines (const juce::String& firstStripe, const juce::String& secondStripe, const juce::String& secondOrder)
{
    auto report = fixtureReport();
    // Points at the array inside the report, so the changes below are seen by summariseReport.
    // Index 0 is the Original; 1 and 2 are the built versions.
    auto* versions = report.getProperty ("versions", {}).getArray();
    (*versions)[1].getDynamicObject()->setProperty ("stripe", firstStripe);
    (*versions)[2].getDynamicObject()->setProperty ("stripe", secondStripe);
    (*versions)[2].getDynamicObject()->setProperty ("card_order", secondOrder);
    // Run without file paths, as just the version lines are wanted.
    auto lines = juce::StringArray::fromLines (kestro::demo::summariseReport (report, {}));
    // This exact line belongs to the second built version, because the first prints its plan with
    // bar numbers. The differences start right after it and end at the "Files" heading.
    const int from = lines.indexOf ("          intro, drop, outro") + 1;
    const int to = lines.indexOf ("  Files");
    juce::StringArray out;
    for (int i = from; i < to; ++i)
        out.add (lines[i]);
    return out;
}

TEST (ReportSummary, EveryBuiltVersionSaysWhatSetsItApart)
{
    {
        SCOPED_TRACE ("the same tracks in every bar");
        // Equal stripes are still reported, in one line, so that the version does not simply stay
        // silent about its tracks.
        EXPECT_EQ (differenceLines ("2,2,3", "2,2,3", "same bars as Club Edit").joinIntoString ("|"),
                   "          order same bars as Club Edit|          tracks per bar as in Club Edit");
    }
    {
        SCOPED_TRACE ("many places, one longer than the other");
        // The stripes differ at bars 1, 3, 5 and 7, and bar 9 exists in the second alone, which
        // also counts. Of these five places three are written out and the rest are counted as "2
        // more".
        EXPECT_EQ (differenceLines ("1,1,1,1,1,1,1,1", "2,1,2,1,2,1,2,1,4", "differs at 5 places from bar 1").joinIntoString ("|"),
                   "          order differs at 5 places from bar 1|          tracks in bar 1: 2 (Club Edit: 1)|          tracks in bar 3: 2 (Club Edit: 1)"
                   "|          tracks in bar 5: 2 (Club Edit: 1)|          and 2 more places");
    }
    {
        SCOPED_TRACE ("no stripes in the report");
        // With no track counts to compare, the line about tracks is left out and the order line
        // stays.
        EXPECT_EQ (differenceLines ("", "", "differs at bar 2").joinIntoString ("|"), "          order differs at bar 2");
    }
}

TEST (ReportSummary, FailedRunGivesItsErrorAndTheFilesOnly)
{
    TempFolder temp;
    struct Case
    {
        const char* title;
        const char* error;
        const char* firstLine;
    };
    // Three forms of the first line: with the error text, with a general reason when the error is
    // empty, and with "(untitled)" when the title is empty.
    for (const auto& c : { Case{ "Song", "missing /x/Kick.wav", "Song: the run failed: missing /x/Kick.wav\n" },
                           Case{ "Song", "", "Song: the run failed (no usable analysis)\n" },
                           Case{ "", "Choose a folder", "(untitled): the run failed: Choose a folder\n" } })
    {
        SCOPED_TRACE (c.firstLine);
        // The report still carries bars and an empty section list, to show that a failed run
        // prints neither.
        const auto report = object ({ { "title", c.title }, { "ok", false }, { "error", c.error }, { "bars", 0 }, { "section_list", array ({}) } });
        // The report path is set but no such file is made, so it reads "(not written)"; the render
        // path is empty, which reads "not rendered" instead.
        const auto summary = kestro::demo::summariseReport (report, { temp.file ("r.json"), {} });
        EXPECT_EQ (summary, juce::String (c.firstLine) + "  Files\n    report        " + path (temp.file ("r.json")) + "  (not written)\n    mix           not rendered\n");
    }
}

TEST (ReportSummary, MissingOrMistypedKeysReadAsUnknown)
{
    // Mixes missing keys with values of the wrong type: a text for the tempo, a number for a
    // section's name and a text where a list of findings belongs. A bad value must turn into "?"
    // without stopping the lines after it.
    const auto report = object ({ { "ok", true }, { "bpm", "fast" }, { "bars", 8 }, { "section_list", array ({ object ({ { "name", 3 } }) }) }, { "finding_list", "none" } });
    const auto lines = juce::StringArray::fromLines (kestro::demo::summariseReport (report, {}));
    EXPECT_EQ (lines[0], "?: analysed, ? tracks (? used)");
    EXPECT_EQ (lines[1], "  Tempo     ? bpm, one bar ? s, bar 1 at ? s");
    // The bar count is valid, but without the length of a bar no time can be worked out.
    EXPECT_EQ (lines[2], "  Bars      8 (?)");
    // The section is counted by its place in the list, though none of its fields can be read.
    EXPECT_EQ (lines[3], "  Sections  1");
    EXPECT_EQ (lines[4], "        ?-?  ?              ? bars  energy ?");
    // A list of the wrong type has an unknown count, shown as "?", while the missing versions get
    // wording of their own.
    EXPECT_EQ (lines[5], "  Findings  ?");
    EXPECT_EQ (lines[6], "  Versions  none listed");
}

TEST (ReportSummary, ReadReportTakesOnlyAJsonObject)
{
    TempFolder temp;
    struct Case
    {
        const char* name;
        const char* content; // nullptr: no file
        const char* errorStart; // "" when the report is read
    };
    // "cut.json" breaks off inside a value, and "list.json" is valid JSON but not an object; both
    // must be refused. The good file ends in a line break, which must do no harm.
    for (const auto& c : { Case{ "absent.json", nullptr, "no report at " }, Case{ "cut.json", "{\"title\": \"Song\", \"ok\": tr", "the report " },
                           Case{ "list.json", "[1, 2]", "the report " }, Case{ "ok.json", "{\"title\":\"Song\",\"ok\":true}\r\n", "" } })
    {
        SCOPED_TRACE (c.name);
        const auto file = temp.file (c.name);
        // The absent file is never created, so reading it takes the "no report at" path.
        if (c.content != nullptr)
        {
            ASSERT_TRUE (file.replaceWithText (c.content));
        }
        const auto read = kestro::demo::readReport (file);
        EXPECT_TRUE (read.error.startsWith (c.errorStart)) << read.error;
        // Needed beside the check above, because every text starts with "": without it, an error
        // on the good file would go unnoticed.
        EXPECT_EQ (read.error.isEmpty(), juce::String (c.errorStart).isEmpty());
        // After a failed read the report must hold no title, so a half-read file cannot pass for a
        // result.
        EXPECT_EQ (read.report.getProperty ("title", {}).toString(), read.error.isEmpty() ? "Song" : "");
    }
}
