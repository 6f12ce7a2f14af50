// The four DAW project entries of the export menu: the save dialog, the package written on a worker
// behind a progress window that can cancel, and the result box with the export notes beside the
// project. The project writers and the package handling are the export library's.
#include "window/KestrovaWindow.h"

#include "export/KesExportNotes.h"
#include "export/KesProjectPackage.h"
#include "pipeline/KesLeftovers.h"
#include "storage/KesChildFile.h"
#include "ui/foundation/KesAppPresentation.h"
#include "window/KesWindowAudioExport.h"

namespace
{
struct FormatTexts
{
    const char* extension;
    const char* logWord;
    const char* programName;
};

// The index is the format number, which is also cast to KesProjectPackage::Format. The order of
// the rows must therefore stay in step with that enum and with the cases of the title functions
// below.
constexpr FormatTexts kFormats[] = {
    { ".dawproject", "dawproject", "DAWproject" },
    { ".rpp", "reaper", "REAPER" },
    { ".als", "ableton", "Ableton Live" },
    { ".logicx", "logic", "Logic Pro" },
};

// Numbers outside 1 to 3 become 0, the DAWproject entry, so the result can index kFormats without
// a further check.
int knownFormat (int format)
{
    return format >= 1 && format <= 3 ? format : 0;
}

// Translated titles, spelled out so that the translation tables can name them.
juce::String dialogTitle (int format)
{
    switch (format)
    {
        case 1:
            return TRANS ("Save the REAPER project");
        case 2:
            return TRANS ("Save the Ableton Live Set");
        case 3:
            return TRANS ("Save the Logic Pro project");
        default:
            return TRANS ("Save the DAW project");
    }
}

juce::String successTitle (int format)
{
    switch (format)
    {
        case 1:
            return TRANS ("REAPER project written");
        case 2:
            return TRANS ("Ableton Live Set written");
        case 3:
            return TRANS ("Logic Pro project written");
        default:
            return TRANS ("DAWproject file written");
    }
}

juce::String failureTitle (int format)
{
    switch (format)
    {
        case 1:
            return TRANS ("Could not write the REAPER project");
        case 2:
            return TRANS ("Could not write the Ableton Live Set");
        case 3:
            return TRANS ("Could not write the Logic Pro project");
        default:
            return TRANS ("Could not write the DAWproject file");
    }
}

// The transition print's view of a snapshot, under the project's name.
KesTransitionPrint::Input transitionInput (const KesWindowAudioExport::Snapshot& snapshot, const juce::String& projectName, kestro::Vocabulary vocabulary)
{
    // Used twice: by writeProjectPackage to find the stem folder before the dialog opens, and by
    // the task for the export itself. Both see the same frozen snapshot.
    const auto render = snapshot.input();
    KesTransitionPrint::Input input;
    input.tracks = render.tracks;
    input.sources = render.sources;
    input.analysis = render.analysis;
    input.proposal = render.proposal;
    input.gestures = render.gestures;
    input.swellClips = render.swellClips;
    input.name = projectName;
    input.vocabulary = vocabulary;
    input.printGainChanges = false;
    return input;
}

// Holds the snapshot and its own copies of the name, target and format, so the window may change
// or close while the worker writes. run does not touch the window; finished does, after checking
// that it still exists.
class ProjectExportTask : public KesWindowTask
{
public:
    ProjectExportTask (juce::WeakReference<KestrovaWindow> w, std::shared_ptr<const KesWindowAudioExport::Snapshot> s, juce::String name,
                       kestro::Vocabulary words, const juce::File& t, int f, const juce::File& data)
        : window (std::move (w))
        , snapshot (std::move (s))
        , projectName (std::move (name))
        , vocabulary (words)
        , target (t)
        , format (f)
        , dataFolder (data)
    {
    }

    void started (Progress& shown) override { shown.setStatus (TRANS ("Rendering the transitions...")); }

    void run (Progress& shown) override
    {
        // Should the program be killed while it writes, the next start removes the part files and
        // the folders the package and its transition files are staged in.
        const auto input = transitionInput (*snapshot, projectName, vocabulary);
        juce::Array<juce::File> targets{ target };
        // An empty file means this export has no separate folder for transition files, and then
        // only the target is watched.
        if (const auto fx = KesProjectPackage::fxFolder (static_cast<KesProjectPackage::Format> (format), input, target); fx != juce::File())
            targets.add (fx);
        // Must be created before the writing starts and live until it has ended, so it is a named
        // local variable and not a temporary.
        const KesLeftovers::Watch watch (dataFolder, targets, {});
        // The writer reports back through this callback, which both shows the progress and passes
        // on a wish to stop.
        report = KesProjectPackage::write (static_cast<KesProjectPackage::Format> (format), input, target, cancel,
                                           [this, &shown] (int done, int total, const juce::String& text)
                                           {
                                               // The progress window and the writer do not know
                                               // each other. The request is copied into the flag
                                               // the writer was given, so it is passed on with the
                                               // next progress report.
                                               if (shown.stopRequested())
                                                   cancel->store (true);
                                               // The total can be zero, which must not be divided
                                               // by. Step 3 of 12 shows as 0.25.
                                               if (total > 0)
                                                   shown.setProgress (static_cast<double> (done) / total);
                                               if (text.isNotEmpty())
                                                   shown.setStatus (TRANS ("Rendering the transitions: ") + text);
                                           });
    }

