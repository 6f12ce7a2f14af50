// The whole-version exports of KesAudioRender: the full mix as one WAV and every track in a zip.
#include "pipeline/KesAudioRender.h"

#include "pipeline/KesRateConverter.h"
#include "pipeline/KesTrackFileStore.h"
#include "pipeline/KesWriteTarget.h"
#include "storage/KesCheckedWrite.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
constexpr int kZipStreamBufferBytes = 16384;
constexpr int kStored = 0; // zip compression level: WAVs are stored as they are
const char* const kNoProposal = "There is no built proposal to render.";
const char* const kCancelled = "Cancelled.";

bool isSet (const KesAudioRender::CancelFlag& cancel)
{
    return cancel != nullptr && cancel->load();
}

int usedCount (const KesAudioRender::Input& input)
{
    return static_cast<int> (kestro::usedTrackIndices (*input.tracks).size());
}

juce::String rateText (double rate)
{
    return rate == std::floor (rate) ? juce::String (static_cast<juce::int64> (rate)) : juce::String (rate, 1);
}

// Forwards to a stream it does not own and refuses every write once the cancel flag is set.
class CancellableOutputStream final : public juce::OutputStream
{
public:
    CancellableOutputStream (juce::OutputStream& t, KesAudioRender::CancelFlag c)
        : target (t)
        , cancel (std::move (c))
    {
    }

    void flush() override { target.flush(); }
    bool setPosition (juce::int64 position) override { return ! isSet (cancel) && target.setPosition (position); }
    juce::int64 getPosition() override { return target.getPosition(); }
    bool write (const void* data, size_t bytes) override { return ! isSet (cancel) && target.write (data, bytes); }

private:
    juce::OutputStream& target;
    KesAudioRender::CancelFlag cancel;
};

// A fresh folder in the system's temporary directory, deleted with its contents when this goes.
class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("kestro-render-" + juce::String (juce::Random().nextInt64()), {}, true))
    {
        created = folder.createDirectory().wasOk() && folder.isDirectory();
    }

    ~TemporaryFolder()
    {
        if (created)
            folder.deleteRecursively();
    }

    const juce::File folder;
    bool created = false;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};

KesAudioRender::Report failed (KesAudioRender::Report report, const juce::String& message)
{
    report.ok = false;
    report.exportedTracks = 0;
    report.message = message;
    return report;
}

// The zip export keeps its counts when it stops; only the message changes.
KesAudioRender::Report stopped (KesAudioRender::Report report, const juce::String& message)
{
    report.ok = false;
    report.message = message;
    return report;
}

// 24-bit stereo sample data and a header: about what a WAV of buffer takes on disk.
juce::int64 wavBytes (const juce::AudioBuffer<float>& buffer)
{
    constexpr juce::int64 kFrameBytes = 6;
    constexpr juce::int64 kHeaderBytes = 44;
    return static_cast<juce::int64> (buffer.getNumSamples()) * kFrameBytes + kHeaderBytes;
}

// One used track of the full mix as a worker leaves it: rendered and, when it is not at the
// mix's rate, converted to it.
struct MixPart
{
    bool done = false;
    bool rendered = false;
    bool converted = true; // false when the conversion to the mix's rate failed
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
};

// The tracks of the full mix rendered and converted on several workers at once, handed to the
// caller in track order. A worker converts a track once the mix's rate is known: the rate of the
// first track that renders, known when the caller has taken every earlier track. At most
// kAhead tracks are held beyond the one the caller is waiting for.
class MixParts
{
public:
    MixParts (const KesAudioRender::Input& in, int usedTracks, const KesAudioRender::CancelFlag& cancelFlag)
        : input (in)
        , used (usedTracks)
        , cancel (cancelFlag)
        , parts (static_cast<std::size_t> (usedTracks))
    {
        const int workers = std::max (1, std::min ({ used, kMostWorkers, static_cast<int> (std::thread::hardware_concurrency()) }));
        try
        {
            for (int w = 0; w < workers; ++w)
                threads.emplace_back ([this]
                                      { work(); });
        }
        catch (const std::system_error&)
        {
            // Fewer workers, or none: the caller then renders each track itself as it takes it.
        }
    }

    ~MixParts()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            closing = true;
        }
        changed.notify_all();
        for (auto& t : threads)
            t.join();
    }

    /** Waits for track k (taken in order); the caller then owns its audio. */
    MixPart& take (int k)
    {
        if (threads.empty())
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                taking = k;
                next = k + 1;
            }
            make (k);
            return parts[static_cast<std::size_t> (k)];
        }
        std::unique_lock<std::mutex> lock (mutex);
        taking = k;
        changed.notify_all();
        changed.wait (lock, [this, k]
                      { return parts[static_cast<std::size_t> (k)].done; });
        return parts[static_cast<std::size_t> (k)];
    }

    /** Track k has been taken; rate is the mix's rate from now on (0 while no track rendered). */
    void taken (int k, double rate)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            mixRate = rate;
            taking = k + 1;
            parts[static_cast<std::size_t> (k)].audio.setSize (0, 0);
        }
        changed.notify_all();
    }

