#include "app/KestrovaApplication.h"

#include "app/KesCommandLine.h"
#include "storage/KesLocalisation.h"
#include "storage/KesPaths.h"
#include "storage/KesSettings.h"
#include "storage/KesSystemLanguage.h"

KestrovaApplication::~KestrovaApplication()
{
    window = nullptr;
    if (log != nullptr && juce::Logger::getCurrentLogger() == log.get())
        juce::Logger::setCurrentLogger (nullptr);
    log = nullptr;
}

void KestrovaApplication::initialise (const juce::String& commandLine)
{
    const auto paths = KesPaths::standard();
    log = std::make_unique<KesLog> (paths);
    juce::Logger::setCurrentLogger (log.get());
    juce::Logger::writeToLog ("Start | data folder " + paths.root.getFullPathName());

    auto parsed = KesCommandLine::parse (commandLine);
    for (const auto& line : parsed.logLines)
        juce::Logger::writeToLog (line);
    // A folder or file named relative to where the program was started, as shells pass it.
    if (auto& input = parsed.values.startInput; input.isNotEmpty() && ! juce::File::isAbsolutePath (input))
        input = juce::File::getCurrentWorkingDirectory().getChildFile (input).getFullPathName();

    if (parsed.values.reportPath.isEmpty())
    {
        (void) paths.root.createDirectory();
        const KesSettings settings (paths.root);
        const int filled = settings.fillInMissingKeys();
        if (filled > 0)
            juce::Logger::writeToLog ("Settings | " + juce::String (filled) + " missing key(s) filled in with their default");
        KesLocalisation::applyLanguage (settings.getUiLanguage());
        juce::Logger::writeToLog ("Language | setting " + settings.getUiLanguage() + " | system " + KesSystemLanguage::user()
                                  + " | applied " + KesLocalisation::activeLanguage());
    }

    window = nullptr;
    window = std::make_unique<KestrovaWindow> (parsed.values, paths);
}

void KestrovaApplication::shutdown()
{
    window = nullptr;
    juce::Logger::writeToLog ("Exit | shut down cleanly");
    juce::Logger::setCurrentLogger (nullptr);
    log = nullptr;
}

void KestrovaApplication::systemRequestedQuit()
{
    quit();
}
