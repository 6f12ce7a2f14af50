// The export menu, the plan exports and the start of the rendered-audio exports. Every export writes
// the version that is shown: the shown card's built proposal, or the song as measured ("Original").
#include "window/KestrovaWindow.h"

#include "export/KesExport.h"
#include "pipeline/KesWriteTarget.h"
#include "storage/KesCheckedWrite.h"
#include "storage/KesChildFile.h"
#include "ui/foundation/KesAppPresentation.h"
#include "window/KesWindowAudioExport.h"

namespace
{
// Config key of the folder last exported into; it is used only while the song key below matches
// the loaded song.
const juce::String kLastFolderKey = "export.lastFolder";
const juce::String kLastFolderSongKey = "export.lastFolderSong"; // the song the last folder was chosen for

// Plan files are 8-bit text with CR LF line breaks and no byte-order mark.
bool writeCrLfText (const juce::File& file, const juce::String& text)
{
    // Existing CR LF pairs are first reduced to LF. Replacing LF directly would turn a pair into
    // CR CR LF; this way "a", CR LF, "b", LF ends up with exactly one CR LF after each letter.
    const auto normalised = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
    return KesCheckedWrite::replace (file, normalised).ok;
}
} // namespace

// Stands in for the plan when the original is shown. It is static, so the returned reference stays
// valid for callers.
const kestro::proposal::Result& KestrovaWindow::emptyProposal()
{
    static const kestro::proposal::Result empty;
    return empty;
}

// The card is read only when a proposal is shown; otherwise the pointer from shownShelfCard() is
// not touched.
juce::String KestrovaWindow::shownLabel() const
{
    return shownProposal() != nullptr ? shownShelfCard()->label : juce::String ("Original");
}

juce::String KestrovaWindow::projectName() const
{
    return songName.isNotEmpty() ? songName : juce::String ("Arrangement");
}

// Sources without a path are skipped, and the result is empty if none has one. A first path of
// /songs/dusk/kick.wav gives /songs/dusk, so songs loaded from the same folder share one key.
juce::String KestrovaWindow::exportSongKey() const
{
    // The folder of the loaded song's first file stands for the song.
    for (const auto& source : decoded.sources)
        if (source.path.isNotEmpty())
            return juce::File (source.path).getParentDirectory().getFullPathName();
    return {};
}

juce::File KestrovaWindow::exportStartFile (const juce::String& name) const
{
    // The folder last saved into belongs to the song it was saved for; another song starts where a first
    // export does.
    const bool ours = database != nullptr && database->isOpen() && database->getConfig (kLastFolderSongKey) == exportSongKey();
    // Without an open database, or with another song's key stored, an empty string goes in as the
    // last folder.
    return KesChildFile::inside (KesAppPresentation::exportStartFolder (ours ? database->getConfig (kLastFolderKey) : juce::String()), name);
}

// Takes the chosen file and stores its parent folder. Folder and song key are written together,
// since exportStartFile() trusts the folder only if the key matches. A cancelled dialog or a
// parent that is not an existing folder leaves both as they were.
void KestrovaWindow::rememberExportFolder (const juce::File& chosen)
{
    if (database == nullptr || ! database->isOpen() || chosen == juce::File())
        return;
    const auto folder = chosen.getParentDirectory();
    if (folder.isDirectory())
    {
        database->setConfig (kLastFolderKey, folder.getFullPathName());
        database->setConfig (kLastFolderSongKey, exportSongKey());
    }
}

// Needs loaded tracks and a complete analysis, even for exporting the original. The menu answers
// later, so its callback holds a weak reference and does nothing if the window has gone by then.
void KestrovaWindow::chooseExport (juce::Component* exportButton)
{
    if (decoded.tracks.empty() || ! isComplete (analysis))
    {
        boxes->warning (TRANS ("Nothing to export"), TRANS ("Load a stem folder first. There is no arrangement yet."));
        return;
    }
    boxes->menu (KesAppPresentation::exportMenuItems(), exportButton,
                 [self = juce::WeakReference<KestrovaWindow> (this)] (int id)
                 {
                     if (id <= 0 || self == nullptr)
                         return;
                     // The package entries do not follow one another: ids 1, 6, 7 and 8 become
                     // package variants 0, 1, 2 and 3. Everything else goes to writeExport(),
                     // which handles 2 to 5 and ignores other ids.
                     switch (id)
                     {
                         case 1:
                             self->writeProjectPackage (0);
                             break;
                         case 6:
                             self->writeProjectPackage (1);
                             break;
                         case 7:
                             self->writeProjectPackage (2);
                             break;
                         case 8:
                             self->writeProjectPackage (3);
                             break;
                         default:
                             self->writeExport (id);
                             break;
                     }
                 });
}

