// A way for the analysis core to run independent pieces of work side by side without knowing
// about threads: the caller hands in a ForEach that runs body (i) for every index, possibly on
// several threads at once, and returns when every one is done. An empty ForEach runs them in
// order on the calling thread. Each body writes only its own results, so any order gives the same.
#pragma once

#include <cstddef>
#include <functional>

namespace kestro
{
using IndexBody = std::function<void (std::size_t)>;

/** Runs body (0) to body (count - 1), in any order and possibly at once, returning when all are done; the first exception a body throws reaches the caller. */
using ForEach = std::function<void (std::size_t count, const IndexBody& body)>;

/** body (0) to body (count - 1) through forEach, or one after the other here when forEach is empty. */
inline void forEachIndex (const ForEach& forEach, std::size_t count, const IndexBody& body)
{
    if (count == 0)
        return;
    if (! forEach || count == 1)
    {
        for (std::size_t i = 0; i < count; ++i)
            body (i);
        return;
    }
    forEach (count, body);
}
} // namespace kestro
