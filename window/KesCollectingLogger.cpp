/*
 * Stores log lines under one mutex, which each read, write and clear takes, while Installed swaps
 * the collector in and out as the current logger.
 */
#include "window/KesCollectingLogger.h"

KesCollectingLogger::Installed::Installed (KesCollectingLogger& collector)
    : previous (juce::Logger::getCurrentLogger())
{
    juce::Logger::setCurrentLogger (&collector);
}

// Nested installs must end in reverse order, or an older logger is put back too early. The
// collector must outlive this object.
KesCollectingLogger::Installed::~Installed()
{
    juce::Logger::setCurrentLogger (previous);
}

int KesCollectingLogger::count (const juce::String& prefix) const
{
    const std::scoped_lock lock (mutex);
    int n = 0;
    for (const auto& line : collected)
        if (line.startsWith (prefix))
            ++n;
    return n;
}

juce::StringArray KesCollectingLogger::lines() const
{
    const std::scoped_lock lock (mutex);
    return collected;
}

void KesCollectingLogger::clear()
{
    const std::scoped_lock lock (mutex);
    collected.clear();
}

void KesCollectingLogger::logMessage (const juce::String& message)
{
    const std::scoped_lock lock (mutex);
    collected.add (message);
}