private:
    static constexpr int kMostWorkers = 4;
    static constexpr int kAhead = 4;

    void work()
    {
        for (;;)
        {
            int k = 0;
            {
                std::unique_lock<std::mutex> lock (mutex);
                changed.wait (lock, [this]
                              { return closing || next >= used || next <= taking + kAhead; });
                if (closing || next >= used)
                    return;
                k = next++;
            }
            make (k);
        }
    }

    void make (int k)
    {
        {
            auto& part = parts[static_cast<std::size_t> (k)];
            juce::AudioBuffer<float> audio;
            double rate = 0.0;
            bool rendered = false;
            try
            {
                rendered = KesAudioRender::renderTrackWithCancel (input, k, audio, rate, cancel, {});
            }
            catch (const std::exception&)
            {
                rendered = false; // out of memory for this track: it is reported as missing
            }

            // The mix's rate: known once the caller has taken every track before this one.
            double target = 0.0;
            if (rendered)
            {
                std::unique_lock<std::mutex> lock (mutex);
                changed.wait (lock, [this, k]
                              { return closing || mixRate != 0.0 || taking >= k; });
                target = mixRate;
            }
            bool converted = true;
            juce::AudioBuffer<float> source; // the track at its own rate, let go of once the caller has the conversion
            if (rendered && target != 0.0 && rate != target)
            {
                juce::AudioBuffer<float> at;
                try
                {
                    converted = KesRateConverter::convertBuffer (audio, rate, target, at, [this]
                                                                 { return isSet (cancel) || isClosing(); });
                }
                catch (const std::exception&)
                {
                    converted = false;
                }
                source = std::move (audio);
                audio = std::move (at);
            }
            {
                const std::lock_guard<std::mutex> lock (mutex);
                part.rendered = rendered;
                part.converted = converted;
                part.audio = std::move (audio);
                part.rate = rate;
                part.done = true;
            }
            changed.notify_all();
        }
    }

    bool isClosing()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return closing;
    }

    const KesAudioRender::Input& input;
    const int used;
    const KesAudioRender::CancelFlag cancel;
    std::vector<MixPart> parts;
    std::mutex mutex;
    std::condition_variable changed;
    int next = 0; // the next track a worker takes up
    int taking = 0; // the track the caller waits for or takes next
    double mixRate = 0.0;
    bool closing = false;
    std::vector<std::thread> threads;
};

KesAudioRender::Report renderFullMixWithCancel (const KesAudioRender::Input& input, juce::AudioBuffer<float>& mix, double& mixRate,
                                                const KesAudioRender::CancelFlag& cancel, const KesAudioRender::Progress& progress)
{
    KesAudioRender::Report report;
    mix.setSize (0, 0);
    mixRate = 0.0;
    if (! KesAudioRender::isRenderable (input))
    {
        report.message = kNoProposal;
        return report;
    }

    const int used = usedCount (input);
    MixParts parts (input, used, cancel);
    for (int k = 0; k < used; ++k)
    {
        if (isSet (cancel))
        {
            report.message = kCancelled;
            return report;
        }
        auto& part = parts.take (k);
        const auto name = KesAudioRender::trackName (input, k);
        if (part.rendered && mixRate == 0.0)
        {
            mix = std::move (part.audio);
            mixRate = part.rate;
            ++report.exportedTracks;
        }
        else if (part.rendered)
        {
            // A track at another rate joins the mix converted to the mix's rate.
            if (! part.converted)
            {
                if (isSet (cancel))
                {
                    report.message = kCancelled;
                    return report;
                }
                report.missingTracks.add (name);
                report.missingReasons.add ("could not convert sample rate " + rateText (part.rate) + " Hz to " + rateText (mixRate) + " Hz");
            }
            else
            {
                const int n = std::min (mix.getNumSamples(), part.audio.getNumSamples());
                for (int c = 0; c < 2; ++c)
                    mix.addFrom (c, 0, part.audio, c, 0, n);
                ++report.exportedTracks;
            }
        }
        else
        {
            if (isSet (cancel))
            {
                report.message = kCancelled;
                return report;
            }
            report.missingTracks.add (name);
            report.missingReasons.add ({});
        }
        parts.taken (k, mixRate);
        if (progress)
            progress (k + 1, used + 1, name);
    }

    if (mix.getNumSamples() > 0)
    {
        report.peak = mix.getMagnitude (0, mix.getNumSamples());
        report.ok = true;
    }
    else
        report.message = "No track could be rendered.";
    return report;
}
} // namespace

