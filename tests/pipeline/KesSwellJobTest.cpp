/*
 * Tests the job that renders a request's swells on a worker thread and hands the finished clips to
 * a callback. The tests cover which source a swell is read from, what cancelling, restarting or
 * destroying a job does to a running one, and when a missing owner stops the delivery. A Delivery
 * collects what the worker hands over, and a promise wakes the test thread. To see when the worker
 * has ended, tests give a source buffer away and watch it through a weak pointer, since the
 * request is then its last holder. The same rendering is also run directly on the calling thread
 * and compared.
 */
#include "pipeline/KesSwellJob.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace
{
using kestro::gestures::Swell;
using namespace std::chrono_literals;

constexpr double kSecondsPerBar = 2.0;

// At 44100 Hz a beat is 22050 samples, so 8 s hold 16 clicks of 40 samples each. The clear is
// needed because a new AudioBuffer does not initialise its samples, and the inner bound cuts off a
// click that would run past the end.
std::shared_ptr<const juce::AudioBuffer<float>> clickBuffer (int channels, double rate, double seconds)
{
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (channels, static_cast<int> (rate * seconds));
    buffer->clear();
    const auto beat = static_cast<int> (rate * 0.5);
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < buffer->getNumSamples(); k += beat)
            for (int j = k; j < std::min (k + 40, buffer->getNumSamples()); ++j)
                buffer->setSample (c, j, 0.8f);
    return buffer;
}

// Tests that ask for several swells give each its own endAt, so a clip can be matched to the swell
// it came from.
Swell swell (std::size_t track, double sourceAt, double endAt = 9.0)
{
    Swell s;
    s.track = track;
    s.dropBar = 9;
    s.sourceAt = sourceAt;
    s.clipLength = 0.25;
    s.endAt = endAt;
    s.length = 1.0;
    return s;
}

// What one run delivered, collected on the worker thread and waited for on the test thread.
struct Delivery
{
    std::mutex lock;
    std::vector<std::uint64_t> generations;
    std::vector<KesSwellRender::FinishedClip> clips;
    std::thread::id thread;
    // A promise can be set once and its future taken once, so one Delivery serves a single
    // delivered run and a single wait. A second delivery would throw on the worker thread.
    std::promise<void> done;

    // The callback keeps a bare pointer to this Delivery. The tests therefore declare it before
    // the job, so that the job is destroyed first and joins its worker while the Delivery still
    // exists.
    KesSwellJob::Callback callback()
    {
        return [this] (std::uint64_t generation, std::vector<KesSwellRender::FinishedClip> finished)
        {
            std::lock_guard<std::mutex> hold (lock);
            generations.push_back (generation);
            clips = std::move (finished);
            thread = std::this_thread::get_id();
            // Set after the fields above are written, so a test woken by wait reads them complete.
            done.set_value();
        };
    }

    bool wait() { return done.get_future().wait_for (30s) == std::future_status::ready; }
};

// Waits until the worker has let go of its request (the thread body has returned).
bool workerFinished (const std::weak_ptr<const juce::AudioBuffer<float>>& sentinel)
{
    // The caller must have given up its own pointer first, or the loop runs to its limit of at
    // least 30 s and the result is false.
    for (int i = 0; i < 30000 && ! sentinel.expired(); ++i)
        std::this_thread::sleep_for (1ms);
    return sentinel.expired();
}

// Many full renders, so that a run is still going when the test acts on it.
KesSwellJob::Request longRequest (const std::shared_ptr<const juce::AudioBuffer<float>>& source)
{
    KesSwellJob::Request request;
    request.secondsPerBar = kSecondsPerBar;
    request.buffers = { source };
    request.bufferSampleRates = { 44100.0 };
    // The 300 swells share one buffer, so the request costs little memory but much rendering time.
    for (int i = 0; i < 300; ++i)
        request.swells.push_back (swell (0, 1.5));
    return request;
}

