// The application log: "logs/kestrova.log" below the data folder, installed as the framework's
// current logger for the whole run. Any thread may log; a lock makes each message one unit, and each
// message is one append, so that runs sharing the data folder never cut into each other's lines.
// Logging never throws and never reports a failure to the caller.
#pragma once

#include "storage/KesPaths.h"

#include <juce_core/juce_core.h>

class KesLog : public juce::Logger
{
public:
    /** Size above which the next message deletes the file and starts it afresh with a header. */
    static constexpr juce::int64 kMaxBytes = 10 * 1024 * 1024;

    explicit KesLog (KesPaths pathsToUse);
    ~KesLog() override = default;

    /** Stamps and appends one message; writes the run header first when it is still missing. */
    void logMessage (const juce::String& message) override;

    /** Appends the text unchanged as UTF-8 (no byte-order mark); true when written and flushed. */
    [[nodiscard]] bool writeText (const juce::String& text);

    /** The log file: data folder / "logs" / "kestrova.log". */
    [[nodiscard]] juce::File logFile() const;

    /** "HH:MM:SS.mmm " + message + LF, the time taken as local time. */
    [[nodiscard]] static juce::String stampedLine (juce::Time localTime, const juce::String& message);

    /** LF + "Kestrova <version> | started <date and time> | <system name>" + LF. */
    [[nodiscard]] static juce::String headerLine (juce::Time localTime);

private:
    KesPaths paths;
    juce::CriticalSection lock;
    bool headerWritten = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesLog)
};
