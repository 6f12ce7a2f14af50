/*
 * Turns plain values such as names, paths, peaks and times into the texts and decisions of the
 * main window. The functions keep no state, but several ask the file system, so the same path can
 * give a different answer later. Input paths go through one shared step that expands folders and
 * filters by file type, and the choice between stems and a finished mix builds on its result.
 * Texts with a placeholder are translated first and filled in afterwards, so a translation must
 * keep the placeholder word.
 */
#include "ui/foundation/KesAppPresentation.h"

#include "core/Roles.h"
#include "pipeline/KesAudioFolderFiles.h"
#include "pipeline/KesAudioRender.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::String cleanSongName (const juce::String& songName)
{
    return KesAudioRender::cleanName (songName.isEmpty() ? juce::String ("Arrangement") : songName);
}

// Accepts the same five types as the wildcard list used for folders in normaliseStemInput. The two
// must change together, or a file would be taken when dropped alone but ignored inside its folder.
bool isAcceptedAudio (const juce::File& file)
{
    const auto ext = file.getFileExtension().toLowerCase();
    return ext == ".wav" || ext == ".flac" || ext == ".aiff" || ext == ".aif" || ext == ".mp3";
}

// Drops the time of day in local time, so that two moments can be compared as calendar days.
std::int64_t localMidnightMs (const juce::Time& t)
{
    return juce::Time (t.getYear(), t.getMonth(), t.getDayOfMonth(), 0, 0, 0, 0, true).toMilliseconds();
}
} // namespace

std::vector<KesAppPresentation::ExportMenuItem> KesAppPresentation::exportMenuItems()
{
    // Each entry holds id, label, separator before it, and enabled. The ids do not follow the menu
    // order, so entries can move without changing what an id means; a new entry needs an unused id
    // other than 0, which a JUCE popup menu returns when it is dismissed.
    return {
        { 5, "Rendered audio, the whole mix as one WAV", false, true },
        { 4, "Rendered audio, one WAV per track in a zip", false, true },
        { 1, "DAW project (Bitwig, Cubase, Studio One), stems in place", true, true },
        { 6, "REAPER project, stems in place", false, true },
        { 7, "Ableton Live Set, stems in place", false, true },
        { 8, "Logic Pro project, stems copied", false, true },
        { 2, "Arrangement plan as text", true, true },
        { 3, "Arrangement plan as comma-separated values", false, true },
    };
}

juce::String KesAppPresentation::suggestedTrackZipName (const juce::String& songName)
{
    return cleanSongName (songName) + " - new arrangement stems.zip";
}

juce::String KesAppPresentation::suggestedFullMixName (const juce::String& songName, const juce::String& versionName)
{
    return cleanSongName (songName) + " - new arrangement " + (versionName.isEmpty() ? juce::String ("Original") : versionName)
           + ".wav";
}

juce::File KesAppPresentation::exportStartFolder (const juce::String& lastExportFolder)
{
    // The path is checked before a File is made from it, because juce::File expects an absolute
    // path. A folder that has since been deleted falls through to the defaults.
    if (lastExportFolder.isNotEmpty() && juce::File::isAbsolutePath (lastExportFolder))
    {
        const juce::File last (lastExportFolder);
        if (last.isDirectory())
            return last;
    }
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto downloads = home.getChildFile ("Downloads");
    if (downloads.isDirectory())
        return downloads;
    // A fresh account may have neither folder yet; its home always exists.
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Home is chosen only when it exists and the documents folder does not; if both are missing,
    // the documents path is returned anyway.
    return documents.isDirectory() || ! home.isDirectory() ? documents : home;
}

juce::String KesAppPresentation::oneLine (const juce::String& text)
{
    return text.replace ("\r", "\\r").replace ("\n", "\\n");
}

juce::String KesAppPresentation::clippingText (float peak)
{
    // Written as a negated comparison so that a NaN peak also gives an empty text.
    if (! (peak > 1.0f))
        return {};
    // A linear peak of 2.0 gives 20 * log10(2), shown as +6.0 dB.
    const auto db = 20.0 * std::log10 (static_cast<double> (peak));
    return juce::translate ("clipped at +NUM dB").replace ("NUM", juce::String (db, 1));
}

KesArrangeView::Finding KesAppPresentation::demoNotice (int bars)
{
    KesArrangeView::Finding f;
    f.title = "demo data";
    f.headline = "Nothing is loaded yet. Every number on this screen is invented.";
    f.text = "The sections, levels and roles are written in code and put through the real seam to the analysis. "
             "Open the assistant and choose your stem folder to replace them. The dashed template curve comes from "
             "1423 annotated tracks; read its shape, not its vertical distance.";
    f.firstBar = 1;
    // The end bar is exclusive, so 64 bars give 65 and the finding spans the whole demo.
    f.endBar = bars + 1;
    f.level = 1;
    return f;
}

