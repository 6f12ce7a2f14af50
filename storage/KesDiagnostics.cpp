/*
 * Collects the log, the settings file and two generated text reports, plus crash reports on
 * request, in a fresh temporary folder and zips that folder into a file named after the time.
 * write drives the run: lege copies files, schreibe writes generated text, both record the entry
 * name in the result's contents, and pack then zips what the folder holds. An item that cannot be
 * collected is left out without stopping the run; only folder and zip failures reach the error
 * text. The temporary folder is removed before the outcome is judged.
 */
#include "storage/KesDiagnostics.h"

#include "storage/KesCheckedWrite.h"
#include "storage/KesChildFile.h"
#include "storage/KesDatabase.h"
#include "storage/KesSystemLanguage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace KesDiagnostics
{
namespace
{
constexpr int kLabelWidth = 12;
constexpr int kZipCompressionLevel = 9;
constexpr juce::int64 kMaxCrashReportBytes = 2 * 1024 * 1024;
constexpr int kCrashReportHours = 48;

const char* const kNoDatabaseText = "Datenbank: NICHT OFFEN\nGrund: die Anwendung hat keine geoeffnet\n";

// Entry names are bare file names: no folder part, nothing that climbs out of the staging folder.
bool isEntryName (const juce::String& name)
{
    // On Windows a backslash separates folders and a colon marks a drive, though both can occur in
    // file names elsewhere.
    return KesChildFile::isPlainName (name) && ! name.containsAnyOf ("\\:");
}

juce::String withCrLf (const juce::String& text)
{
    // Existing CR LF pairs are folded to LF first; otherwise their LF would gain a second CR.
    return text.replace ("\r\n", "\n").replace ("\n", "\r\n");
}

juce::String label (const juce::String& text)
{
    return text.paddedRight (' ', kLabelWidth);
}
} // namespace

juce::String consentText()
{
    // The whole text is the key of the translation lookup, so an edit here needs the same edit in
    // the translations. The 48 hours must match kCrashReportHours.
    return TRANS ("This writes a zip file containing:\n  - the log file and settings.json\n  - a text report about the database: version, size, row counts. Not the database itself.\n  - system info: version, operating system, CPU, screens\n  - crash reports about Kestrova from the last 48 hours, if there are any\n\nFile paths you have opened can appear in the log. Open the zip and look before you send it.\n\nSaved to your Downloads folder. Continue?");
}

juce::String zipFileName (juce::Time time)
{
    // Whole seconds only, so two zips within one second get the same name; freeZipFile settles
    // that.
    return "Kestrova_Diagnose_" + time.formatted ("%Y-%m-%d_%H-%M-%S") + ".zip";
}

juce::File downloadsDirectory()
{
    return downloadsDirectory (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
}

juce::File downloadsDirectory (const juce::File& home)
{
    const auto downloads = home.getChildFile ("Downloads");
    return downloads.isDirectory() ? downloads : home;
}

SystemFacts currentSystemFacts (std::vector<AboutLine> about)
{
    SystemFacts facts;
    facts.about = std::move (about);
    facts.cpuModel = juce::SystemStats::getCpuModel();
    facts.cpuCount = juce::SystemStats::getNumCpus();
    facts.memoryMegabytes = juce::SystemStats::getMemorySizeInMegabytes();
    facts.displayLanguage = KesSystemLanguage::display();

    auto& desktop = juce::Desktop::getInstance();
    for (const auto& display : desktop.getDisplays().displays)
        facts.displays.push_back ({ (double) display.totalArea.getWidth(), (double) display.totalArea.getHeight(),
                                    display.scale, display.isMain });
    facts.interfaceScale = (double) desktop.getGlobalScaleFactor();
    return facts;
}

// Takes the facts and the time from its arguments instead of asking the system, so a report can be
// built from made-up values. schreibe turns the LF ends into CR LF later.
juce::String systemReport (const SystemFacts& facts, juce::Time now)
{
    juce::String out;
    out << "Kestrova - Diagnose\n";
    out << "Erzeugt: " << now.toString (true, true, true, false) << "\n\n";
    for (const auto& line : facts.about)
        out << label (line.label) << line.value << "\n";
    out << "\n";
    out << label ("CPU:") << facts.cpuModel << " (" << facts.cpuCount << " Kerne)\n";
    // Whole-number division rounds down: 16384 MB shows as 16 GB, 8100 MB as 7 GB.
    out << label ("RAM:") << facts.memoryMegabytes / 1024 << " GB\n";
    out << label ("Sprache:") << facts.displayLanguage << "\n";
    out << "\nBildschirme:\n";
    for (const auto& display : facts.displays)
    {
        out << "  " << juce::roundToInt (display.width) << " x " << juce::roundToInt (display.height)
            << ", Skalierung " << juce::String (display.scale, 2) << (display.isMain ? ", Hauptbildschirm" : "") << "\n";
    }
    out << "\nOberflaeche: Faktor " << juce::String (facts.interfaceScale, 2) << "\n";
    return out;
}

juce::Array<juce::File> recentCrashReports (const juce::File& home, juce::Time now)
{
    juce::Array<juce::File> found;
    // The macOS folder for crash reports; where it does not exist the list is simply empty.
    const auto folder = home.getChildFile ("Library/Logs/DiagnosticReports");
    if (! folder.isDirectory())
        return found;

    const auto oldest = now - juce::RelativeTime::hours (kCrashReportHours);
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
    {
        // The name test is case-sensitive; a file exactly at the age or size limit still counts.
        if (file.getFileName().contains ("Kestrova") && file.getLastModificationTime() >= oldest
            && file.getSize() <= kMaxCrashReportBytes)
            found.add (file);
    }
    // A folder search promises no order, so sorting gives the entries a steady one.
    found.sort();
    return found;
}

juce::File freeZipFile (const juce::File& destination, juce::Time time)
{
    const auto zip = destination.getChildFile (zipFileName (time));
    return zip.exists() ? zip.getNonexistentSibling() : zip;
}

// Reads the whole source into memory, then writes it. The checks run left to right, so the name is
// approved before a path is built from it, and contents grows only after a successful write.
bool lege (const juce::File& staging, const juce::File& source, const juce::String& name, juce::StringArray& contents)
{
    juce::MemoryBlock bytes;
    if (! isEntryName (name) || ! source.existsAsFile() || ! source.loadFileAsData (bytes)
        || ! KesCheckedWrite::replace (KesChildFile::inside (staging, name), bytes.getData(), bytes.getSize()).ok)
        return false;
    contents.add (name);
    return true;
}

bool schreibe (const juce::File& staging, const juce::String& name, const juce::String& text, juce::StringArray& contents)
{
    if (! isEntryName (name) || ! KesCheckedWrite::replace (KesChildFile::inside (staging, name), withCrLf (text)).ok)
        return false;
    contents.add (name);
    return true;
}

juce::String pack (const juce::File& staging, const juce::File& zip)
{
    auto files = staging.findChildFiles (juce::File::findFiles, false, "*");
    if (files.isEmpty())
        return "das Zip ist leer geblieben";
    files.sort();

    juce::ZipFile::Builder builder;
    // The bare file name as stored path keeps the temporary folder's path out of the zip.
    for (const auto& file : files)
        builder.addFile (file, kZipCompressionLevel, file.getFileName());

    // Written beside the target and moved over it only when complete, so a failure leaves no half zip.
    KesCheckedWrite::Output out (zip);
    const bool opened = out.openedOk();
    // A source that vanished while zipping leaves the stream itself without a message.
    if (opened && ! builder.writeToStream (out.stream(), nullptr) && ! out.failed())
        return "Zip nicht schreibbar: " + zip.getFullPathName();
    // publish is also asked when the file did not open, because it supplies the reason; opened
    // only picks the wording.
    if (const auto published = out.publish(); ! published.ok)
        return (opened ? "Zip nicht schreibbar: " : "Zip nicht anlegbar: ") + zip.getFullPathName() + "\n" + published.reason;
    return {};
}

Result write (const juce::File& destination, const KesPaths& paths, KesDatabase* database,
              bool withCrashReports, std::vector<AboutLine> about)
{
    Result result;
    if (destination == juce::File())
    {
        result.error = "kein Zielordner";
        return result;
    }
    if (! destination.createDirectory())
    {
        result.error = "Zielordner nicht anlegbar: " + destination.getFullPathName();
        return result;
    }

    // One moment serves the staging name, the report, the crash report cut-off and the zip name,
    // so they agree.
    const auto now = juce::Time::getCurrentTime();
    // A random part keeps two writers (two program instances, parallel tests) that start in the same
    // millisecond out of each other's staging folder: each deletes its own when done.
    auto staging = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("kestro-diag-" + juce::String (now.toMilliseconds()) + "-"
                                      + juce::String::toHexString (juce::Random().nextInt64()));
    if (staging.exists())
        staging = staging.getNonexistentSibling();
    if (! staging.createDirectory())
    {
        result.error = "Sammelordner nicht anlegbar";
        return result;
    }

    // The return values are not looked at: a missing log or settings file just leaves its entry
    // out, and result.contents tells what was collected.
    lege (staging, paths.root.getChildFile ("logs").getChildFile ("kestrova.log"), "kestrova.log", result.contents);
    lege (staging, paths.root.getChildFile ("settings.json"), "settings.json", result.contents);
    schreibe (staging, "datenbank.txt", database != nullptr ? database->describe() : juce::String (kNoDatabaseText), result.contents);
    schreibe (staging, "system.txt", systemReport (currentSystemFacts (std::move (about)), now), result.contents);

    if (withCrashReports)
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        // The prefix keeps these names apart from the fixed entries.
        for (const auto& report : recentCrashReports (home, now))
            lege (staging, report, "Absturz_" + report.getFileName(), result.contents);
    }

    const auto zip = freeZipFile (destination, now);
    result.error = pack (staging, zip);
    (void) staging.deleteRecursively();

    // An empty error text from pack is not enough; the file itself must be there with content
    // before ok is set.
    if (result.error.isEmpty() && zip.existsAsFile() && zip.getSize() > 0)
    {
        result.ok = true;
        result.zip = zip;
        return result;
    }
    (void) zip.deleteFile();
    // Only fills a gap: a text from pack is more exact and stays.
    if (result.error.isEmpty())
        result.error = "das Zip ist leer geblieben";
    return result;
}
} // namespace KesDiagnostics
