// The diagnostics zip of a problem report: the log, the settings file, a German text report of the
// library database, a system report and the program's recent crash reports, as one zip.
// Message thread only (the system report reads the desktop's displays). Nothing throws: every
// failure is a Result with ok false and one German text; the zip never appears half written.
#pragma once

#include "storage/KesPaths.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

class KesDatabase;

namespace KesDiagnostics
{
struct Result
{
    bool ok = false; // the zip exists and is not empty
    juce::File zip; // set only when ok
    juce::StringArray contents; // entry names in the order they were collected
    juce::String error; // empty on success
};

/** One "label value" line of the program's about text, supplied by the caller that owns it. */
struct AboutLine
{
    juce::String label;
    juce::String value;
};

/** One display of the system report; width and height in logical pixels. */
struct Display
{
    double width = 0.0;
    double height = 0.0;
    double scale = 1.0;
    bool isMain = false;
};

/** The facts the system report shows. */
struct SystemFacts
{
    std::vector<AboutLine> about;
    juce::String cpuModel;
    int cpuCount = 0;
    int memoryMegabytes = 0;
    juce::String displayLanguage;
    std::vector<Display> displays;
    double interfaceScale = 1.0;
};

/** The consent question shown before writing, through the translation lookup. */
[[nodiscard]] juce::String consentText();

/** "Kestrova_Diagnose_" + the local time as "%Y-%m-%d_%H-%M-%S" + ".zip". */
[[nodiscard]] juce::String zipFileName (juce::Time time);

/** The home folder's "Downloads" when it is a folder, else the home folder. */
[[nodiscard]] juce::File downloadsDirectory();
[[nodiscard]] juce::File downloadsDirectory (const juce::File& home);

/** The facts of this computer and program now; the about lines are the caller's. */
[[nodiscard]] SystemFacts currentSystemFacts (std::vector<AboutLine> about);

/** The German system report, lines ended by LF, created at the given local time. */
[[nodiscard]] juce::String systemReport (const SystemFacts& facts, juce::Time now);

/** Files directly in home/"Library/Logs/DiagnosticReports" naming "Kestrova", at most 48 hours old and 2 MiB big. */
[[nodiscard]] juce::Array<juce::File> recentCrashReports (const juce::File& home, juce::Time now);

/** The destination's child zipFileName (time), or its next free sibling when that name exists. */
[[nodiscard]] juce::File freeZipFile (const juce::File& destination, juce::Time time);

/** Copies source into staging under name when source is a file; adds name to contents on success. */
bool lege (const juce::File& staging, const juce::File& source, const juce::String& name, juce::StringArray& contents);

/** Writes text (UTF-8, CR LF line ends) into staging under name; adds name to contents on success. */
bool schreibe (const juce::File& staging, const juce::String& name, const juce::String& text, juce::StringArray& contents);

/** Zips every file directly in staging under its file name into zip, through a temporary sibling; the error text, empty on success. */
[[nodiscard]] juce::String pack (const juce::File& staging, const juce::File& zip);

/** Writes the zip into destination from the data folder of paths and the database (may be null). */
[[nodiscard]] Result write (const juce::File& destination, const KesPaths& paths, KesDatabase* database,
                            bool withCrashReports, std::vector<AboutLine> about);
} // namespace KesDiagnostics