TEST (KesSwellJob, RendersFilesAndBuffersOnItsThread)
{
    kestro::test::TempFolder temp;
    const auto file = temp.file ("drums.wav");
    const auto onDisk = clickBuffer (2, 44100.0, 8.0);
    std::vector<kestro::test::Signal> channels;
    for (int c = 0; c < 2; ++c)
        channels.emplace_back (onDisk->getReadPointer (c), onDisk->getReadPointer (c) + onDisk->getNumSamples());
    ASSERT_TRUE (kestro::test::writeAudioFile (file, channels, { kestro::test::AudioFileKind::wav, 44100.0, 32 }));

    KesSwellJob::Request request;
    // This rate is meant for source 1, whose entry in bufferSampleRates is 0.0. The file brings
    // its own 44100 Hz and source 2 has 32000 Hz listed.
    request.fallbackSampleRate = 22050.0;
    request.secondsPerBar = kSecondsPerBar;
    // Sources: 0 the file, 1 a buffer without a rate, 2 a buffer at 32000 Hz, 3 nothing.
    request.paths = { file.getFullPathName(), {}, {}, {} };
    request.buffers = { nullptr, clickBuffer (1, 22050.0, 8.0), clickBuffer (2, 32000.0, 8.0), nullptr };
    request.bufferSampleRates = { 0.0, 0.0, 32000.0 };
    request.swells = {
        swell (5, 2.0, 9.0), // from the file
        swell (6, 2.0, 17.0), // skipped: sourceOfSwell is -1
        swell (7, 3.0, 25.0), // from the rateless buffer
        swell (8, 40.0, 33.0), // dropped: starts beyond its source
        swell (9, 1.0, 41.0), // skipped: source 3 holds nothing
        swell (2, 1.5, 49.0), // past sourceOfSwell: its track is its source
        swell (11, 1.0, 57.0), // skipped: no source 11
    };
    // Swell 3 does map to a source, number 2, but that lasts 8 s while bar 40 begins at 78 s, so
    // it yields no clip.
    request.sourceOfSwell = { 0, -1, 1, 2, 3 };

    Delivery delivery;
    KesSwellJob job;
    const auto generation = job.start (std::move (request), delivery.callback());
    ASSERT_TRUE (delivery.wait());
    job.cancel();

    EXPECT_NE (delivery.thread, std::this_thread::get_id());
    ASSERT_EQ (delivery.generations, std::vector<std::uint64_t>{ generation });
    ASSERT_EQ (delivery.clips.size(), 3u);
    struct Expected
    {
        std::size_t track, swell;
        double rate, endAt;
        int channels;
    };
    // The swell number is the index in the request's list, so what was left out shows as gaps: 0,
    // 2, 5. Each clip lasts one bar of 2 s at the rate of its own source, giving 88200, 44100 and
    // 64000 samples.
    const Expected expected[] = { { 5, 0, 44100.0, 9.0, 2 }, { 7, 2, 22050.0, 25.0, 1 }, { 2, 5, 32000.0, 49.0, 2 } };
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        const auto& clip = delivery.clips[i];
        EXPECT_EQ (clip.track, expected[i].track);
        EXPECT_EQ (clip.swell, expected[i].swell);
        EXPECT_TRUE (clip.result.ok);
        EXPECT_EQ (clip.result.sampleRate, expected[i].rate);
        EXPECT_EQ (clip.result.endAt, expected[i].endAt);
        EXPECT_EQ (clip.result.audio.getNumChannels(), expected[i].channels);
        EXPECT_EQ (clip.result.audio.getNumSamples(), static_cast<int> (expected[i].rate * kSecondsPerBar));
    }
}

// The callback must come even when there is nothing to render, or a caller waiting for the run's
// end would wait for good.
TEST (KesSwellJob, RequestWithoutSwellsDeliversAnEmptyList)
{
    Delivery delivery;
    KesSwellJob job;
    const auto generation = job.start ({}, delivery.callback());
    ASSERT_TRUE (delivery.wait());
    EXPECT_EQ (delivery.generations, std::vector<std::uint64_t>{ generation });
    EXPECT_TRUE (delivery.clips.empty());
}

TEST (KesSwellJob, CancelledRunDeliversNothing)
{
    auto source = clickBuffer (2, 44100.0, 8.0);
    const std::weak_ptr<const juce::AudioBuffer<float>> sentinel = source;
    Delivery delivery;
    {
        KesSwellJob job;
        job.start (longRequest (source), delivery.callback());
        // From here only the job's side holds the buffer. That is why the check right after cancel
        // needs no polling: an expired pointer means the worker has already let go.
        source.reset();
        job.cancel();
        EXPECT_TRUE (sentinel.expired()); // cancel joined the worker
        EXPECT_TRUE (delivery.generations.empty());

        // Destroying a job mid-run joins as cancel does.
        auto again = clickBuffer (2, 44100.0, 8.0);
        const std::weak_ptr<const juce::AudioBuffer<float>> second = again;
        job.start (longRequest (again), delivery.callback());
        again.reset();
        // The second run still holds its buffer just before the scope ends and destroys the job.
        EXPECT_FALSE (second.expired());
    }
    EXPECT_TRUE (delivery.generations.empty());
}

