// The report's render: the report proposal as a full-mix WAV at the --render path and the project
// files beside it. Every step is reported in the log; a failed step never changes the report.
#include "window/KestrovaWindow.h"

#include "export/KesReaperProject.h"
#include "pipeline/KesAudioRender.h"

namespace
{
juce::String clockText (double seconds)
{
    const int whole = std::max (0, static_cast<int> (seconds));
    return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
}
} // namespace

void KestrovaWindow::writeRenderedMix (const kestro::proposal::Result& proposal)
{
    if (renderPath.isEmpty())
        return;
    if (! proposal.built)
    {
        juce::Logger::writeToLog ("Render | failed | no proposal | " + renderPath);
        return;
    }

    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (renderPath);
    const auto gestures = gesturesFor (proposal);
    KesAudioRender::Input input;
    input.tracks = &decoded.tracks;
    input.sources = &decoded.sources;
    input.analysis = &analysis;
    input.proposal = &proposal;
    input.gestures = &gestures;
    const auto rendered = KesAudioRender::writeFullMix (input, target, nullptr, {});
    if (! rendered.ok)
    {
        juce::Logger::writeToLog ("Render | failed | " + rendered.message);
        return;
    }

    juce::StringArray sections;
    for (const auto& section : proposal.planSections)
    {
        const double at = (section.from - 1) * analysis.measurement.barSeconds + analysis.measurement.offsetSeconds;
        sections.add (juce::String::fromUTF8 (section.name.c_str()) + " " + juce::String (section.from) + "-" + juce::String (section.to) + " @"
                      + clockText (at));
    }
    juce::Logger::writeToLog ("Render | ok | tracks " + juce::String (rendered.exportedTracks) + " | missing " + juce::String (rendered.missingTracks.size())
                              + " | peak " + juce::String (rendered.peak, 3) + " | end bar " + juce::String (proposal.endBar) + " | " + renderPath);
    juce::Logger::writeToLog ("Render | sections | " + sections.joinIntoString (", "));

    KesExportLayout::Input exportInput;
    exportInput.name = songName.isNotEmpty() ? songName : juce::String ("Arrangement");
    exportInput.tracks = &decoded.tracks;
    exportInput.sources = &decoded.sources;
    exportInput.analysis = &analysis;
    exportInput.proposal = &proposal;

    // The Ableton Live writer has not joined the program yet; its step says so instead of passing silently.
    juce::Logger::writeToLog ("Render | ableton | failed the Ableton Live writer is not available in this build | clips 0");
    const auto reaper = KesReaperProject::write (exportInput, juce::File (target.getFullPathName() + ".rpp"));
    juce::Logger::writeToLog ("Render | reaper | " + (reaper.ok ? juce::String ("ok") : "failed " + reaper.message) + " | clips " + juce::String (reaper.clips));

    if (juce::SystemStats::getEnvironmentVariable ("KESTRO_PROJECT_PACKAGE", {}).isNotEmpty())
        for (const char* format : { "ableton", "reaper", "dawproject", "logic" })
            juce::Logger::writeToLog ("Render | project package | " + juce::String (format)
                                      + " | failed the project package writer is not available in this build | clips 0 | windows 0 | bytes 0 | ");
}
