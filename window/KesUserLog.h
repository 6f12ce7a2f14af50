// The "User | ..." log line every wired action writes first, and the on/off word of its switches.
#pragma once

#include <juce_core/juce_core.h>

namespace KesUserLog
{
inline void logUser (const juce::String& text)
{
    juce::Logger::writeToLog ("User | " + text);
}

inline juce::String onOff (bool on)
{
    return on ? "on" : "off";
}
} // namespace KesUserLog
