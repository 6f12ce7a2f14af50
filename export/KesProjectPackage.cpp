/*
 * Exports an arrangement with its printed transition files as a project in the chosen format.
 * write first asks whether the target may be written, then takes one of two paths. writeProject
 * prints the transitions, writes the project and puts the transition folder in place before or
 * after that, depending on the format. writeLogic builds a whole bundle in a staging folder and
 * swaps it with the target by moves. Both clean up a print that failed or was cancelled before
 * they return, and failure messages are put into plain words in one place at the end.
 */
#include "export/KesProjectPackage.h"

#include "export/KesAbletonSet.h"
#include "export/KesDawProject.h"
#include "export/KesLogicProject.h"
#include "export/KesReaperProject.h"
#include "storage/KesChildFile.h"

#include "pipeline/KesWriteTarget.h"

namespace
{
using Report = KesProjectPackage::Report;

bool cancelled (const KesTransitionPrint::CancelFlag& cancel)
{
    return cancel != nullptr && cancel->load();
}

juce::File sibling (const juce::File& file, const char* suffix)
{
    return KesChildFile::beside (file, file.getFileName() + suffix);
}

// The print and the project writer may report the same thing; the first copy stays. The comparison
// is case-sensitive.
void addWarnings (Report& report, const juce::StringArray& warnings)
{
    report.warnings.addArray (warnings);
    report.warnings.removeDuplicates (false);
}

Report failed (Report report, const juce::String& message)
{
    report.ok = false;
    report.message = message;
    return report;
}

juce::int64 sizeBelow (const juce::File& folder)
{
    juce::int64 bytes = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::yes))
        bytes += entry.getFileSize();
    return bytes;
}

Report writeProject (KesProjectPackage::Format format, const KesTransitionPrint::Input& input, const juce::File& target,
                     const KesTransitionPrint::CancelFlag& cancel, const KesTransitionPrint::Progress& progress,
                     const KesTransitionPrint::Renderer& renderer)
{
    Report report;
    // Set before anything can fail, because write looks for this folder in the failure message.
    report.fxFolder = KesProjectPackage::fxFolder (format, input, target);
    auto print = KesTransitionPrint::print (input, report.fxFolder, cancel, progress, renderer);
    report.transitionFiles = print.count;
    addWarnings (report, print.warnings);
    if (! print.ok)
    {
        KesTransitionPrint::discard (print);
        return failed (report, print.message);
    }
    // Last look at the flag on this path: the project writers below are not given it.
    if (cancelled (cancel))
    {
        KesTransitionPrint::discard (print);
        return failed (report, "Cancelled.");
    }

    // A Live set records each file's size and date, so its transition files must be in their final
    // folder before the set is written; the earlier folder stays aside until the set is in place.
    const bool recordsFiles = format == KesProjectPackage::Format::ableton;
    juce::String error;
    if (recordsFiles && ! KesTransitionPrint::publish (print, error))
    {
        KesTransitionPrint::discard (print);
        return failed (report, error);
    }

    KesDawProject::Report written;
    // The last branch takes whatever is neither REAPER nor Live. Logic does not arrive here, since
    // write sends it to writeLogic.
    if (format == KesProjectPackage::Format::reaper)
        written = KesReaperProject::write (print.layout, target);
    else if (format == KesProjectPackage::Format::ableton)
        written = KesAbletonSet::write (print.layout, target);
    else
        written = KesDawProject::write (print.layout, input.name, target);
    report.ok = written.ok;
    report.message = written.message;
    report.tracks = written.tracks;
    report.clips = written.clips;
    report.markers = written.markers;
    report.omittedFiles = written.omittedFiles;
    addWarnings (report, written.warnings);
    if (! written.ok)
    {
        // The earlier folder has to be put back before the print is discarded. If that fails, the
        // note is added after the writer's own reason.
        if (recordsFiles && ! KesTransitionPrint::restore (print))
            report.message += "\nCould not restore the earlier transition folder " + report.fxFolder.getFullPathName();
        KesTransitionPrint::discard (print);
        return report;
    }
    if (recordsFiles)
        KesTransitionPrint::finish (print);
    // For the formats that do not record their files, the new transition files go into place only
    // now, so a writer that failed above has left the earlier folder alone.
    if (! recordsFiles && ! KesTransitionPrint::commit (print, error))
    {
        KesTransitionPrint::discard (print);
        return failed (report, error);
    }
    return report;
}

