/*
 * Turns a parsed JSON report into indented text by appending to one string. readReport lets
 * through only a JSON object; summariseReport then writes the title line, the sections, findings
 * and versions when the report says ok, and the files in either case. The small readers at the top
 * check a value's type and give "?" for what is missing or mistyped, so the add functions can
 * print without failing. The versions are walked once, with the first built one kept as the
 * reference for those after it.
 */
#include "demo/ReportSummary.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kestro::demo
{
namespace
{
constexpr int kNameWidth = 12; // width of a section name or version label column
const char* const kUnknown = "?";

// The project files report mode writes beside the render, in the order it writes them.
const std::pair<const char*, const char*> kProjectFiles[] = {
    { "reaper", ".rpp" },
    { "ableton", ".als" },
    { "ableton fx", ".fx.als" },
    { "reaper fx", ".fx.rpp" },
    { "dawproject fx", ".fx.dawproject" },
    { "logic fx", ".fx.logicx" },
};
constexpr int kPackagesFrom = 2; // entries from here on are written only on request: listed only when present

// Bools, strings and void are not numbers here, so a quoted "12" is shown as "?" instead of being
// converted.
bool isNumber (const juce::var& v)
{
    return v.isInt() || v.isInt64() || v.isDouble();
}

juce::String text (const juce::var& object, const char* key)
{
    const auto v = object.getProperty (key, {});
    return v.isString() ? v.toString() : juce::String (kUnknown);
}

juce::String number (const juce::var& object, const char* key, int decimals)
{
    const auto v = object.getProperty (key, {});
    if (! isNumber (v))
        return kUnknown;
    // With no decimals the value is cut toward zero, not rounded: 2.9 gives 2. Otherwise the
    // places are fixed, so 0.5 with two gives 0.50.
    return decimals == 0 ? juce::String (static_cast<juce::int64> (v)) : juce::String (static_cast<double> (v), decimals);
}

const juce::Array<juce::var>* list (const juce::var& object, const char* key)
{
    // Null for a missing key or a value that is no array. The var fetched here is a temporary, but
    // it shares its reference-counted array with the report, so the pointer holds as long as the
    // report keeps that array.
    return object.getProperty (key, {}).getArray();
}

// Whole seconds as m:ss, or "?" for a value that is not a finite number of seconds.
juce::String minutesAndSeconds (double seconds)
{
    if (! std::isfinite (seconds) || seconds < 0.0)
        return kUnknown;
    // Rounding comes before the split into minutes, so 59.6 s becomes 60 and reads 1:00, not 0:60.
    const auto whole = static_cast<long long> (std::llround (seconds));
    return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
}

// The length of a number of bars as m:ss, when the report gives the bar length.
juce::String barsLength (const juce::var& report, const juce::var& bars)
{
    const auto barSeconds = report.getProperty ("bar_seconds", {});
    if (! isNumber (bars) || ! isNumber (barSeconds))
        return kUnknown;
    return minutesAndSeconds (static_cast<double> (bars) * static_cast<double> (barSeconds));
}

juce::String fileLine (const char* what, const juce::File& file)
{
    // Looks at the disk when the summary is made; exists() accepts a folder as well as a file.
    return "    " + juce::String (what).paddedRight (' ', 14) + file.getFullPathName() + (file.exists() ? "" : "  (not written)") + "\n";
}

void addSections (juce::String& out, const juce::var& report)
{
    const auto* sections = list (report, "section_list");
    // An empty list prints 0, a missing one "?", and neither adds further lines.
    out << "  Sections  " << (sections != nullptr ? juce::String (sections->size()) : juce::String (kUnknown)) << "\n";
    if (sections == nullptr)
        return;
    for (const auto& s : *sections)
    {
        const auto range = number (s, "from", 0) + "-" + number (s, "to", 0);
        out << "    " << range.paddedLeft (' ', 7) << "  " << text (s, "name").paddedRight (' ', kNameWidth) << " "
            << number (s, "bars", 0).paddedLeft (' ', 3) << " bars  energy " << number (s, "energy", 2) << "\n";
    }
}

void addFindings (juce::String& out, const juce::var& report)
{
    const auto* findings = list (report, "finding_list");
    out << "  Findings  " << (findings != nullptr ? juce::String (findings->size()) : juce::String (kUnknown)) << "\n";
    if (findings == nullptr)
        return;
    for (const auto& f : *findings)
    {
        out << "    - [" << text (f, "level") << "] " << text (f, "title");
        // A finding need not have a bar, so a missing one drops the brackets rather than printing
        // "?".
        if (isNumber (f.getProperty ("bar", {})))
            out << " (bar " << number (f, "bar", 0) << ")";
        out << "\n";
    }
}

// A version's plan: its section names, each with the bar it starts at when the ruler's starts match them one to one.
juce::String planText (const juce::var& version)
{
    const auto* plan = list (version, "card_plan");
    if (plan == nullptr || plan->isEmpty())
        return {};
    // Starts are used only when their count equals the plan's: Intro and Drop with "1,17" give
    // "Intro 1, Drop 17", but with "1,17,33" the names alone, as it is unclear which start belongs
    // to which name.
    const auto starts = juce::StringArray::fromTokens (version.getProperty ("ruler_starts", {}).toString(), ",", {});
    juce::StringArray parts;
    for (int i = 0; i < plan->size(); ++i)
        parts.add ((*plan)[i].toString() + (starts.size() == plan->size() ? " " + starts[i].trim() : juce::String()));
    return parts.joinIntoString (", ");
}

// The tracks a version plays in each bar, from its stripe ("3,3,7,…"); empty when the report has none.
std::vector<int> stripeOf (const juce::var& version)
{
    std::vector<int> counts;
    // Blank tokens are dropped, not read as 0, so an empty stripe gives no counts.
    for (const auto& token : juce::StringArray::fromTokens (version.getProperty ("stripe", {}).toString(), ",", {}))
        if (token.trim().isNotEmpty())
            counts.push_back (token.trim().getIntValue());
    return counts;
}

// Bars are numbered from 1, hence the - 1 into the vector; a bar past the end of a shorter stripe
// shows as "-".
juce::String countsText (const std::vector<int>& counts, int first, int last)
{
    juce::StringArray parts;
    for (int bar = first; bar <= last; ++bar)
        parts.add (bar <= static_cast<int> (counts.size()) ? juce::String (counts[static_cast<std::size_t> (bar - 1)]) : "-");
    return parts.joinIntoString (" ");
}

// What sets a built version apart: its order as its card says it ("Techno" for the first, "differs at bars 53-68" for
// the others), and the bars where it plays another number of tracks than the first built version, with both counts.
void addDifference (juce::String& out, const juce::var& version, const juce::var* reference)
{
    constexpr int kShownPlaces = 3;
    if (const auto order = version.getProperty ("card_order", {}); order.isString() && order.toString().isNotEmpty())
        out << "          order " << order.toString() << (reference == nullptr ? ", the version the others are compared with" : "") << "\n";
    if (reference == nullptr)
        return;
    const auto mine = stripeOf (version);
    const auto theirs = stripeOf (*reference);
    // With no stripe on either side nothing can be compared; without this return, the two would be
    // reported as alike.
    if (mine.empty() && theirs.empty())
        return;
    const int length = static_cast<int> (std::max (mine.size(), theirs.size()));
    // -1 stands for a bar past the end, so a version that ends early differs there even from a
    // count of 0.
    const auto at = [] (const std::vector<int>& counts, int bar)
    { return bar <= static_cast<int> (counts.size()) ? counts[static_cast<std::size_t> (bar - 1)] : -1; };
    // Neighbouring differing bars are merged into one place, first and last included. Counts
    // 3,3,7,7 against 3,5,5,7 differ at bars 2 and 3: bar 2 opens (2, 2), bar 3 extends it to (2,
    // 3), and the line reads "bars 2-3: 3 7" with "5 5" for the reference.
    std::vector<std::pair<int, int>> places;
    for (int bar = 1; bar <= length; ++bar)
    {
        if (at (mine, bar) == at (theirs, bar))
            continue;
        if (! places.empty() && places.back().second == bar - 1)
            places.back().second = bar;
        else
            places.emplace_back (bar, bar);
    }
    const auto label = text (*reference, "label");
    if (places.empty())
    {
        out << "          tracks per bar as in " << label << "\n";
        return;
    }
    for (int i = 0; i < std::min (kShownPlaces, static_cast<int> (places.size())); ++i)
    {
        const auto [first, last] = places[static_cast<std::size_t> (i)];
        out << "          tracks in " << (last > first ? "bars " : "bar ") << first << (last > first ? "-" + juce::String (last) : juce::String()) << ": " << countsText (mine, first, last)
            << " (" << label << ": " << countsText (theirs, first, last) << ")\n";
    }
    if (static_cast<int> (places.size()) > kShownPlaces)
        out << "          and " << static_cast<int> (places.size()) - kShownPlaces << " more places\n";
}

void addVersions (juce::String& out, const juce::var& report)
{
    const auto* versions = list (report, "versions");
    if (versions == nullptr)
    {
        out << "  Versions  none listed\n";
        return;
    }
    // The built count leaves out one entry; the lower bound of 0 keeps an empty list from giving
    // -1.
    out << "  Versions  " << versions->size() << " (the Original and " << juce::jmax (0, versions->size() - 1) << " built)\n";
    const juce::var* reference = nullptr; // the first built version, which the others are compared with
    // Taken by reference because the address of an element is kept in reference; a loop copy would
    // be gone at the next turn.
    for (const auto& v : *versions)
    {
        const auto endBar = v.getProperty ("end_bar", {});
        out << "    " << number (v, "version", 0).paddedLeft (' ', 2) << "  " << text (v, "label").paddedRight (' ', kNameWidth) << " "
            << number (v, "end_bar", 0).paddedLeft (' ', 3) << " bars  " << barsLength (report, endBar).paddedLeft (' ', 5);
        juce::StringArray about;
        if (const auto templateName = v.getProperty ("stored_template", {}).toString(); templateName.isNotEmpty())
            about.add ("template " + templateName);
        if (static_cast<bool> (v.getProperty ("plays_proposal", false)) && isNumber (v.getProperty ("shown_seed", {})))
            about.add ("seed " + number (v, "shown_seed", 0));
        if (! about.isEmpty())
            out << "  " << about.joinIntoString (", ");
        out << "\n";
        if (const auto plan = planText (v); plan.isNotEmpty())
            out << "          " << plan << "\n";
        if (static_cast<bool> (v.getProperty ("plays_proposal", false)))
        {
            // The order matters: the first version with plays_proposal set is passed a null
            // reference and only then becomes the reference itself. Set earlier, it would be
            // compared with itself. Versions without the flag get no comparison and never serve as
            // reference.
            addDifference (out, v, reference);
            if (reference == nullptr)
                reference = &v;
        }
    }
}

void addFiles (juce::String& out, const RunFiles& files)
{
    out << "  Files\n"
        << fileLine ("report", files.report);
    // Without a render path there are no project files to look for, as their names are built from
    // it.
    if (files.render == juce::File())
    {
        out << "    " << juce::String ("mix").paddedRight (' ', 14) << "not rendered\n";
        return;
    }
    out << fileLine ("mix", files.render);
    for (int i = 0; i < static_cast<int> (std::size (kProjectFiles)); ++i)
    {
        const auto& [what, ending] = kProjectFiles[i];
        // The ending is added to the whole name, not swapped for its extension: mix.wav gives
        // mix.wav.rpp.
        const juce::File file (files.render.getFullPathName() + ending);
        // Absent entries below kPackagesFrom still get a line, marked as not written.
        if (i < kPackagesFrom || file.exists())
            out << fileLine (what, file);
    }
}
} // namespace

ReadReport readReport (const juce::File& file)
{
    if (! file.existsAsFile())
        return { {}, "no report at " + file.getFullPathName() };
    juce::var parsed;
    const auto result = juce::JSON::parse (file.loadFileAsString(), parsed);
    if (result.failed())
        return { {}, "the report " + file.getFullPathName() + " is not JSON: " + result.getErrorMessage() };
    // Valid JSON may also be an array or a bare value, which has no named properties to read.
    if (parsed.getDynamicObject() == nullptr)
        return { {}, "the report " + file.getFullPathName() + " holds no JSON object" };
    return { parsed, {} };
}

juce::String summariseReport (const juce::var& report, const RunFiles& files)
{
    juce::String out;
    // A missing ok counts as false, so the report is treated as a failed run.
    const bool ok = static_cast<bool> (report.getProperty ("ok", false));
    const auto title = text (report, "title");
    // Only an empty title becomes "(untitled)"; a missing one arrives from text() as "?" and is
    // printed so.
    out << (title.isEmpty() ? juce::String ("(untitled)") : title) << ": ";
    if (ok)
        out << "analysed, " << number (report, "tracks", 0) << " tracks (" << number (report, "used_tracks", 0) << " used)\n";
    else
    {
        const auto error = report.getProperty ("error", {}).toString();
        out << "the run failed" << (error.isNotEmpty() ? ": " + error : juce::String (" (no usable analysis)")) << "\n";
    }

    if (ok)
    {
        out << "  Tempo     " << number (report, "bpm", 2) << " bpm, one bar " << number (report, "bar_seconds", 3) << " s, bar 1 at "
            << number (report, "offset_seconds", 3) << " s\n";
        out << "  Bars      " << number (report, "bars", 0) << " (" << barsLength (report, report.getProperty ("bars", {})) << ")\n";
        addSections (out, report);
        addFindings (out, report);
        addVersions (out, report);
    }
    addFiles (out, files);
    return out;
}
} // namespace kestro::demo
