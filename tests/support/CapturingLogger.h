// Captures the log lines written during a test while it is alive (installed as the current logger).
// Any thread may log; read the lines from the test thread.
#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

namespace kestro::test
{
class CapturingLogger : public juce::Logger
{
public:
    CapturingLogger() { juce::Logger::setCurrentLogger (this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

    [[nodiscard]] juce::StringArray lines() const
    {
        const std::scoped_lock lock (mutex);
        return captured;
    }

private:
    void logMessage (const juce::String& message) override
    {
        const std::scoped_lock lock (mutex);
        captured.add (message);
    }

    mutable std::mutex mutex;
    juce::StringArray captured;
};
} // namespace kestro::test
