#include "storage/KesLog.h"

#include "storage/KesAppVersion.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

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

        // The header and the line go in one write, so another run's lines never come between them.
        const auto now = juce::Time::getCurrentTime();
        const auto line = stampedLine (now, message);
        if (! headerWritten)
            headerWritten = writeText (headerLine (now) + line);
        else
            (void) writeText (line);
    }
    catch (...)
    {
        // A log line is never worth a failure of its caller.
    }
}

bool KesLog::writeText (const juce::String& text)
{
    const auto file = logFile();
    (void) file.getParentDirectory().createDirectory();
    // One write on a file opened for appending: the system puts it whole at the end, so two runs on
    // one data folder never cut each other's lines.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const auto utf8 = text.toStdString();
    std::size_t done = 0;
    while (done < utf8.size())
    {
        const auto written = ::write (fd, utf8.data() + done, utf8.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += static_cast<std::size_t> (written);
    }
    return ::close (fd) == 0 && done == utf8.size();
}
