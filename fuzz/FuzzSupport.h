// Shared pieces of the parser fuzz targets: a check that stops the run on a broken promise, a
// logger that keeps the parsers' log lines off the terminal, and a scratch folder per process.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// A promise of the parser under test; a broken one is a finding like a crash.
#define KES_FUZZ_CHECK(condition)                                                                   \
    do                                                                                              \
    {                                                                                               \
        if (! (condition))                                                                          \
        {                                                                                           \
            std::fprintf (stderr, "broken promise at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                           \
        }                                                                                           \
    } while (false)

namespace kesfuzz
{
class SilentLogger : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

/** Installs the silent logger once; call at the top of every input. */
inline void silenceLog()
{
    static SilentLogger logger;
    static const bool installed = []
    { juce::Logger::setCurrentLogger (&logger); return true; }();
    (void) installed;
}

/** A fresh, empty folder of this process below the temporary folder (emptied on every call). */
inline juce::File freshFolder (const char* name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("kes-fuzz-" + juce::String (name) + "-" + juce::String (static_cast<int> (::getpid())));
    (void) folder.deleteRecursively();
    (void) folder.createDirectory();
    return folder;
}

/** True when the file holds exactly these bytes. */
inline bool holds (const juce::File& file, const void* data, std::size_t size)
{
    juce::MemoryBlock bytes;
    return file.loadFileAsData (bytes) && bytes.getSize() == size && (size == 0 || std::memcmp (bytes.getData(), data, size) == 0);
}

/** True when the text is well-formed UTF-8. */
inline bool isValidText (const juce::String& text)
{
    return juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), std::numeric_limits<int>::max());
}
} // namespace kesfuzz