    void finished (bool cancelPressed) override
    {
        const juce::String word = kFormats[format].logWord;
        // Either sign is enough: the button may be pressed after the last progress report, when
        // the flag was not set any more. A cancelled export is logged but opens no result box.
        if (cancelPressed || cancel->load())
        {
            juce::Logger::writeToLog ("Export | " + word + " | cancelled | " + target.getFullPathName());
            return;
        }
        // Logged before the window is checked, so the outcome is on record even if the window has
        // closed. Line breaks in the message become spaces to keep the entry on one line.
        juce::Logger::writeToLog ("Export | " + word + " | " + (report.ok ? juce::String ("ok") : "failed " + report.message.replace ("\n", " ")) + " | clips "
                                  + juce::String (report.clips) + " | windows " + juce::String (report.transitionFiles) + " | bytes "
                                  + juce::String (report.bytes) + " | " + report.fxFolder.getFullPathName());
        for (const auto& file : report.omittedFiles)
            juce::Logger::writeToLog ("Export | " + word + " | left out | " + KesAppPresentation::oneLine (file) + " | the project cannot hold its path");
        if (window == nullptr)
            return;
        // finishDawProject takes the plain project report, so the shared fields are copied over.
        // The transition folder, the file count and the size have no place in it and travel as
        // separate arguments.
        KesDawProject::Report shown;
        shown.ok = report.ok;
        shown.message = report.message;
        shown.tracks = report.tracks;
        shown.clips = report.clips;
        shown.markers = report.markers;
        shown.warnings = report.warnings;
        window->finishDawProject (format, shown, target, projectName, report.fxFolder, report.transitionFiles, report.bytes);
    }

private:
    juce::WeakReference<KestrovaWindow> window;
    std::shared_ptr<const KesWindowAudioExport::Snapshot> snapshot;
    juce::String projectName;
    kestro::Vocabulary vocabulary;
    juce::File target;
    int format;
    juce::File dataFolder;
    // Shared and atomic, because the writer holds the same flag while the progress callback sets
    // it.
    KesTransitionPrint::CancelFlag cancel = std::make_shared<std::atomic<bool>> (false);
    // Filled by run and read by finished, which comes after it.
    KesProjectPackage::Report report;
};
} // namespace

// Name, label and snapshot are taken before the save dialog opens. What the user saw when choosing
// the menu entry is what gets written, whatever changes in the window while the dialog or the
// export runs.
void KestrovaWindow::writeProjectPackage (int formatAsked)
{
    const int format = knownFormat (formatAsked);
    const auto name = projectName();
    const auto label = shownLabel();
    const juce::String extension = kFormats[format].extension;
    // Song names and version labels may hold characters that a file name cannot, so the whole name
    // is cleaned after it has been put together.
    const auto fileName = juce::File::createLegalFileName (name + " - " + label + extension);

    auto snapshot = shownExportSnapshot();

    // Projects that reference the stems where they lie are best saved beside them.
    const auto stems = KesTransitionPrint::stemFolder (transitionInput (*snapshot, name, vocabulary));
    // An empty stem folder means there is no one place to save beside, and the usual export start
    // is used instead.
    auto start = stems != juce::File() ? KesChildFile::inside (stems, fileName) : exportStartFile (fileName);
    // A package of that name is a folder: start beside it rather than inside it.
    if (start.isDirectory())
        start = start.getParentDirectory();
    juce::Logger::writeToLog ("Export | chosen " + juce::String (kFormats[format].logWord) + " project");

    boxes->chooseSave (dialogTitle (format), start, "*" + extension,
                       [self = juce::WeakReference<KestrovaWindow> (this), snapshot, name, words = vocabulary, format, extension, data = dataPaths.root] (const juce::File& chosen)
                       {
                           // The window can close while the dialog is open, and a cancelled dialog
                           // returns an empty file. In both cases nothing is written and the
                           // remembered folder stays.
                           if (self == nullptr || chosen == juce::File())
                               return;
                           self->rememberExportFolder (chosen);
                           // The project always gets the extension of its format, even if the user
                           // typed another: Song.txt becomes Song.rpp for REAPER.
                           const auto target = chosen.withFileExtension (extension);
                           self->boxes->runTask (TRANS ("Writing the project"),
                                                 std::make_shared<ProjectExportTask> (self, snapshot, name, words, target, format, data));
                       });
}

