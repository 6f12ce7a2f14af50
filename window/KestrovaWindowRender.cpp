// The report's render: the report proposal as a full-mix WAV at the --render path and the project
// files beside it. Every step is reported in the log; a failed step never changes the report.
#include "window/KestrovaWindow.h"

#include "export/KesAbletonSet.h"
#include "export/KesProjectPackage.h"
#include "export/KesReaperProject.h"
#include "pipeline/KesAudioRender.h"
#include "pipeline/KesLeftovers.h"
#include "ui/foundation/KesAppPresentation.h"

namespace
{
// Formats a song position as minutes and two-digit seconds. Fractions are cut off, not rounded,
// and minutes run on past an hour: 125.9 seconds becomes 125 whole seconds and reads "2:05", 3700
// reads "61:40".
juce::String clockText (double seconds)
{
    // A position before the start of the audio, which a negative offset can give, reads as "0:00".
    const int whole = std::max (0, static_cast<int> (seconds));
    return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
}
} // namespace

// The result decides the exit code of the run: writeReportAndQuit quits with 1 on false. False
// means that the WAV, one of the two project files or a requested package could not be written.
// With no render path there is nothing to do, which counts as success.
bool KestrovaWindow::writeRenderedMix (const kestro::proposal::Result& proposal)
{
    if (reportRun.renderPath.isEmpty())
        return true;
    // A full-mix load or an incomplete analysis gives no built proposal (see reportRecipe). That
    // is logged, but does not turn the exit code into a failure.
    if (! proposal.built)
    {
        juce::Logger::writeToLog ("Render | failed | no proposal | " + reportRun.renderPath);
        return true;
    }

    // A relative path is taken from the working directory. The other files append their ending to
    // the whole name, so "mix.wav" gets "mix.wav.als" and not "mix.als".
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (reportRun.renderPath);
    const auto beside = [&target] (const char* ending)
    { return juce::File (target.getFullPathName() + ending); };
    // Should the program be killed while it writes, the next start removes the part files.
    const KesLeftovers::Watch watch (dataPaths.root,
                                     { target, beside (".als"), beside (".rpp"), beside (".fx.als"), beside (".fx.rpp"), beside (".fx.dawproject"), beside (".fx.logicx") }, {});
    // Built once and used for both the WAV and the packages, so that they carry the same gestures.
    const auto gestures = gesturesFor (proposal);
    KesAudioRender::Input input;
    // The input holds addresses, not copies: the window's song data, the caller's proposal and the
    // local gestures must stay unchanged until the write returns.
    input.tracks = &decoded.tracks;
    input.sources = &decoded.sources;
    input.analysis = &analysis;
    input.proposal = &proposal;
    input.gestures = &gestures;
    const auto rendered = KesAudioRender::writeFullMix (input, target, nullptr, {});
    if (! rendered.ok)
    {
        juce::Logger::writeToLog ("Render | failed | " + rendered.message.replace ("\n", " ")); // one line a record
        // Without the WAV no project file is attempted.
        return false;
    }

    juce::StringArray sections;
    for (const auto& section : proposal.planSections)
    {
        // Bars count from 1, so bar 1 starts exactly at the offset. With bars of 2 seconds and an
        // offset of 0.5, bar 9 starts at 8 * 2 + 0.5 = 16.5 seconds and is logged as "0:16".
        const double at = (section.from - 1) * analysis.measurement.barSeconds + analysis.measurement.offsetSeconds;
        sections.add (juce::String::fromUTF8 (section.name.c_str()) + " " + juce::String (section.from) + "-" + juce::String (section.to) + " @"
                      + clockText (at));
    }
    juce::Logger::writeToLog ("Render | ok | tracks " + juce::String (rendered.exportedTracks) + " | missing " + juce::String (rendered.missingTracks.size())
                              + " | peak " + juce::String (rendered.peak, 3) + " | end bar " + juce::String (proposal.endBar) + " | " + reportRun.renderPath);
    juce::Logger::writeToLog ("Render | sections | " + sections.joinIntoString (", "));

    // The plain project files get the arrangement without gestures; only the packages further down
    // are given them.
    KesExportLayout::Input exportInput;
    exportInput.name = songName.isNotEmpty() ? songName : juce::String ("Arrangement");
    exportInput.tracks = &decoded.tracks;
    exportInput.sources = &decoded.sources;
    exportInput.analysis = &analysis;
    exportInput.proposal = &proposal;
    exportInput.vocabulary = vocabulary;

    // Both project files are tried whatever becomes of the first, and their results are joined
    // afterwards.
    const auto ableton = KesAbletonSet::write (exportInput, beside (".als"));
    juce::Logger::writeToLog ("Render | ableton | " + (ableton.ok ? juce::String ("ok") : "failed " + ableton.message.replace ("\n", " ")) + " | clips "
                              + juce::String (ableton.clips));
    const auto reaper = KesReaperProject::write (exportInput, beside (".rpp"));
    juce::Logger::writeToLog ("Render | reaper | " + (reaper.ok ? juce::String ("ok") : "failed " + reaper.message.replace ("\n", " ")) + " | clips "
                              + juce::String (reaper.clips) + " | left out " + juce::String (reaper.omittedFiles.size()));
    // Left-out files are only listed here; the exit code follows the writer's own ok.
    for (const auto& file : reaper.omittedFiles)
        juce::Logger::writeToLog ("Render | reaper | left out | " + KesAppPresentation::oneLine (file) + " | the project cannot hold its path");

    bool allWritten = ableton.ok && reaper.ok;
    // Any non-empty value switches the packages on, even "0".
    if (juce::SystemStats::getEnvironmentVariable ("KESTRO_PROJECT_PACKAGE", {}).isEmpty())
        return allWritten;
    KesTransitionPrint::Input packageInput;
    packageInput.tracks = &decoded.tracks;
    packageInput.sources = &decoded.sources;
    packageInput.analysis = &analysis;
    packageInput.proposal = &proposal;
    packageInput.gestures = &gestures;
    packageInput.name = "report";
    packageInput.vocabulary = vocabulary;
    using Format = KesProjectPackage::Format;
    struct Package
    {
        Format format;
        const char* ending;
        const char* word;
    };
    // Each format is tried in turn, also after an earlier one failed.
    for (const auto& package : { Package{ Format::ableton, ".fx.als", "ableton" }, Package{ Format::reaper, ".fx.rpp", "reaper" },
                                 Package{ Format::dawProject, ".fx.dawproject", "dawproject" }, Package{ Format::logic, ".fx.logicx", "logic" } })
    {
        // The package's staging folder and its transition files' are removed by the next start after a kill.
        juce::Array<juce::File> staged{ beside (package.ending) };
        // The folder has to be known before the write begins, so that the watch below can cover
        // it. An empty File means that this format has none.
        if (const auto fx = KesProjectPackage::fxFolder (package.format, packageInput, beside (package.ending)); fx != juce::File())
            staged.add (fx);
        // Lives until the end of this pass, so it covers this package's write and its log line.
        const KesLeftovers::Watch packageWatch (dataPaths.root, staged, {});
        const auto written = KesProjectPackage::write (package.format, packageInput, beside (package.ending), nullptr, {});
        // The package's folder: the transition files' folder where they have one, else the package itself (Logic).
        const auto folder = written.fxFolder != juce::File() ? written.fxFolder : beside (package.ending);
        juce::Logger::writeToLog ("Render | project package | " + juce::String (package.word) + " | "
                                  + (written.ok ? juce::String ("ok") : "failed " + written.message.replace ("\n", " ")) + " | clips "
                                  + juce::String (written.clips)
                                  + " | windows " + juce::String (written.transitionFiles) + " | bytes " + juce::String (written.bytes) + " | "
                                  + folder.getFullPathName());
        // One failure keeps the result false for good, while the write above has already run and
        // is never skipped by it.
        allWritten = allWritten && written.ok;
    }
    return allWritten;
}
