/*
 * Checks the arrangement plan written as readable text and as CSV, along with the rows and clock
 * times both rest on. measuredSong supplies an analysis and builtPlan a built proposal; the
 * exports take their sections from the proposal when it is built and has any, and from the
 * analysis otherwise. Fixed expected texts pin down the exact layout, while readCsv parses the
 * output independently to show that quoted names and decimal numbers survive a round trip.
 */
#include "export/KesExport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace
{
// 128 BPM, bar one at 0.25 s.
KesAnalysis::Result measuredSong (std::vector<kestro::sections::Section> sections)
{
    KesAnalysis::Result analysis;
    // Tempo and bar length are separate fields that must agree: 240 / 128 = 1.875 s. A test that
    // changes one has to change the other.
    analysis.bpm = 128.0;
    analysis.measurement.bars = 32;
    analysis.measurement.barSeconds = 1.875;
    analysis.measurement.offsetSeconds = 0.25;
    analysis.measurement.valid = 1;
    analysis.sections.sections = std::move (sections);
    return analysis;
}

// Takes at most three names, because the bar tables below have three entries: bars 1-8, 9-16 and
// 17-20.
kestro::proposal::Result builtPlan (std::vector<std::string> names)
{
    kestro::proposal::Result proposal;
    proposal.built = true;
    proposal.endBar = 20;
    const int firsts[] = { 1, 9, 17 };
    const int lasts[] = { 8, 16, 20 };
    for (size_t i = 0; i < names.size(); ++i)
        proposal.planSections.push_back ({ names[i], firsts[i], lasts[i], lasts[i] - firsts[i] + 1, 50.0, {} });
    // The first clip in order starting at a section's first bar gives its source bar; the outro has none.
    proposal.clips.push_back ({ .track = 0, .bar = 1, .lastBar = 8, .sourceBar = 3 });
    proposal.clips.push_back ({ .track = 0, .bar = 9, .lastBar = 16, .sourceBar = 17 });
    // Also starts at bar 1 but comes later in the list, so the intro keeps source bar 3 from the
    // first clip.
    proposal.clips.push_back ({ .track = 1, .bar = 1, .lastBar = 16, .sourceBar = 1 });
    // Starts one bar after the outro does, which leaves that section without a source bar.
    proposal.clips.push_back ({ .track = 1, .bar = 18, .lastBar = 20, .sourceBar = 5 });
    return proposal;
}

std::string bytes (const juce::String& text)
{
    return text.toStdString();
}

// RFC 4180 reader: quoted fields may hold commas, doubled quotes and line breaks.
std::vector<std::vector<std::string>> readCsv (const std::string& text)
{
    // Begins with one record holding one empty field, so there is a field to append to from the
    // first character on.
    std::vector<std::vector<std::string>> records (1, std::vector<std::string> (1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // Fetched anew for every character, since adding a field or record may move the strings in
        // memory.
        auto& field = records.back().back();
        if (quoted)
        {
            // Inside quotes a doubled quote stands for one quote character; skipping the second
            // keeps it from closing the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
            {
                field += '"';
                ++i;
            }
            else if (c == '"')
                quoted = false;
            else
                field += c;
        }
        else if (c == '"')
            quoted = true;
        else if (c == ',')
            records.back().emplace_back();
        else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        {
            records.emplace_back (1);
            ++i;
        }
        else
            field += c; // a bare quote or break outside quotes would show up here
    }
    EXPECT_FALSE (quoted);
    // The line break after the last row opens one more record, which is dropped here if it stayed
    // empty.
    if (records.back().size() == 1 && records.back()[0].empty())
        records.pop_back();
    return records;
}
} // namespace

TEST (KesExport, ClockRoundsHalvesUpAndClampsNegatives)
{
    // Rounding comes before the split into minutes: 59.5 becomes 60 and carries to 1:00, while
    // 3599.4 becomes 3599 and stays at 59:59.
    const std::pair<double, const char*> cases[] = {
        { 125.4, "2:05" },
        { -3.0, "0:00" },
        { 59.5, "1:00" },
        { 0.49, "0:00" },
        { 600.0, "10:00" },
        { 3599.4, "59:59" },
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ (bytes (KesExport::clock (seconds)), expected) << seconds;
}

TEST (KesExport, TextOfBuiltVersionMatchesGolden)
{
    auto proposal = builtPlan ({ "intro", "drop", "outro" });
    proposal.changes.push_back ({ "good", "Shorter intro", "Eight bars instead of sixteen." });
    // Without a detail text the line still ends in a full stop and a space, as the expected text
    // shows.
    proposal.changes.push_back ({ "warn", "No break", "" });

    // The analysis has an Intro of 16 bars, yet the rows must show the plan's 8.
    const auto text = KesExport::asText ("Night Drive", "Version 2", "tighter", measuredSong ({ { "Intro", 1, 16 } }), proposal);

    // Times follow 0.25 + (bar - 1) * 1.875: bar 9 is at 15.25 s and bar 17 at 30.25 s. The song
    // ends where bar 21 would start, at 37.75 s, shown as 0:38.
    const std::string expected =
        "Kestrova\r\n"
        "Night Drive\r\n"
        "Version 2  (tighter)\r\n"
        "\r\n"
        "128.000 BPM, 1.8750 s per bar, bar one at 0.250 s\r\n"
        "\r\n"
        "bar    time     bars  section              from bar\r\n"
        "1      0:00     8     Intro                 3\r\n"
        "9      0:15     8     Drop                  17\r\n"
        "17     0:30     4     Outro                 \r\n"
        "\r\n"
        "ends after bar 20, 0:38\r\n"
        "\r\n"
        "What this version changes\r\n"
        "  - Shorter intro. Eight bars instead of sixteen.\r\n"
        "  - No break. \r\n"
        "\r\n"
        "This is the arrangement plan, not the audio. Rendering the stems into a new file is not built yet.\r\n";
    EXPECT_EQ (bytes (text), expected);
}

TEST (KesExport, TextOfMeasuredSongUsesAnalysisSections)
{
    const auto analysis = measuredSong ({ { "Intro", 1, 16 }, { "Drop", 17, 32 } });
    // A proposal that was never built leaves out the "from bar" column, and an empty note leaves
    // out the brackets after the version name.
    const auto text = KesExport::asText ("stems", "Original", "", analysis, {});

    const std::string expected =
        "Kestrova\r\n"
        "stems\r\n"
        "Original\r\n"
        "\r\n"
        "128.000 BPM, 1.8750 s per bar, bar one at 0.250 s\r\n"
        "\r\n"
        "bar    time     bars  section\r\n"
        "1      0:00     16    Intro\r\n"
        "17     0:30     16    Drop\r\n"
        "\r\n"
        "ends after bar 32, 1:00\r\n"
        "\r\n"
        "This is the arrangement plan, not the audio. Rendering the stems into a new file is not built yet.\r\n";
    EXPECT_EQ (bytes (text), expected);
}

TEST (KesExport, TextWithoutRowsHasNoClosingLine)
{
    const auto text = bytes (KesExport::asText ("x", "Original", "", measuredSong ({}), {}));
    EXPECT_EQ (text.find ("ends after bar"), std::string::npos);
    EXPECT_NE (text.find ("bar    time     bars  section\r\n\r\nThis is"), std::string::npos);
}

TEST (KesExport, BuiltProposalWithoutPlanSectionsFallsBackToAnalysis)
{
    kestro::proposal::Result proposal;
    proposal.built = true;
    // Would give source bar 9 if the proposal's clips were used. The fallback row has 0, meaning
    // no source bar.
    proposal.clips.push_back ({ .track = 0, .bar = 1, .lastBar = 4, .sourceBar = 9 });
    const auto rows = KesExport::planRows (measuredSong ({ { "Intro", 1, 16 } }), proposal);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].section, "Intro");
    EXPECT_EQ (rows[0].from, 1);
    // The end is exclusive: a section whose last bar is 16 ends at 17.
    EXPECT_EQ (rows[0].to, 17);
    EXPECT_EQ (rows[0].sourceBar, 0);
}

