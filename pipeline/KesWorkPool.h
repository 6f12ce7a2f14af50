// A fixed set of helper threads that run the independent pieces of one piece of work (the
// tracks of a measurement, the stretches of a resampled channel) beside the thread that asks.
// Any thread may ask, also from inside a piece: the asking thread works on its own pieces too
// and waits only for pieces already under way, so nested asks cannot deadlock.
#pragma once

#include "core/Parallel.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class KesWorkPool
{
public:
    /** A pool with helpers threads besides the asking one (0 runs everything on the asking thread). */
    explicit KesWorkPool (int helpers);
    ~KesWorkPool();

    KesWorkPool (const KesWorkPool&) = delete;
    KesWorkPool& operator= (const KesWorkPool&) = delete;

    /** The process's pool, with one thread per processor (the asking thread among them); started on first use. */
    [[nodiscard]] static KesWorkPool& forMachine();

    /** Runs body (0) to body (count - 1) on the helpers and the calling thread; returns when all are done and rethrows the first exception of a body. */
    void run (std::size_t count, const kestro::IndexBody& body);

    /** run as the core's ForEach; the pool must outlive every use. */
    [[nodiscard]] const kestro::ForEach& forEach() const { return asForEach; }

    /** Threads that may work at once: the helpers and the asking thread. */
    [[nodiscard]] int threads() const { return static_cast<int> (helpers.size()) + 1; }

private:
    struct Job;

    void helperLoop();
    static void work (Job& job);

    std::mutex lock;
    std::condition_variable wake; // helpers: a job is waiting, or the pool stops
    std::condition_variable settled; // askers: a helper let go of a job
    std::deque<Job*> jobs;
    bool stopping = false;
    std::vector<std::thread> helpers;
    kestro::ForEach asForEach;
};
