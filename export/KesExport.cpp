/*
 * Turns a built proposal, or else the measured song's sections, into plan rows, and prints those
 * rows as a readable table or as CSV. Both printers take their rows from the same function, so the
 * two exports agree on bars and section words. Row times come from the bar length and offset in
 * the analysis, also when the rows come from a proposal. Nothing is kept between calls.
 */
#include "export/KesExport.h"

#include "core/Numbers.h"
#include "storage/KesSectionWords.h"

#include <cmath>
#include <string>

namespace KesExport
{
namespace
{
constexpr const char* kLineEnd = "\r\n";

juce::String fixed (double value, int decimals)
{
    return kestro::fixedDecimals (value, decimals);
}

// Bar b starts (b - 1) bars after the measured start of bar one.
double barStartSeconds (const KesAnalysis::Result& analysis, int bar)
{
    // With 2.0 s bars and an offset of 0.5 s, bar 5 starts at 4 x 2.0 + 0.5 = 8.5 s.
    return static_cast<double> (bar - 1) * analysis.measurement.barSeconds + analysis.measurement.offsetSeconds;
}

// The first clip in list order that starts exactly on firstBar decides, whatever its track. A clip
// that began earlier and plays through firstBar does not count, so such a section yields 0.
int sourceBarAt (const kestro::proposal::Result& proposal, int firstBar)
{
    for (const auto& clip : proposal.clips)
        if (clip.bar == firstBar)
            return clip.sourceBar;
    return 0;
}
} // namespace

std::vector<PlanRow> planRows (const KesAnalysis::Result& analysis, const kestro::proposal::Result& proposal, kestro::Vocabulary vocabulary)
{
    std::vector<PlanRow> rows;

    // A built proposal without plan sections falls through to the measured sections, so its rows
    // carry no source bars.
    if (proposal.built && ! proposal.planSections.empty())
    {
        // Plan sections include their last bar while PlanRow.to lies one past it: bars 9 to 16
        // become from 9, to 17, and to - from gives the 8 bars.
        for (const auto& section : proposal.planSections)
            rows.push_back ({ KesSectionWords::displayForKey (section.name, vocabulary), section.from, section.to + 1, sourceBarAt (proposal, section.from) });
        return rows;
    }

    for (const auto& section : analysis.sections.sections)
        rows.push_back ({ KesSectionWords::display (section.name), section.from, section.to + 1, 0 });
    return rows;
}

juce::String clock (double seconds)
{
    // Rounding comes before the split into minutes and seconds, so 59.6 s reads 1:00 and not 0:60.
    // The comparison also sends NaN to 0, which keeps the cast defined.
    const auto whole = static_cast<long long> (std::round (seconds > 0.0 ? seconds : 0.0));
    const auto secs = static_cast<int> (whole % 60);
    return juce::String (whole / 60) + ":" + (secs < 10 ? "0" : "") + juce::String (secs);
}

juce::String asText (const juce::String& songName,
                     const juce::String& versionLabel,
                     const juce::String& versionDescription,
                     const KesAnalysis::Result& analysis,
                     const kestro::proposal::Result& proposal,
                     kestro::Vocabulary vocabulary)
{
    const auto rows = planRows (analysis, proposal, vocabulary);
    const bool built = proposal.built;
    const auto& measurement = analysis.measurement;

    juce::String out;
    const auto line = [&out] (const juce::String& text)
    { out << text << kLineEnd; };

    line ("Kestrova");
    line (songName);
    line (versionDescription.isEmpty() ? versionLabel : versionLabel + "  (" + versionDescription + ")");
    line ({});
    line (fixed (analysis.bpm, 3) + " BPM, " + fixed (measurement.barSeconds, 4) + " s per bar, bar one at "
          + fixed (measurement.offsetSeconds, 3) + " s");
    line ({});
    line (juce::String ("bar    time     bars  section") + (built ? "              from bar" : ""));

    for (const auto& row : rows)
    {
        // The widths 7, 9 and 6 match the column starts in the heading above, so change both
        // together. paddedRight does not cut, so a longer section word pushes the source bar to
        // the right.
        auto text = juce::String (row.from).paddedRight (' ', 7)
                    + clock (barStartSeconds (analysis, row.from)).paddedRight (' ', 9)
                    + juce::String (row.to - row.from).paddedRight (' ', 6)
                    + (built ? row.section.paddedRight (' ', 22) : row.section);
        if (built && row.sourceBar > 0)
            text << row.sourceBar;
        line (text);
    }

    if (! rows.empty())
    {
        // The last row's to is the first bar after the plan: with to 17 the line says bar 16 and
        // gives the start time of bar 17, which is the end of bar 16.
        const int end = rows.back().to;
        line ({});
        line ("ends after bar " + juce::String (end - 1) + ", " + clock (barStartSeconds (analysis, end)));
    }

    if (built && ! proposal.changes.empty())
    {
        line ({});
        line ("What this version changes");
        // The proposal's texts are std::string, so they are decoded as UTF-8 explicitly;
        // juce::String's plain char constructor expects ASCII.
        for (const auto& change : proposal.changes)
            line ("  - " + juce::String::fromUTF8 (change.title.c_str()) + ". " + juce::String::fromUTF8 (change.text.c_str()));
    }

    line ({});
    line (juce::String ("This is the arrangement plan, not the audio. Rendering the stems ") + "into a new file is not built yet.");
    return out;
}

juce::String asCsv (const KesAnalysis::Result& analysis, const kestro::proposal::Result& proposal, kestro::Vocabulary vocabulary)
{
    juce::String out;
    out << "section,start_bar,end_bar,bars,start_seconds,end_seconds,source_bar" << kLineEnd;

    for (const auto& row : planRows (analysis, proposal, vocabulary))
    {
        // Quotes inside the word are doubled as CSV requires, so a comma or quote in a section
        // word cannot shift the columns.
        out << "\"" << row.section.replace ("\"", "\"\"") << "\",";
        out << row.from << "," << row.to << "," << (row.to - row.from) << ",";
        out << fixed (barStartSeconds (analysis, row.from), 4) << "," << fixed (barStartSeconds (analysis, row.to), 4) << ",";
        // An unknown source bar leaves the last field empty. The comma before it is already
        // written, so the row still has seven fields.
        if (row.sourceBar >= 1)
            out << row.sourceBar;
        out << kLineEnd;
    }
    return out;
}
} // namespace KesExport
