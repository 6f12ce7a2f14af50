// Small file workflows of the header, the settings and the template manager: the diagnostic report
// zip, showing and copying where the loaded stems lie, the open dialog, and the template's guide MIDI.
#include "window/KestrovaWindow.h"

#include "export/KesMidiTemplateExport.h"
#include "storage/KesDiagnostics.h"
#include "ui/foundation/KesAboutText.h"
#include "ui/foundation/KesCoreBridge.h"

namespace
{
constexpr int kPathCopiedMs = 1500;
constexpr double kMidiCacheHours = 1.0;
} // namespace

void KestrovaWindow::generateDiagnostics()
{
    boxes->ask (TRANS ("Generate diagnostic report"), KesDiagnostics::consentText(), TRANS ("Continue"), TRANS ("Cancel"),
                [self = juce::WeakReference<KestrovaWindow> (this)] (bool go)
                {
                    if (go && self != nullptr)
                        self->writeDiagnostics();
                });
}

void KestrovaWindow::writeDiagnostics()
{
    // The system report carries the same program lines as the about window.
    std::vector<KesDiagnostics::AboutLine> about;
    for (const auto& line : KesAboutText::lines())
        about.push_back ({ line.label, line.value });
    const auto result = KesDiagnostics::write (KesDiagnostics::downloadsDirectory(), dataPaths, database.get(), true, std::move (about));
    if (! result.ok)
    {
        juce::Logger::writeToLog ("Report | failed | " + result.error);
        boxes->warning (TRANS ("Diagnostic report"), TRANS ("Could not write the report.") + "\n\n" + result.error);
        return;
    }
    juce::Logger::writeToLog ("Report | written | " + result.zip.getFullPathName() + " | " + juce::String (result.contents.size()) + " file(s)");
    boxes->reveal (result.zip);
    boxes->information (TRANS ("Diagnostic report"),
                        TRANS ("Saved to:") + "\n" + result.zip.getFullPathName() + "\n\n"
                            + TRANS ("It contains NUM files:").replace ("NUM", juce::String (result.contents.size())) + " "
                            + result.contents.joinIntoString (", ") + "\n\n" + TRANS ("Look inside before you send it."));
}

void KestrovaWindow::showStemFolder()
{
    if (decoded.sources.empty())
        return;
    const juce::File first (decoded.sources.front().path);
    if (! first.existsAsFile())
    {
        juce::Logger::writeToLog ("Load | show stem folder | the file is gone | " + first.getFullPathName());
        return;
    }
    juce::Logger::writeToLog ("Load | show stem folder | " + first.getFullPathName());
    boxes->reveal (first);
}

juce::String KestrovaWindow::stemPathForClipboard() const
{
    if (decoded.sources.empty())
        return {};
    const juce::File first (decoded.sources.front().path);
    // A loaded mix copies the file itself; stems the folder that holds them. What is loaded counts,
    // not the mode of the last load asked for, which may have failed.
    return ! decoded.analysisTracks.empty() ? first.getFullPathName() : first.getParentDirectory().getFullPathName();
}

void KestrovaWindow::copyStemPath()
{
    const auto path = stemPathForClipboard();
    if (path.isEmpty())
        return;
    boxes->copyText (path);
    juce::Logger::writeToLog ("Load | copy stem path | " + path);
    if (mainView != nullptr)
        mainView->headerBar().setSongTitle (TRANS ("Path copied"));
    // The title held when the delay ends comes back, also when it changed meanwhile.
    juce::Timer::callAfterDelay (kPathCopiedMs,
                                 [self = juce::WeakReference<KestrovaWindow> (this)]
                                 {
                                     if (self == nullptr)
                                         return;
                                     if (self->mainView != nullptr)
                                         self->mainView->headerBar().setSongTitle (self->songName);
                                 });
}

void KestrovaWindow::chooseFolder()
{
    boxes->chooseOpen (TRANS ("Choose a stems folder, or one mixed file"), "*.wav;*.flac;*.aiff;*.aif;*.mp3;*.lcsession",
                       [self = juce::WeakReference<KestrovaWindow> (this)] (const juce::File& chosen)
                       {
                           // The chosen path goes the way a drop would.
                           if (self != nullptr && chosen != juce::File())
                               self->loadDropped ({ chosen.getFullPathName() });
                       });
}

juce::File KestrovaWindow::midiForSelectedTemplate (const juce::String& templateId)
{
    if (templateId.isEmpty())
        return {};
    const auto curve = KesCoreBridge::templateCurveShaped (resolveTemplate (templateId), targetBars);
    if (curve.empty())
        return {};
    const auto folder = dataPaths.root.getChildFile ("midi_drag_cache");
    KesMidiTemplateExport::reapOldFiles (folder, kMidiCacheHours);
    return KesMidiTemplateExport::write (curve, analysis.bpm, folder, templateId);
}
