// Records the progress calls of an analysis job or a cached load; they may come from several
// threads at once.
#pragma once

#include "pipeline/KesAnalysisJob.h"

#include <mutex>
#include <vector>

namespace kestro::test
{
struct Call
{
    KesAnalysisJob::Stage stage;
    int a;
    int b;
    bool operator== (const Call&) const = default;
};

struct Calls
{
    KesAnalysisJob::Progress callback()
    {
        return [this] (KesAnalysisJob::Stage stage, int a, int b)
        {
            const std::scoped_lock lock (mutex);
            all.push_back ({ stage, a, b });
        };
    }

    std::mutex mutex;
    std::vector<Call> all;
};
} // namespace kestro::test