// Writes the export notes of a successful export, builds the message and picks the box. A failed
// export writes no notes and shows only the writer's message.
void KestrovaWindow::finishDawProject (int formatAsked, const KesDawProject::Report& report, const juce::File& target,
                                       const juce::String& name, const juce::File& fxFolder, int transitionFiles, juce::int64 bytes)
{
    const int format = knownFormat (formatAsked);
    KesExportNotes::Result notes;
    juce::String body;
    if (report.ok)
    {
        {
            // Should the program be killed while it writes, the next start removes the part file.
            const KesLeftovers::Watch watch (dataPaths.root, { KesExportNotes::fileForTarget (target) }, {});
            // Runs in its own block so that the watch ends as soon as the notes are done, before a
            // box opens.
            notes = KesExportNotes::write (target, name, juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S"),
                                           kFormats[format].programName, report.warnings);
        }
        // The capital words are placeholders filled in after translation, so a translation can
        // move them but has to keep them spelled as they are. 8 tracks, 20 clips and 5 markers
        // give "8 tracks, 20 clips and 5 markers."
        body = TRANS ("NUM tracks, CLIPS clips and MARKERS markers.")
                   .replace ("NUM", juce::String (report.tracks))
                   .replace ("CLIPS", juce::String (report.clips))
                   .replace ("MARKERS", juce::String (report.markers))
               + "\n\n";
        // Shows the folder with its parent only, such as Stems/Transitions, to keep the message
        // short.
        const auto folder = fxFolder.getParentDirectory().getFileName() + "/" + fxFolder.getFileName();
        // The Logic project is the one format here whose stems are copied into it, so it gets its
        // own text and the size on disk. The other three refer to the stems where they lie and
        // tell the user so.
        if (format == 3)
        {
            body += transitionFiles < 1 ? TRANS ("The stems were copied into the Logic project.")
                                        : TRANS ("The stems were copied into the Logic project. COUNT transition files are inside it too.")
                                              .replace ("COUNT", juce::String (transitionFiles));
            if (bytes > 0)
                body += " " + TRANS ("The project takes SIZE on disk.").replace ("SIZE", juce::File::descriptionOfSizeInBytes (bytes));
        }
        else if (transitionFiles >= 1)
            body += (format == 2 ? TRANS ("The stems are referenced where they lie, not copied. COUNT transition files were rendered into FOLDER "
                                          "beside them. Save the set in the stem folder to move everything together.")
                                 : TRANS ("The stems are referenced where they lie, not copied. COUNT transition files were rendered into FOLDER "
                                          "beside them."))
                        .replace ("COUNT", juce::String (transitionFiles))
                        .replace ("FOLDER", folder);
        else
            body += TRANS ("The stems are referenced where they lie, not copied. Moving them breaks the project.");

        // The count is mentioned only when there is a notes file to point to.
        if (notes.ok && notes.written && ! report.warnings.isEmpty())
            body += "\n\n"
                    + TRANS ("COUNT items were left out. Details are in FILENAME.")
                          .replace ("COUNT", juce::String (report.warnings.size()))
                          .replace ("FILENAME", notes.file.getFileName());
        if (! notes.ok)
            body += "\n\n" + TRANS ("The export notes file could not be written.");
    }
    else
        body = report.message;

    // Four outcomes in order of weight: a failed export warns, written notes offer to show their
    // file, notes that were fine but not written leave nothing to show, and failed notes warn
    // under the success title, since the project itself exists.
    if (! report.ok)
        boxes->warning (failureTitle (format), body);
    else if (notes.ok && notes.written)
        boxes->okOrShowFile (successTitle (format), body,
                             [self = juce::WeakReference<KestrovaWindow> (this), file = notes.file] (int result)
                             {
                                 // Result 2 is the choice to show the file. The window may have
                                 // closed while the box was open, so it is checked before it is
                                 // used.
                                 if (result == 2 && self != nullptr)
                                     self->boxes->reveal (file);
                             });
    else if (notes.ok)
        boxes->information (successTitle (format), body);
    else
        boxes->warning (successTitle (format), body);
}

// Unlike the snapshot, this points straight into the window's own data. Use it at once on the
// message thread and do not keep it: loading other tracks or showing another version changes what
// it points to. The proposal is null when no version is shown.
KesExportLayout::Input KestrovaWindow::dawExportInput() const
{
    KesExportLayout::Input input;
    input.name = projectName();
    input.tracks = &decoded.tracks;
    input.sources = &decoded.sources;
    input.analysis = &analysis;
    input.proposal = shownProposal();
    input.vocabulary = vocabulary;
    return input;
}
