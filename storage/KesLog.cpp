#include "storage/KesLog.h"

#include "storage/KesAppVersion.h"

namespace
{
constexpr int kStreamBufferBytes = 16384;
} // namespace

KesLog::KesLog (KesPaths pathsToUse)
    : paths (std::move (pathsToUse))
{
}

juce::File KesLog::logFile() const
{
    return paths.root.getChildFile ("logs").getChildFile ("kestrova.log");
}

juce::String KesLog::stampedLine (juce::Time localTime, const juce::String& message)
{
    return juce::String::formatted ("%02d:%02d:%02d.%03d ", localTime.getHours(), localTime.getMinutes(), localTime.getSeconds(), localTime.getMilliseconds())
           + message + "\n";
}

juce::String KesLog::headerLine (juce::Time localTime)
{
    return "\nKestrova " + juce::String (KesAppVersion::full()) + " | started " + localTime.toString (true, true, true, true)
           + " | " + juce::SystemStats::getOperatingSystemName() + "\n";
}

void KesLog::logMessage (const juce::String& message)
{
    const juce::ScopedLock scoped (lock);

    try
    {
        const auto file = logFile();
        file.getParentDirectory().createDirectory();

        // Tested before every message, so the file outgrows the limit by at most one message.
        if (file.existsAsFile() && file.getSize() > kMaxBytes)
        {
            file.deleteFile();
            headerWritten = false;
        }

        if (! headerWritten)
            headerWritten = writeText (headerLine (juce::Time::getCurrentTime()));

        (void) writeText (stampedLine (juce::Time::getCurrentTime(), message));
    }
    catch (...)
    {
        // A log line is never worth a failure of its caller.
    }
}

bool KesLog::writeText (const juce::String& text)
{
    const auto file = logFile();

    if (! file.existsAsFile() && file.create().failed())
        return false;

    juce::FileOutputStream stream (file, kStreamBufferBytes);

    if (! stream.openedOk())
        return false;

    // Opening already positions at the end; say so rather than rely on it.
    if (! stream.setPosition (file.getSize()))
        return false;

    stream.writeText (text, false, false, nullptr);
    stream.flush();
    return ! stream.getStatus().failed();
}
