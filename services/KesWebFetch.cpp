/*
 * Performs a GET in pieces on the calling thread while another thread may cancel it. Both readers
 * go through open(), loop until the data ends or the stop flag is set, then judge the result and
 * call release(). The lock guards only the stream pointer, never a connect or read, so that
 * cancel() can reach a blocked stream. The stop flag is not cleared again, so a cancelled object
 * stays unusable.
 */
#include "services/KesWebFetch.h"

namespace
{
constexpr int kStatusOk = 200;
constexpr size_t kFileBuffer = 16384;
} // namespace

juce::WebInputStream* KesWebFetch::open (const juce::URL& url, const Options& options)
{
    auto fresh = std::make_unique<juce::WebInputStream> (url, false);
    fresh->withConnectionTimeout (options.connectTimeoutMs);
    juce::WebInputStream* raw = nullptr;
    {
        const juce::ScopedLock sl (lock);
        // cancel() sets the flag before it takes the lock. So either this test sees the flag, or
        // cancel() finds the stream stored below and ends its connect.
        if (stopped.load())
            return nullptr;
        stream = std::move (fresh);
        raw = stream.get();
    }
    // Connects outside the lock; holding it here would make cancel() wait for the connect it
    // should end.
    if (! raw->connect (nullptr) || stopped.load() || raw->getStatusCode() != kStatusOk)
        return nullptr;
    return raw;
}

void KesWebFetch::release()
{
    // Declared before the lock, so it is destroyed after the unlock and closing the stream does
    // not hold up cancel().
    std::unique_ptr<juce::WebInputStream> old;
    const juce::ScopedLock sl (lock);
    old = std::move (stream);
}

void KesWebFetch::cancel()
{
    stopped = true;
    const juce::ScopedLock sl (lock);
    if (stream != nullptr)
        stream->cancel();
}

KesWebFetch::Body KesWebFetch::toMemory (const juce::URL& url, const Options& options, size_t maxBytes)
{
    Body body;
    auto* in = open (url, options);
    bool ok = in != nullptr;
    if (ok)
    {
        juce::HeapBlock<char> piece (static_cast<size_t> (options.pieceBytes));
        while (! stopped.load())
        {
            const int n = in->read (piece.get(), options.pieceBytes);
            if (n <= 0)
                break;
            anyData = true;
            body.data.append (piece.get(), static_cast<size_t> (n));
            // Tested after the append, so the block can pass maxBytes by up to one piece before
            // the answer is refused.
            if (body.data.getSize() > maxBytes)
            {
                ok = false;
                break;
            }
        }
        const auto announced = in->getTotalLength();
        // A read of 0 or less ends the loop for a complete body and a broken one alike; these
        // tests tell them apart. A negative total means no length was announced.
        ok = ok && ! stopped.load() && ! in->isError() && (announced < 0 || static_cast<juce::int64> (body.data.getSize()) == announced);
    }
    release();
    body.ok = ok;
    if (! ok)
        body.data.reset();
    return body;
}

bool KesWebFetch::toFile (const juce::URL& url, const Options& options, const juce::File& file, std::atomic<juce::int64>* received,
                          std::atomic<double>* progress)
{
    auto* in = open (url, options);
    bool ok = in != nullptr;
    juce::int64 written = 0;
    if (ok)
    {
        (void) file.deleteFile();
        const auto announced = in->getTotalLength();
        {
            // This stream would append to an existing file, hence the deletion above. The inner
            // block closes it before the size is read or a failed file is deleted.
            juce::FileOutputStream out (file, kFileBuffer);
            ok = out.openedOk();
            juce::HeapBlock<char> piece (static_cast<size_t> (options.pieceBytes));
            while (ok && ! stopped.load())
            {
                const int n = in->read (piece.get(), options.pieceBytes);
                if (n <= 0)
                    break;
                anyData = true;
                if (! out.write (piece.get(), static_cast<size_t> (n)))
                    ok = false;
                written += n;
                if (received != nullptr)
                    *received += n;
                if (progress != nullptr && announced > 0)
                    *progress = static_cast<double> (written) / static_cast<double> (announced);
            }
            out.flush();
            ok = ok && out.getStatus().wasOk();
        }
        ok = ok && ! stopped.load() && ! in->isError() && written > 0 && (announced < 0 || written == announced) && file.getSize() == written;
    }
    release();
    if (! ok)
        (void) file.deleteFile();
    return ok;
}