juce::StringArray KesAppPresentation::normaliseStemInput (const juce::StringArray& paths)
{
    juce::Array<juce::File> files;
    for (const auto& path : paths)
    {
        // Relative paths are skipped without a message, so the result can be empty even when paths
        // were given.
        if (! juce::File::isAbsolutePath (path))
            continue;
        const juce::File file (path);
        if (file.isDirectory())
            files.addArray (KesAudioFolderFiles::collect (file, false, "*.wav;*.flac;*.aiff;*.aif;*.mp3"));
        else if (isAcceptedAudio (file))
            files.add (file);
    }
    // Natural order compares digit runs as numbers, which puts "Track 2.wav" before "Track
    // 10.wav".
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareNatural (b.getFileName(), true) < 0; });
    juce::StringArray result;
    for (const auto& f : files)
        result.add (f.getFullPathName());
    return result;
}

bool KesAppPresentation::looksLikeFullMix (const juce::StringArray& paths)
{
    // Folders must be ruled out first, since a folder holding a single audio file would also come
    // out as one path below.
    for (const auto& path : paths)
        if (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
            return false;
    return normaliseStemInput (paths).size() == 1;
}

bool KesAppPresentation::startsAsFullMix (const juce::String& startInput)
{
    // The sum words ("Master", "Mixdown", "Bounce" and the like) give a file the role "off" unless
    // another word names an instrument: as a stem such a file would not be analysed at all.
    return looksLikeFullMix ({ startInput }) && kestro::roleDetails (juce::File (startInput).getFileName().toStdString()).role == "off";
}

bool KesAppPresentation::comesFromThisApp (const juce::StringArray& paths, const juce::StringArray& ownFiles,
                                           const juce::StringArray& ownFolders)
{
    if (paths.isEmpty())
        return false;
    for (const auto& path : paths)
    {
        bool own = ownFiles.contains (path);
        // Stops at the first match. A path counts if it equals a folder's text or lies at any
        // depth below it.
        for (int i = 0; ! own && i < ownFolders.size(); ++i)
        {
            const auto folder = ownFolders[i];
            own = path == folder
                  || (juce::File::isAbsolutePath (path) && juce::File::isAbsolutePath (folder)
                      && juce::File (path).isAChildOf (juce::File (folder)));
        }
        // One foreign path decides the answer, so a mixed drop is treated as not the program's
        // own.
        if (! own)
            return false;
    }
    return true;
}

juce::String KesAppPresentation::folderTimeText (std::int64_t lastOpenedMs, const juce::Time& now)
{
    if (lastOpenedMs == 0)
        return juce::translate ("never loaded");
    const juce::Time opened (lastOpenedMs);
    const auto difference = static_cast<double> (localMidnightMs (now) - localMidnightMs (opened));
    // Rounds to whole days because midnights can be 23 or 25 hours apart when the clocks change:
    // 23 / 24 + 0.5 is 1.46, which floors to 1. A folder opened at 23:50 therefore reads
    // "yesterday" at 00:10.
    const auto days = static_cast<std::int64_t> (std::floor (difference / 86400000.0 + 0.5));
    // Also catches a time in the future, for instance after the system clock was set back.
    if (days < 1)
        return juce::translate ("today, TIME").replace ("TIME", opened.formatted ("%H:%M"));
    if (days == 1)
        return juce::translate ("yesterday");
    return juce::translate ("NUM days ago").replace ("NUM", juce::String (days));
}

juce::String KesAppPresentation::audioExportReport (const juce::File& target, const KesAudioRender::Report& report)
{
    juce::String text = TRANS ("Target:") + "\n" + target.getFullPathName() + "\n\n";
    text << TRANS ("Tracks in the export:") << " " << report.exportedTracks << "\n";
    text << TRANS ("ZIP entries:") << " " << report.zipEntries << "\n";
    text << TRANS ("Peak:") << " " << juce::String (report.peak, 3);
    if (report.missingTracks.isEmpty())
        text << "\n"
             << TRANS ("Missing tracks: none");
    else
    {
        text << "\n"
             << TRANS ("Missing tracks:");
        for (int i = 0; i < report.missingTracks.size(); ++i)
        {
            text << "\n- " << report.missingTracks[i];
            // Reasons run parallel to the missing tracks, so entry i of both lists describes the
            // same track; the dash is written only when there is a reason.
            if (report.missingReasons[i].isNotEmpty())
                text << juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 ")) << report.missingReasons[i];
        }
    }
    // Clipping and error lines are added only when they have content, so a clean export ends with
    // the missing-tracks line.
    const auto clipping = clippingText (report.peak);
    if (clipping.isNotEmpty())
        text << "\n"
             << clipping;
    if (report.message.isNotEmpty())
        text << "\n\n"
             << TRANS ("Error:") << " " << report.message;
    return text;
}
