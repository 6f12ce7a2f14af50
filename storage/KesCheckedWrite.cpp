/*
 * Writes a file by filling a part file beside the target and renaming it over the target once its
 * bytes have been checked. Output creates the part file and shares one State with the Stream it
 * hands out, so a failure inside the stream is still known after a writer has deleted that stream.
 * Bytes collect in the State's buffer and go out when it is full, on a seek, on a flush and when
 * the stream is destroyed. The stream must therefore end before publish syncs, measures, closes
 * and renames, in that order. The first failure sticks: later writes are refused and the rename is
 * skipped.
 */
#include "storage/KesCheckedWrite.h"

#include "storage/KesChildFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KesCheckedWrite
{
namespace
{
constexpr int kPartTagLength = 12; // hexadecimal digits of the random tag in a part-file name
const char* const kPartSuffix = ".part";

// Only the folder is taken from the file passed in, so publish can pass the target instead of the
// part file: both lie in the same folder.
juce::String describeError (int error, const juce::File& part)
{
    const auto folder = part.getParentDirectory().getFullPathName();
    switch (error)
    {
        case ENOSPC:
#ifdef EDQUOT
        // Not every platform defines this code, hence the guard; a used-up quota reads as a full
        // disk.
        case EDQUOT:
#endif
            return "The disk is full.";
        case EFBIG:
            return "The file would be larger than the size this system allows for a file.";
        case EACCES:
        case EPERM:
            return "There is no permission to write in the folder " + folder + ".";
        case EROFS:
            return "The folder " + folder + " is on a disk that cannot be written.";
        case ENOENT:
            return "The folder " + folder + " does not exist.";
        case ENOTDIR:
            return "A part of the path " + folder + " is not a folder.";
        case ENAMETOOLONG:
            return "The file name is too long for this system.";
        case EIO:
            return "The disk reported an error while writing.";
        default:
            return juce::String (std::strerror (error)) + ".";
    }
}
} // namespace

// Everything the stream and the publish share; outlives a stream that a writer owns and deletes.
struct Output::State
{
    juce::File target;
    juce::File part;
    // -1 means not open, and write, seek and sync all refuse on it.
    int descriptor = -1;
    std::vector<char> buffer;
    size_t buffered = 0;
    juce::int64 bufferStart = 0; // file offset of buffer[0]
    juce::int64 end = 0; // one past the last byte given
    juce::String failure;
    bool created = false; // the part file is this write's own: only then is it ever removed
    bool published = false;
    bool moveFailed = false;

    // Keeps the first reason, since later errors are mostly consequences of it. Returns false so
    // that a caller can fail and return in one statement.
    bool fail (const juce::String& why)
    {
        if (failure.isEmpty())
            failure = why;
        return false;
    }

    // Every byte goes out with pwrite at its offset; a short write is retried until the system says why it stops.
    bool flushBuffer()
    {
        if (failure.isNotEmpty())
            return false;
        // Counts what the system has taken so far: if 10000 of 16384 bytes go out, the next round
        // writes the remaining 6384 at bufferStart + 10000.
        size_t done = 0;
        while (done < buffered)
        {
            const auto n = ::pwrite (descriptor, buffer.data() + done, buffered - done, static_cast<off_t> (bufferStart + static_cast<juce::int64> (done)));
            if (n < 0 && errno == EINTR)
                continue;
            // A result of 0 for a non-empty request sets no errno, so it is reported as a full
            // disk instead of looping forever.
            if (n <= 0)
                return fail (describeError (n < 0 ? errno : ENOSPC, part));
            done += static_cast<size_t> (n);
        }
        bufferStart += static_cast<juce::int64> (buffered);
        buffered = 0;
        return true;
    }

    // Includes bytes still in the buffer: with bufferStart 16384 and 100 bytes buffered, the
    // position is 16484.
    juce::int64 position() const { return bufferStart + static_cast<juce::int64> (buffered); }

    bool write (const void* data, size_t bytes)
    {
        if (descriptor < 0 || failure.isNotEmpty())
            return false;
        const auto* from = static_cast<const char*> (data);
        while (bytes > 0)
        {
            // The buffer is flushed only when another byte needs room, so a write that just fills
            // it leaves it full until the next call.
            if (buffered == buffer.size() && ! flushBuffer())
                return false;
            const auto n = std::min (bytes, buffer.size() - buffered);
            std::memcpy (buffer.data() + buffered, from, n);
            buffered += n;
            from += n;
            bytes -= n;
            // A maximum, because a writer may seek back: after 1000 bytes, a seek to 0 and 44
            // bytes rewritten, the position is 44 but end stays 1000.
            end = std::max (end, position());
        }
        return true;
    }

    // The buffer goes out first, as its bytes belong at the old offset. The end stays put until
    // something is written at the new place.
    bool seek (juce::int64 to)
    {
        if (descriptor < 0 || to < 0 || ! flushBuffer())
            return false;
        bufferStart = to;
        return true;
    }

    bool sync()
    {
        if (descriptor < 0 || ! flushBuffer())
            return false;
        // EINVAL is what fsync gives for a file that does not support syncing; that alone does not
        // spoil the write.
        if (::fsync (descriptor) != 0 && errno != EINVAL)
            return fail (describeError (errno, part));
        return true;
    }

    void close()
    {
        if (descriptor >= 0)
            ::close (descriptor);
        descriptor = -1;
    }
};

namespace
{
// A thin adapter that keeps no data of its own. Holding the State by shared pointer keeps it valid
// for as long as a released stream lives.
class Stream final : public juce::OutputStream
{
public:
    explicit Stream (std::shared_ptr<Output::State> s)
        : state (std::move (s))
    {
    }
    // A destructor cannot return an error, so a failed last flush is left in the State, where
    // publish finds it.
    ~Stream() override { (void) state->flushBuffer(); }

    void flush() override { (void) state->sync(); }
    bool setPosition (juce::int64 position) override { return state->seek (position); }
    juce::int64 getPosition() override { return state->position(); }
    bool write (const void* data, size_t bytes) override { return state->write (data, bytes); }

private:
    std::shared_ptr<Output::State> state;
};
} // namespace

// For "song.wav" this gives something like "song.wav.0123456789ab.part". The same folder means the
// same file system in the usual case, which rename needs.
juce::File partFileFor (const juce::File& target)
{
    const auto tag = juce::Uuid().toString().substring (0, kPartTagLength);
    return KesChildFile::beside (target, target.getFileName() + "." + tag + kPartSuffix);
}

bool isPartFileNameOf (const juce::String& fileName, const juce::String& targetName)
{
    const auto prefix = targetName + ".";
    if (targetName.isEmpty() || ! fileName.startsWith (prefix) || ! fileName.endsWith (kPartSuffix))
        return false;
    // When prefix and suffix overlap, as in "a.part" for target "a", the end (1) lies before the
    // start (2); the tag is empty and the length test rejects it.
    const auto tag = fileName.substring (prefix.length(), fileName.length() - juce::String (kPartSuffix).length());
    return tag.length() == kPartTagLength && tag.containsOnly ("0123456789abcdefABCDEF");
}

Output::Output (const juce::File& target, size_t bufferBytes)
    : state (std::make_shared<State>())
{
    state->target = target;
    state->part = partFileFor (target);
    // At least one byte: with an empty buffer the loop in write would copy nothing and never
    // finish.
    state->buffer.resize (std::max<size_t> (bufferBytes, 1));
    if (state->part == juce::File())
    {
        state->failure = "The file name " + target.getFullPathName() + " cannot be used.";
        return;
    }
    if (target.isDirectory())
    {
        state->failure = target.getFullPathName() + " is a folder.";
        state->moveFailed = true; // nothing could replace it
        return;
    }
    // O_EXCL makes the open fail if the name already exists, so another write's part file is never
    // reused, nor removed, as created stays false.
    state->descriptor = ::open (state->part.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (state->descriptor < 0)
    {
        state->failure = describeError (errno, state->part);
        return;
    }
    state->created = true;
    owned = std::make_unique<Stream> (state);
}

// The stream goes first because its last flush needs the open descriptor. An unpublished part file
// is then deleted.
Output::~Output()
{
    owned.reset();
    state->close();
    if (state->created && ! state->published)
        (void) std::remove (state->part.getFullPathName().toRawUTF8());
}

// Answers for the time before publish, which closes the descriptor and so turns this false.
bool Output::openedOk() const
{
    return state->descriptor >= 0;
}

juce::OutputStream& Output::stream()
{
    if (owned == nullptr) // not opened, or taken: a stream that refuses everything
        owned = std::make_unique<Stream> (std::make_shared<State>());
    return *owned;
}

std::unique_ptr<juce::OutputStream> Output::releaseStream()
{
    // A second call returns null too, as owned is empty after the first.
    return state->descriptor >= 0 ? std::move (owned) : nullptr;
}

bool Output::failed() const
{
    return state->failure.isNotEmpty();
}

Result Output::publish()
{
    Result result;
    // A repeated call after success must not rename again, since the part file no longer exists
    // under its name.
    if (state->published)
    {
        result.ok = true;
        return result;
    }
    // Destroying the stream pushes out its buffered bytes. A stream given away by releaseStream is
    // not reached from here.
    owned.reset();
    if (state->descriptor >= 0 && state->sync())
    {
        struct stat written = {};
        if (::fstat (state->descriptor, &written) != 0)
            state->fail (describeError (errno, state->part));
        else if (static_cast<juce::int64> (written.st_size) != state->end)
            state->fail ("The disk holds " + juce::String (static_cast<juce::int64> (written.st_size)) + " of its " + juce::String (state->end) + " bytes.");
    }
    state->close();
    if (state->failure.isEmpty())
    {
        // On one file system rename swaps the name in a single step, so a reader finds either the
        // old file or the complete new one.
        if (::rename (state->part.getFullPathName().toRawUTF8(), state->target.getFullPathName().toRawUTF8()) == 0)
            state->published = true;
        else
        {
            state->moveFailed = true;
            state->fail (errno == EISDIR ? state->target.getFullPathName() + " is a folder." : describeError (errno, state->target));
        }
    }
    if (state->created && ! state->published)
        (void) std::remove (state->part.getFullPathName().toRawUTF8());
    result.ok = state->published;
    result.reason = state->published ? juce::String() : state->failure;
    result.couldNotReplace = state->moveFailed;
    return result;
}

const juce::File& Output::target() const
{
    return state->target;
}

const juce::File& Output::partFile() const
{
    return state->part;
}

Result replace (const juce::File& target, const void* data, size_t bytes)
{
    Output output (target);
    // With zero bytes the write is skipped, so data may be null, and an empty file is published.
    // The write's result can be dropped because publish reports the stored failure.
    if (output.openedOk() && bytes > 0)
        (void) output.stream().write (data, bytes);
    return output.publish();
}

Result replace (const juce::File& target, const juce::String& text)
{
    // The byte count leaves out the terminating zero, so none lands in the file.
    return replace (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String explained (const juce::String& first, const Result& result)
{
    return result.reason.isEmpty() ? first : first + "\n" + result.reason;
}

juce::String message (const juce::File& target, const Result& result)
{
    return explained ((result.couldNotReplace ? "Could not replace " : "Could not write ") + target.getFullPathName(), result);
}
} // namespace KesCheckedWrite
