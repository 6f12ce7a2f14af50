/*
 * Spreads the indices of a loop over waiting helper threads and the calling thread. The caller
 * queues a Job that lives on its own stack, wakes helpers, then claims indices from the same
 * atomic counter as they do. Before returning it takes the job off the queue and waits until no
 * helper holds it, so that stack memory stays valid. One lock guards the queue, the holder counts
 * and the stop flag; bodies run outside it.
 */
#include "pipeline/KesWorkPool.h"

#include <algorithm>
#include <atomic>
#include <exception>

struct KesWorkPool::Job
{
    const kestro::IndexBody* body = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{ 0 };
    std::atomic<std::size_t> done{ 0 };
    int users = 0; // helpers holding the job, under the pool's lock
    std::mutex errorLock;
    std::exception_ptr error;
};

KesWorkPool::KesWorkPool (int helperCount)
{
    asForEach = [this] (std::size_t count, const kestro::IndexBody& body)
    { run (count, body); };
    try
    {
        for (int h = 0; h < helperCount; ++h)
            helpers.emplace_back ([this]
                                  { helperLoop(); });
    }
    catch (const std::exception&)
    {
        // Work on with the helpers already running.
    }
}

KesWorkPool::~KesWorkPool()
{
    {
        const std::scoped_lock guard (lock);
        // Set under the lock, so a helper between testing its condition and falling asleep cannot
        // miss the wake-up.
        stopping = true;
    }
    wake.notify_all();
    for (auto& h : helpers)
        h.join();
}

KesWorkPool& KesWorkPool::forMachine()
{
    // hardware_concurrency may report 0, which gives no helpers; 8 processors give 7.
    static KesWorkPool pool (std::max (1, static_cast<int> (std::thread::hardware_concurrency())) - 1);
    return pool;
}

void KesWorkPool::work (Job& job)
{
    for (;;)
    {
        // Hands out each index once: with count 3 the claims yield 0, 1 and 2, and later ones get
        // 3 or more and leave.
        const std::size_t i = job.next.fetch_add (1);
        if (i >= job.count)
            return;
        try
        {
            (*job.body) (i);
        }
        catch (...)
        {
            const std::scoped_lock guard (job.errorLock);
            if (! job.error)
                job.error = std::current_exception();
        }
        job.done.fetch_add (1);
    }
}

void KesWorkPool::helperLoop()
{
    std::unique_lock<std::mutex> guard (lock);
    for (;;)
    {
        wake.wait (guard, [this]
                   { return stopping || ! jobs.empty(); });
        if (stopping)
            return;
        Job* job = jobs.front();
        if (job->next.load() >= job->count)
        {
            jobs.pop_front(); // every piece is taken; its asker waits for those under way
            continue;
        }
        // Counted before the lock is released, or run could see zero users and end the Job's life
        // while this helper still works on it. The job stays queued so that other helpers can
        // join.
        ++job->users;
        guard.unlock();
        work (*job);
        guard.lock();
        --job->users;
        settled.notify_all();
    }
}

void KesWorkPool::run (std::size_t count, const kestro::IndexBody& body)
{
    if (count == 0)
        return;
    if (helpers.empty() || count == 1)
    {
        for (std::size_t i = 0; i < count; ++i)
            body (i);
        return;
    }

    Job job;
    job.body = &body;
    job.count = count;
    {
        const std::scoped_lock guard (lock);
        jobs.push_back (&job);
    }
    const auto wanted = std::min (count - 1, helpers.size());
    for (std::size_t h = 0; h < wanted; ++h)
        wake.notify_one();

    work (job);

    // No helper may take the job up any more; wait for those that hold it.
    std::unique_lock<std::mutex> guard (lock);
    // A helper may have popped the job already, so it need not be found.
    if (const auto at = std::find (jobs.begin(), jobs.end(), &job); at != jobs.end())
        jobs.erase (at);
    settled.wait (guard, [&job]
                  { return job.users == 0; });
    guard.unlock();
    if (job.error)
        std::rethrow_exception (job.error);
}
