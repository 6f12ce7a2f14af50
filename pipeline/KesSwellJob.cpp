/*
 * Runs one worker thread at a time, which renders the swells in order and hands over the clips if
 * its run is still the current one. start and cancel both raise a generation number in a Control
 * shared with the worker, and the run compares it with its own just before the callback. A swell
 * that can't be rendered is left out, while a cancel discards the whole list.
 */
#include "pipeline/KesSwellJob.h"

#include "readers/KesAudioFormats.h"
#include "readers/KesAudioReader.h"

#include <optional>

namespace
{
bool stale (const KesSwellJob::Control& control, std::uint64_t generation)
{
    return control.cancelled.load() || control.generation.load() != generation;
}

bool isSet (const KesSwellRender::CancelFlag& cancel)
{
    return cancel != nullptr && cancel->load();
}

// The source index of swell i: its entry in sourceOfSwell, else its own track.
long long sourceIndex (const KesSwellJob::Request& request, std::size_t i)
{
    if (i < request.sourceOfSwell.size())
        return request.sourceOfSwell[i];
    return static_cast<long long> (request.swells[i].track);
}

// Renders swell i from its file or in-memory source; nothing when the source is missing.
std::optional<KesSwellRender::Result> renderOne (const KesSwellJob::Request& request, std::size_t i, std::size_t source,
                                                 const KesSwellRender::CancelFlag& cancel)
{
    const auto& swell = request.swells[i];
    // A path goes before a buffer for the same source, and a file that fails to open is not
    // replaced by the buffer.
    if (source < request.paths.size() && request.paths[source].isNotEmpty())
    {
        juce::AudioFormatManager formats;
        KesAudioFormats::registerAll (formats);
        const auto reader = KesAudioReader::open (formats, juce::File (request.paths[source]));
        if (reader == nullptr)
            return std::nullopt;
        // No buffer or rate is passed, because renderReader takes both from the reader.
        return KesSwellRender::renderReader (*reader, { nullptr, 0.0, request.secondsPerBar, request.offsetSeconds }, swell, cancel);
    }
    if (source >= request.buffers.size() || request.buffers[source] == nullptr)
        return std::nullopt;
    double rate = request.fallbackSampleRate;
    if (source < request.bufferSampleRates.size() && request.bufferSampleRates[source] > 0.0)
        rate = request.bufferSampleRates[source];
    return KesSwellRender::render ({ request.buffers[source].get(), rate, request.secondsPerBar, request.offsetSeconds }, swell, cancel);
}
} // namespace

KesSwellJob::KesSwellJob()
    : control (std::make_shared<Control>())
{
}

KesSwellJob::~KesSwellJob()
{
    cancel();
}

std::uint64_t KesSwellJob::start (Request request, Callback onFinished)
{
    // The old worker must be joined before the flags are cleared, or it could carry on as if never
    // cancelled; assigning to a still joinable std::thread would also end the program.
    cancel();
    control->cancelled.store (false);
    control->cancelFlag->store (false);
    // fetch_add returns the old value. On a new job cancel raises 0 to 1, so the first run gets
    // generation 2.
    const auto generation = control->generation.fetch_add (1) + 1;
    worker = std::thread ([shared = control, request = std::move (request), onFinished = std::move (onFinished), generation]
                          { run (shared, request, onFinished, generation); });
    return generation;
}

// Waits for the worker, including a callback already under way, so it must not be called from the
// callback itself.
void KesSwellJob::cancel()
{
    control->cancelled.store (true);
    control->cancelFlag->store (true);
    control->generation.fetch_add (1);
    if (worker.joinable())
        worker.join();
}

std::optional<std::vector<KesSwellRender::FinishedClip>> KesSwellJob::renderAll (const Request& request, const KesSwellRender::CancelFlag& cancel)
{
    std::vector<KesSwellRender::FinishedClip> clips;
    for (std::size_t i = 0; i < request.swells.size(); ++i)
    {
        if (isSet (cancel))
            return std::nullopt;
        const auto source = sourceIndex (request, i);
        if (source < 0)
            continue;
        auto result = renderOne (request, i, static_cast<std::size_t> (source), cancel);
        if (! result)
            continue;
        if (result->cancelled)
            return std::nullopt;
        // The index i goes along because skipped swells shift positions: when swell 0 has no
        // source, swell 1 is the first clip.
        if (result->ok)
            clips.push_back ({ request.swells[i].track, i, std::move (*result) });
    }
    return clips;
}

void KesSwellJob::run (const std::shared_ptr<Control>& control, const Request& request, const Callback& onFinished, std::uint64_t generation)
{
    // cancel() sets the flag before it joins, and start() clears it only after, so the flag also stops a replaced run.
    auto clips = renderAll (request, control->cancelFlag);
    if (! clips)
        return;

    // Holding the token for the call keeps the owner from going away halfway through it.
    const auto owner = request.owner.lock();
    if (stale (*control, generation) || (request.checkOwner && owner == nullptr) || ! onFinished)
        return;
    onFinished (generation, std::move (*clips));
}
