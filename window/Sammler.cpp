/*
 * Collects JUCE log messages in memory, with one mutex guarding the list against threads that log
 * while others read or clear it.
 */
#include "window/Sammler.h"

// Remembers the logger being replaced, so nested instances must end in reverse order.
Sammler::Installed::Installed (Sammler& collector) : previous (juce::Logger::getCurrentLogger())
{
    juce::Logger::setCurrentLogger (&collector);
}

Sammler::Installed::~Installed()
{
    juce::Logger::setCurrentLogger (previous);
}

int Sammler::count (const juce::String& prefix) const
{
    const std::scoped_lock lock (mutex);
    int n = 0;
    // The match is case-sensitive.
    for (const auto& line : collected)
        if (line.startsWith (prefix))
            ++n;
    return n;
}

juce::StringArray Sammler::lines() const
{
    const std::scoped_lock lock (mutex);
    // The copy is made while the lock is still held.
    return collected;
}

void Sammler::clear()
{
    const std::scoped_lock lock (mutex);
    collected.clear();
}

void Sammler::logMessage (const juce::String& message)
{
    const std::scoped_lock lock (mutex);
    collected.add (message);
}