TEST (KesSwellJob, SecondStartDeliversOnlyTheSecondRun)
{
    Delivery delivery;
    KesSwellJob job;
    const auto first = job.start (longRequest (clickBuffer (2, 44100.0, 8.0)), delivery.callback());

    KesSwellJob::Request quick;
    quick.secondsPerBar = kSecondsPerBar;
    // One channel against the first run's two, so the channel count checked at the end tells which
    // run made the clip.
    quick.buffers = { clickBuffer (1, 22050.0, 8.0) };
    quick.swells = { swell (0, 2.0) };
    const auto second = job.start (std::move (quick), delivery.callback());
    ASSERT_TRUE (delivery.wait());
    job.cancel();

    // Each start cancels (one step) and then takes a new generation (another).
    EXPECT_EQ (first, 2u);
    EXPECT_EQ (second, 4u);
    EXPECT_EQ (delivery.generations, std::vector<std::uint64_t>{ second });
    ASSERT_EQ (delivery.clips.size(), 1u);
    EXPECT_EQ (delivery.clips[0].result.audio.getNumChannels(), 1);
}

TEST (KesSwellJob, OwnerTokenGatesDelivery)
{
    struct Case
    {
        const char* what;
        bool checkOwner;
        bool ownerAlive;
        bool delivered;
    };
    for (const Case& c : { Case{ "alive owner", true, true, true }, Case{ "owner gone", true, false, false },
                           Case{ "owner not checked", false, false, true } })
    {
        SCOPED_TRACE (c.what);
        auto token = std::make_shared<int> (0);
        auto sentinel = clickBuffer (1, 22050.0, 1.0);
        const std::weak_ptr<const juce::AudioBuffer<float>> watch = sentinel;

        KesSwellJob::Request request;
        // The request has to refer to the token weakly. If it shared ownership, the reset below
        // would not end the owner's life and the case of the owner gone would deliver.
        request.owner = token;
        request.checkOwner = c.checkOwner;
        request.buffers = { std::move (sentinel) }; // no swell uses it: it only shows when the worker is done
        if (! c.ownerAlive)
            token.reset();

        std::atomic<int> calls{ 0 };
        KesSwellJob job;
        job.start (std::move (request), [&calls] (std::uint64_t, std::vector<KesSwellRender::FinishedClip>)
                   { ++calls; });
        // Lets the run end by itself. A cancel before this point could suppress the call, and then
        // the case of the owner gone would pass for the wrong reason.
        ASSERT_TRUE (workerFinished (watch));
        job.cancel(); // the run is over; this only joins, and orders its call before the check
        EXPECT_EQ (calls.load(), c.delivered ? 1 : 0);
    }
}
} // namespace

TEST (KesSwellJob, RenderAllGivesOnTheCallingThreadWhatARunDelivers)
{
    // Each call makes its own buffers, so the two renders agree because their input is equal and
    // not because they share anything. There is no sourceOfSwell, so the track number of each
    // swell picks its source.
    const auto makeRequest = []
    {
        KesSwellJob::Request request;
        request.secondsPerBar = kSecondsPerBar;
        request.buffers = { clickBuffer (1, 22050.0, 8.0), nullptr, clickBuffer (2, 32000.0, 8.0) };
        request.bufferSampleRates = { 0.0, 0.0, 32000.0 };
        request.swells = { swell (0, 2.0, 9.0), swell (1, 2.0, 17.0), swell (2, 40.0, 25.0), swell (2, 1.5, 33.0) };
        return request;
    };
    Delivery delivery;
    KesSwellJob job;
    job.start (makeRequest(), delivery.callback());
    ASSERT_TRUE (delivery.wait());
    job.cancel();

    const auto direct = KesSwellJob::renderAll (makeRequest(), nullptr);
    ASSERT_TRUE (direct.has_value());
    ASSERT_EQ (direct->size(), delivery.clips.size());
    ASSERT_EQ (direct->size(), 2u) << "one swell has no source, one starts beyond it";
    // Both lists keep the request's order: swell 0 from the first buffer, then swell 3 from the
    // last.
    for (std::size_t i = 0; i < direct->size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& a = (*direct)[i];
        const auto& b = delivery.clips[i];
        EXPECT_EQ (a.track, b.track);
        EXPECT_EQ (a.swell, b.swell);
        EXPECT_EQ (a.result.endAt, b.result.endAt);
        ASSERT_EQ (a.result.audio.getNumChannels(), b.result.audio.getNumChannels());
        ASSERT_EQ (a.result.audio.getNumSamples(), b.result.audio.getNumSamples());
        for (int c = 0; c < a.result.audio.getNumChannels(); ++c)
            EXPECT_TRUE (std::equal (a.result.audio.getReadPointer (c), a.result.audio.getReadPointer (c) + a.result.audio.getNumSamples(),
                                     b.result.audio.getReadPointer (c)));
    }

    // The empty optional marks a stopped render. It differs from a list without clips, which is
    // what a finished run with nothing to render gives.
    const auto cancel = std::make_shared<std::atomic<bool>> (true);
    EXPECT_FALSE (KesSwellJob::renderAll (makeRequest(), cancel).has_value()) << "a set flag renders nothing";
}