TEST (KesExport, CsvMatchesGolden)
{
    const auto csv = KesExport::asCsv (measuredSong ({}), builtPlan ({ "intro", "drop", "outro" }));
    // end_bar is the first bar after the section, so end minus start equals bars, and one row's
    // end time is the next row's start. A missing source bar is an empty field, not a 0.
    const std::string expected =
        "section,start_bar,end_bar,bars,start_seconds,end_seconds,source_bar\r\n"
        "\"Intro\",1,9,8,0.2500,15.2500,3\r\n"
        "\"Drop\",9,17,8,15.2500,30.2500,17\r\n"
        "\"Outro\",17,21,4,30.2500,37.7500,\r\n";
    EXPECT_EQ (bytes (csv), expected);
}

TEST (KesExport, CsvQuotesNamesWithCommasQuotesAndLineBreaks)
{
    // None of these is a known section key, so the names must come through unchanged, each with a
    // character that needs quoting.
    const std::vector<std::string> names = { "drop, big", "say \"hi\"", "two\r\nlines" };
    const auto csv = bytes (KesExport::asCsv (measuredSong ({}), builtPlan (names)));

    EXPECT_NE (csv.find ("\"say \"\"hi\"\"\",9,17,"), std::string::npos);

    const auto records = readCsv (csv);
    ASSERT_EQ (records.size(), 4u);
    for (size_t i = 0; i < names.size(); ++i)
    {
        ASSERT_EQ (records[i + 1].size(), 7u) << i;
        EXPECT_EQ (records[i + 1][0], names[i]);
    }
    // The empty last column is still present as a field, which keeps all rows seven wide.
    EXPECT_EQ (records[3][6], "");
}