Report writeLogic (const KesTransitionPrint::Input& plainInput, const juce::File& target, const KesTransitionPrint::CancelFlag& cancel,
                   const KesTransitionPrint::Progress& progress, const KesTransitionPrint::Renderer& renderer)
{
    Report report;
    const auto staging = sibling (target, " (writing)");
    // Each failure from here on leaves through this lambda, which removes the staging folder. It
    // holds report by reference, so it returns the counts and warnings as they stand at that
    // moment.
    const auto fail = [&staging, &report] (const juce::String& message)
    {
        staging.deleteRecursively();
        return failed (report, message);
    };
    // Clears what an interrupted export left behind; its files would otherwise be moved into the
    // new bundle.
    staging.deleteRecursively();
    if (! staging.createDirectory())
        return fail ("Could not create " + staging.getFullPathName());

    auto input = plainInput;
    // KesLogicProject::write leaves out clips whose gain is not 1.0, so level changes have to be
    // printed into the audio. The caller's input is const, hence the copy.
    input.printGainChanges = true;
    auto print = KesTransitionPrint::print (input, staging.getChildFile ("FX"), cancel, progress, renderer);
    report.transitionFiles = print.count;
    addWarnings (report, print.warnings);
    if (! print.ok)
    {
        KesTransitionPrint::discard (print);
        return fail (print.message);
    }
    juce::String error;
    if (cancelled (cancel))
    {
        KesTransitionPrint::discard (print);
        return fail ("Cancelled.");
    }
    // Committed before the writer runs, because the writer takes the printed files from the FX
    // folder.
    if (! KesTransitionPrint::commit (print, error))
    {
        KesTransitionPrint::discard (print);
        return fail (error);
    }

    const auto written = KesLogicProject::write (print.layout, staging, cancel);
    report.tracks = written.tracks;
    report.clips = written.regions;
    report.markers = written.markers;
    addWarnings (report, written.warnings);
    if (! written.ok)
        return fail (written.message);
    if (cancelled (cancel))
        return fail ("Cancelled.");

    // The writer has copied the printed files into the package.
    const auto fx = staging.getChildFile ("FX");
    // Has to happen before the move, as whatever is in staging becomes part of the published
    // bundle.
    if (fx.exists() && ! fx.deleteRecursively())
        return fail ("Could not remove the temporary folder in " + staging.getFullPathName());
    // Last chance to cancel. The flag is not looked at during the swap, so a cancel cannot leave
    // the old project moved aside.
    if (cancelled (cancel))
        return fail ("Cancelled.");

    // The backup name must be free before the old project can move there.
    const auto old = sibling (target, " (old)");
    if (old.exists() && ! old.deleteRecursively())
        return fail ("Could not remove " + old.getFullPathName());
    // Remembered now, because after the move the target is gone and the recovery below must know
    // whether there is a project to put back.
    const bool existed = target.exists();
    if (existed && ! target.moveFileTo (old))
        return fail ("Could not move the old project " + target.getFullPathName());
    if (! staging.moveFileTo (target))
    {
        // Puts the old project back. If this fails too, the message names the place where it can
        // still be found.
        if (existed && ! old.moveFileTo (target))
            return fail ("Could not publish the project, and the old project is still at " + old.getFullPathName());
        return fail ("Could not publish the project to " + target.getFullPathName());
    }
    // The backup goes once the new bundle is in place; failing to delete it does not fail the
    // export.
    old.deleteRecursively();
    report.bytes = sizeBelow (target);
    report.ok = true;
    return report;
}
} // namespace

juce::File KesProjectPackage::fxFolder (Format format, const KesTransitionPrint::Input& input, const juce::File& target)
{
    // Logic's printed files live in the staging folder and are deleted before publishing, so there
    // is no lasting folder to name.
    if (format == Format::logic)
        return {};
    return KesTransitionPrint::fxFolder (input, target.getFileName());
}

Report KesProjectPackage::write (Format format, const KesTransitionPrint::Input& input, const juce::File& target,
                                 const KesTransitionPrint::CancelFlag& cancel, const KesTransitionPrint::Progress& progress)
{
    return write (format, input, target, cancel, progress, { KesAudioRender::renderTrack, KesAudioRender::cleanName });
}

Report KesProjectPackage::write (Format format, const KesTransitionPrint::Input& input, const juce::File& target,
                                 const KesTransitionPrint::CancelFlag& cancel, const KesTransitionPrint::Progress& progress,
                                 const KesTransitionPrint::Renderer& renderer)
{
    // Comes before any folder is created or print started, so a refused target costs nothing and
    // stays untouched.
    if (const auto refusal = KesWriteTarget::refusal (target, input.sources, "exported"); refusal.isNotEmpty())
        return failed ({}, refusal);

    auto report = format == Format::logic ? writeLogic (input, target, cancel, progress, renderer)
                                          : writeProject (format, input, target, cancel, progress, renderer);
    // A failed write says why in plain words, for the folder it was writing into, unless the writer already said why.
    if (! report.ok && report.message.startsWith ("Could not") && ! report.message.containsChar ('\n'))
    {
        // Finds the folder the failure is about: the transition folder if the message names it,
        // for Logic the target's parent, where staging and backup lie, and otherwise the target
        // itself.
        const bool inFx = report.fxFolder != juce::File() && report.message.contains (report.fxFolder.getFullPathName());
        report.message = inFx                      ? KesWriteTarget::explainedIn (report.message, report.fxFolder, 0)
                         : format == Format::logic ? KesWriteTarget::explainedIn (report.message, target.getParentDirectory(), 0)
                                                   : KesWriteTarget::explained (report.message, target, 0);
    }
    return report;
}
