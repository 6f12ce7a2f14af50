#include "app/KestrovaApplication.h"

#include "app/KesCommandLine.h"
#include "app/KesStartArguments.h"
#include "storage/KesLocalisation.h"
#include "storage/KesPaths.h"
#include "storage/KesSettings.h"
#include "storage/KesSystemLanguage.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace
{
// The desktop window needs an X display. With DISPLAY unset there is none to ask for (the framework
// would try ":0.0" on its own); with one named, the framework's Desktop says whether it answered.
bool displayAvailable()
{
    const auto* name = std::getenv ("DISPLAY");
    if (name == nullptr || *name == 0)
        return false;
    return juce::Desktop::getInstance().getDisplays().displays.size() > 0;
}
} // namespace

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

    // A file-size limit then makes a write fail, which every writer reports, instead of ending the program.
    (void) std::signal (SIGXFSZ, SIG_IGN);

    // The list keeps each path whole, whatever blanks, quotation marks or option words it holds; main
    // decoded it from the system's bytes. The joined line is the framework's, where main gave no list.
    const auto& started = KesStartArguments::kept();
    const auto arguments = started.arguments;
    auto parsed = arguments.isEmpty() && commandLine.isNotEmpty() ? KesCommandLine::parse (commandLine) : KesCommandLine::parse (arguments);
    for (const auto& line : parsed.logLines)
        juce::Logger::writeToLog (line);
    const auto notText = KesCommandLine::refuseNotUtf8 (parsed, started.notUtf8);
    if (parsed.usageError.isNotEmpty() || notText.isNotEmpty())
    {
        const auto why = parsed.usageError.isNotEmpty() ? parsed.usageError : notText;
        std::cerr << "Kestrova: " << why.toStdString() << "\n"
                  << KesCommandLine::usageLine().toStdString() << std::endl;
        juce::Logger::writeToLog ("Start | refused | " + why);
        setApplicationReturnValue (1);
        quit();
        return;
    }
    // Paths named relative to where the program was started, as shells pass them.
    KesCommandLine::makePathsAbsolute (parsed.values, juce::File::getCurrentWorkingDirectory());

    if (parsed.values.reportPath.isEmpty() && ! displayAvailable())
    {
        std::cerr << "Kestrova: no display (set DISPLAY, or write a report with --report)" << std::endl;
        juce::Logger::writeToLog ("Start | no display | the window needs an X display; nothing was opened");
        setApplicationReturnValue (1);
        quit();
        return;
    }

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