TEST (KesExport, AFractionalTempoReadsBackWithAnIndependentReader)
{
    // 126.5 bpm with bar one at 0.123 s: every time has decimals a decimal-comma locale would break.
    auto analysis = measuredSong ({ { "Intro", 1, 8 }, { "Drop", 9, 16 }, { "Outro", 17, 20 } });
    analysis.bpm = 126.5;
    analysis.measurement.barSeconds = 240.0 / 126.5;
    analysis.measurement.offsetSeconds = 0.123;
    const auto records = readCsv (bytes (KesExport::asCsv (analysis, {})));
    ASSERT_EQ (records.size(), 4u);

    // Matches the whole field first, so a decimal comma or exponent fails. from_chars ignores the
    // locale, and the NaN start value makes later comparisons fail if nothing could be parsed.
    const auto number = [] (const std::string& field, const char* pattern)
    {
        EXPECT_TRUE (std::regex_match (field, std::regex (pattern))) << "not a plain number: " << field;
        double value = std::numeric_limits<double>::quiet_NaN();
        std::from_chars (field.data(), field.data() + field.size(), value);
        return value;
    };
    const char* whole = R"(\d+)";
    const char* decimal = R"(\d+\.\d{4})";
    for (std::size_t r = 1; r < records.size(); ++r)
    {
        const auto& row = records[r];
        ASSERT_EQ (row.size(), records[0].size()) << "row " << r;
        const double start = number (row[1], whole), end = number (row[2], whole);
        EXPECT_EQ (number (row[3], whole), end - start);
        // Four decimals allow a rounding error of half a unit in the last place, 0.00005. Drop
        // starts at 8 * 1.897233 + 0.123, written as 15.3009.
        EXPECT_NEAR (number (row[4], decimal), (start - 1) * analysis.measurement.barSeconds + 0.123, 5e-5);
        EXPECT_NEAR (number (row[5], decimal), (end - 1) * analysis.measurement.barSeconds + 0.123, 5e-5);
    }

    const auto text = bytes (KesExport::asText ("Song", "Original", "", analysis, {}));
    // The text export must use a decimal point as well, here with 240 / 126.5 rounded to 1.8972.
    EXPECT_NE (text.find ("\r\n126.500 BPM, 1.8972 s per bar, bar one at 0.123 s\r\n"), std::string::npos) << text;
}