juce::String KesAudioRender::targetRefusal (const Input& input, const juce::File& target)
{
    return KesWriteTarget::refusal (target, input.sources, "rendered");
}

KesAudioRender::Report KesAudioRender::renderFullMix (const Input& input, juce::AudioBuffer<float>& output, double& outputRate)
{
    return renderFullMixWithCancel (input, output, outputRate, nullptr, {});
}

KesAudioRender::Report KesAudioRender::writeFullMix (const Input& input, const juce::File& target, const CancelFlag& cancel, const Progress& progress)
{
    if (isSet (cancel))
        return failed ({}, kCancelled);
    if (auto refusal = targetRefusal (input, target); refusal.isNotEmpty())
        return failed ({}, refusal);
    juce::AudioBuffer<float> mix;
    double rate = 0.0;
    auto report = renderFullMixWithCancel (input, mix, rate, cancel, progress);
    if (! report.ok)
        return report;
    if (isSet (cancel))
        return failed (report, kCancelled);

    // Written beside the target and moved over it only when whole.
    const auto path = target.getFullPathName();
    if (! writeWav (mix, rate, target, cancel, {}))
        return failed (report, isSet (cancel)         ? juce::String (kCancelled)
                               : target.isDirectory() ? "Could not replace " + path + "\n" + path + " is a folder."
                                                      : KesWriteTarget::explained ("Could not write " + path, target, wavBytes (mix)));
    if (progress)
        progress (usedCount (input) + 1, usedCount (input) + 1, {});
    return report;
}

KesAudioRender::Report KesAudioRender::writeTrackZip (const Input& input, const juce::File& target, const CancelFlag& cancel, const Progress& progress)
{
    Report report;
    if (! KesAudioRender::isRenderable (input))
    {
        report.message = kNoProposal;
        return report;
    }
    if (auto refusal = targetRefusal (input, target); refusal.isNotEmpty())
        return failed (report, refusal);
    const TemporaryFolder temp;
    if (! temp.created)
    {
        report.message = "Could not create a temporary folder.";
        return report;
    }

    const int used = usedCount (input);
    juce::StringArray names;
    for (int k = 0; k < used; ++k)
        names.add (trackName (input, k));
    // Entry names are safe base names only, so no entry can carry a path out of the archive.
    const auto entries = KesTrackFileStore::uniqueWavNames (names);

    juce::ZipFile::Builder builder;
    juce::int64 zipBytes = 0;
    for (int k = 0; k < used; ++k)
    {
        if (isSet (cancel))
            return stopped (report, kCancelled);
        juce::AudioBuffer<float> track;
        double rate = 0.0;
        if (renderTrackWithCancel (input, k, track, rate, cancel, {}))
        {
            const auto file = temp.folder.getChildFile (juce::String (k) + "-" + entries[k]);
            if (! writeWav (track, rate, file, cancel, {}))
                return stopped (report, isSet (cancel) ? juce::String (kCancelled)
                                                       : KesWriteTarget::explained ("Could not write temporary WAV for " + names[k], file, wavBytes (track)));
            zipBytes += file.getSize();
            builder.addFile (file, kStored, entries[k]);
            ++report.exportedTracks;
            ++report.zipEntries;
            report.peak = std::max (report.peak, track.getMagnitude (0, track.getNumSamples()));
        }
        else
        {
            if (isSet (cancel))
                return stopped (report, kCancelled);
            report.missingTracks.add (names[k]);
            report.missingReasons.add ({});
        }
        if (progress)
            progress (k + 1, used + 1, names[k]);
    }
    if (isSet (cancel))
        return stopped (report, kCancelled);

    const auto path = target.getFullPathName();
    KesCheckedWrite::Output part (target, kZipStreamBufferBytes);
    bool written = false;
    if (part.openedOk())
    {
        CancellableOutputStream out (part.stream(), cancel);
        written = builder.writeToStream (out, nullptr);
    }
    if (isSet (cancel))
        return stopped (report, kCancelled);
    if (! written && ! part.failed())
        return stopped (report, KesWriteTarget::explained ("Could not build " + path, target, zipBytes));
    if (const auto published = part.publish(); ! published.ok)
    {
        const auto first = (published.couldNotReplace ? "Could not replace " : "Could not build ") + path;
        const auto why = KesWriteTarget::whyNotWritten (target, zipBytes);
        return stopped (report, first + "\n" + (why.isNotEmpty() ? why : published.reason));
    }
    report.ok = true;
    if (progress)
        progress (used + 1, used + 1, {});
    return report;
}