// Gathers what a rendered export needs of the version on view. With the original shown, proposal
// is null and the gestures are empty.
std::shared_ptr<const KesWindowAudioExport::Snapshot> KestrovaWindow::shownExportSnapshot() const
{
    const auto* proposal = shownProposal();
    const auto gestures = proposal != nullptr ? gesturesFor (*proposal) : kestro::gestures::Gestures{};
    // The shown card's finished reverse swells go along, so that the render need not make them again.
    const std::vector<KesSwellRender::FinishedClip> noSwells;
    // For the original this points to the empty list, so the snapshot gets a valid pointer in both
    // cases.
    const auto* swells = proposal != nullptr ? &finishedSwellClips() : &noSwells;
    return KesWindowAudioExport::snapshot ({ &decoded.tracks, &decoded.sources, &analysis, proposal, &gestures, swells });
}

// Ids 2 and 3 write the plan as text or CSV, 4 renders a ZIP of tracks and 5 the full mix. Text,
// label and snapshot are made before the save dialog opens, so showing another card meanwhile does
// not change which version is exported.
void KestrovaWindow::writeExport (int id)
{
    const auto* proposal = shownProposal();
    const auto label = shownLabel();
    auto self = juce::WeakReference<KestrovaWindow> (this);

    if (id == 2 || id == 3)
    {
        const auto description = proposal != nullptr ? shownShelfCard()->description : juce::String();
        // Both choices are existing objects, so this reference stays valid while the text is made.
        // The save callback keeps the finished text, not the plan.
        const auto& plan = proposal != nullptr ? *proposal : emptyProposal();
        auto text = id == 3 ? KesExport::asCsv (analysis, plan, vocabulary)
                            : KesExport::asText (songName.isNotEmpty() ? songName : juce::String ("stems"), label, description, analysis, plan, vocabulary);
        // Song name and label may hold characters that a file name cannot, so the joined name is
        // cleaned. Song "Dusk" with label "B" suggests "Dusk - B.csv" for id 3.
        const auto name = juce::File::createLegalFileName ((songName.isNotEmpty() ? songName : juce::String ("arrangement")) + " - " + label
                                                           + (id == 3 ? ".csv" : ".txt"));
        boxes->chooseSave (TRANS ("Save the arrangement plan"), exportStartFile (name), {},
                           [self, text = std::move (text)] (const juce::File& chosen)
                           {
                               if (self == nullptr || chosen == juce::File())
                                   return;
                               // Asked before the folder is remembered and before anything is
                               // written, so a refused target changes neither the settings nor the
                               // file.
                               if (const auto reason = KesWriteTarget::refusalReason (chosen, nullptr, {}); reason.isNotEmpty())
                               {
                                   self->boxes->warning (TRANS ("Could not write the file"), chosen.getFullPathName() + "\n" + reason);
                                   return;
                               }
                               // Happens before the write, so the folder is kept as the next
                               // starting point even if writing fails.
                               self->rememberExportFolder (chosen);
                               if (! writeCrLfText (chosen, text))
                                   self->boxes->warning (TRANS ("Could not write the file"), KesWriteTarget::explained (chosen.getFullPathName(), chosen, static_cast<juce::int64> (text.getNumBytesAsUTF8())));
                           });
        return;
    }
    if (id != 4 && id != 5)
        return;

    // Held by a shared pointer, which the dialog's callback keeps alive until the render is
    // launched or the dialog is cancelled.
    auto snapshot = shownExportSnapshot();
    const bool zip = id == 4;
    // The ZIP name is made from the song alone, while the full mix name also carries the version's
    // label.
    const auto name = zip ? KesAppPresentation::suggestedTrackZipName (songName) : KesAppPresentation::suggestedFullMixName (songName, label);
    juce::Logger::writeToLog (zip ? "Export | chosen rendered audio track ZIP" : "Export | chosen rendered audio full mix");
    boxes->chooseSave (zip ? TRANS ("Save one rendered WAV per track") : TRANS ("Save the rendered full mix"), exportStartFile (name), {},
                       [self, snapshot, zip] (const juce::File& chosen)
                       {
                           // Must come first, as everything after it reaches the window or its
                           // dialogs through self.
                           if (self == nullptr)
                               return;
                           if (chosen == juce::File())
                           {
                               juce::Logger::writeToLog ("Export | cancelled before rendering");
                               return;
                           }
                           juce::Logger::writeToLog ("Export | target " + chosen.getFullPathName());
                           self->rememberExportFolder (chosen);
                           KesWindowAudioExport::launch (self, *self->boxes, snapshot, chosen, zip);
                       });
}
