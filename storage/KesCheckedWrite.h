// The one way a file is written: the bytes go to a part file beside the target, every write and the
// flush are checked, the part file's length is compared with what was given, and only then is the
// part file moved over the target in one rename. A failure leaves an existing target as it was,
// removes the part file and says why in plain words. Any thread; an Output belongs to one thread.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace KesCheckedWrite
{
struct Result
{
    bool ok = false;
    juce::String reason; // plain words, one sentence or two; empty on success
    bool couldNotReplace = false; // the part file was whole but could not be moved over the target
};

/** A fresh part-file name beside target: "<target name>.<12 hex digits>.part" (not created). */
[[nodiscard]] juce::File partFileFor (const juce::File& target);

/** True for a name partFileFor gives the part files of a target called targetName. */
[[nodiscard]] bool isPartFileNameOf (const juce::String& fileName, const juce::String& targetName);

/** A part file being written for one target; removed when this goes unless it was published. */
class Output
{
public:
    static constexpr size_t kDefaultBufferBytes = 16384;

    explicit Output (const juce::File& target, size_t bufferBytes = kDefaultBufferBytes);
    ~Output();

    /** False when the part file could not be made; publish then says why. */
    [[nodiscard]] bool openedOk() const;

    /** The checked stream into the part file: a write after a failed one is refused. Seekable. */
    [[nodiscard]] juce::OutputStream& stream();

    /** The stream for a writer that must own it (an audio format writer); it must be gone before publish. Null when not opened or taken. */
    [[nodiscard]] std::unique_ptr<juce::OutputStream> releaseStream();

    /** False once any write, seek or flush failed. */
    [[nodiscard]] bool failed() const;

    /** Flushes to the disk, compares the part file's length with the bytes given and moves it over the target; a failure removes the part file. */
    [[nodiscard]] Result publish();

    [[nodiscard]] const juce::File& target() const;
    [[nodiscard]] const juce::File& partFile() const;

    struct State;

private:
    std::shared_ptr<State> state;
    std::unique_ptr<juce::OutputStream> owned;

    JUCE_DECLARE_NON_COPYABLE (Output)
};

/** Writes bytes as the whole of target. */
[[nodiscard]] Result replace (const juce::File& target, const void* data, size_t bytes);

/** Writes text as UTF-8 (no byte-order mark, line ends as they are) as the whole of target. */
[[nodiscard]] Result replace (const juce::File& target, const juce::String& text);

/** "Could not write " (or "Could not replace " when only the move failed) + target's full path, a new line and the reason
    (just the first line when the reason is empty). */
[[nodiscard]] juce::String message (const juce::File& target, const Result& result);

/** first, then the reason on a line of its own when there is one. */
[[nodiscard]] juce::String explained (const juce::String& first, const Result& result);
} // namespace KesCheckedWrite
