// One HTTP(S) GET through the framework's web streams, readable to memory with a size cap or to a file with
// its announced length checked. The worker thread fetches; cancel() may be called from any thread and ends a
// blocked connect or read. TLS verification stays as libcurl sets it (on).
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

class KesWebFetch
{
public:
    struct Options
    {
        int connectTimeoutMs = 8000;
        int pieceBytes = 4096;
    };

    struct Body
    {
        bool ok = false;
        juce::MemoryBlock data;
    };

    KesWebFetch() = default;

    /** Reads a status-200 answer into memory; ok false on any fault, a cancel or more than maxBytes. */
    [[nodiscard]] Body toMemory (const juce::URL& url, const Options& options, size_t maxBytes);

    /** Writes a status-200 answer to `file` (replaced); false on any fault, a cancel, no data, or fewer or more
        bytes than announced, and then no file remains. `received` grows by the bytes written; `progress`
        becomes written / announced when the length is announced. */
    [[nodiscard]] bool toFile (const juce::URL& url, const Options& options, const juce::File& file, std::atomic<juce::int64>* received,
                               std::atomic<double>* progress);

    /** Stops the fetch now and every later one of this object. */
    void cancel();

    [[nodiscard]] bool cancelled() const noexcept { return stopped.load(); }

    /** True once any body byte has arrived. */
    [[nodiscard]] bool gotData() const noexcept { return anyData.load(); }

private:
    /** Opens the stream, records it, and gives it only when it answered 200. */
    juce::WebInputStream* open (const juce::URL& url, const Options& options);
    void release();

    juce::CriticalSection lock;
    std::unique_ptr<juce::WebInputStream> stream;
    std::atomic<bool> stopped{ false };
    std::atomic<bool> anyData{ false };

    JUCE_DECLARE_NON_COPYABLE (KesWebFetch)
};
