// Captures the log lines written during a test while it is alive (installed as the current logger).
// Any thread may log; read the lines from the test thread. A test may also act on a line the moment
// it is written (setOnLine), to step in at a point of a workflow that the log marks.
#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>
#include <mutex>

namespace kestro::test
{
/** The lines from index from on that start with prefix, in order. */
inline juce::StringArray linesStartingWith (const juce::StringArray& lines, int from, const juce::String& prefix)
{
    juce::StringArray found;
    for (int i = std::max (0, from); i < lines.size(); ++i)
        if (lines[i].startsWith (prefix))
            found.add (lines[i]);
    return found;
}

/** How many of the lines start with prefix. */
inline int countStarting (const juce::StringArray& lines, const juce::String& prefix)
{
    return linesStartingWith (lines, 0, prefix).size();
}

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

    /** The captured lines from index from on that start with prefix. */
    [[nodiscard]] juce::StringArray linesStartingWith (int from, const juce::String& prefix) const
    {
        return kestro::test::linesStartingWith (lines(), from, prefix);
    }

    /** Called with every line after it is captured, on the thread that wrote it; set it before the lines of
        interest. Safe to change while other threads log: each line calls the callback set when it was captured. */
    void setOnLine (std::function<void (const juce::String&)> callback)
    {
        const std::scoped_lock lock (mutex);
        onLine = std::move (callback);
    }

private:
    void logMessage (const juce::String& message) override
    {
        std::function<void (const juce::String&)> callback;
        {
            const std::scoped_lock lock (mutex);
            captured.add (message);
            callback = onLine;
        }
        // Called outside the lock, so that the callback may log or read the lines itself.
        if (callback)
            callback (message);
    }

    mutable std::mutex mutex;
    juce::StringArray captured;
    std::function<void (const juce::String&)> onLine;
};
} // namespace kestro::test
