// The self-checks' log collector: while installed as the framework's current logger it keeps every
// line instead of passing it to the log file, so a check can count the lines an action wrote.
// Lines may arrive from any thread; read them on the message thread.
#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

class KesCollectingLogger : public juce::Logger
{
public:
    /** Installs a collector for its lifetime and puts the logger that was current back on every way out. */
    class Installed
    {
    public:
        explicit Installed (KesCollectingLogger& collector);
        ~Installed();

    private:
        juce::Logger* previous;
        JUCE_DECLARE_NON_COPYABLE (Installed)
    };

    /** Collected lines that begin with prefix. */
    [[nodiscard]] int count (const juce::String& prefix) const;
    [[nodiscard]] juce::StringArray lines() const;
    void clear();

private:
    void logMessage (const juce::String& message) override;

    mutable std::mutex mutex;
    juce::StringArray collected;
};
