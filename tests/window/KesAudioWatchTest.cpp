// The audio watch over a timeline of looks: a device whose callbacks stand still long enough is lost
// once, a closed device is never lost, and the first callback after a loss brings it back.
#include "window/KesAudioWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One call of the watch and the answer it must give. A timeline is read in order, since each
// answer depends on the looks before it.
struct Look
{
    // Time on the timeline's own clock, not the gap since the previous look.
    double ms;
    // A running total: the same number as in the look before means that no callback came between
    // them.
    std::uint64_t callbacks;
    bool open;
    KesAudioChange expected;
};

struct Timeline
{
    const char* name;
    std::vector<Look> looks;
};
} // namespace

TEST (KesAudioWatch, TellsALossOnceAndTheReturnOnce)
{
    constexpr auto none = KesAudioChange::none;
    constexpr auto lost = KesAudioChange::lost;
    constexpr auto back = KesAudioChange::back;
    // The limit is 2000 ms and counts as reached when met exactly: 5 callbacks at 0 and still 5 at
    // 1999 is none, at 2000 lost. A return restarts the clock, so callbacks last seen moving at
    // 3000 are lost at 5000.
    const Timeline timelines[] = {
        { "a device that calls back is never lost", { { 0, 1, true, none }, { 1500, 40, true, none }, { 3000, 80, true, none }, { 6000, 160, true, none } } },
        { "still for just under the limit", { { 0, 5, true, none }, { 1999, 5, true, none }, { 2100, 6, true, none } } },
        { "still for the limit is lost, once", { { 0, 5, true, none }, { 2000, 5, true, lost }, { 2100, 5, false, none }, { 9000, 5, false, none } } },
        { "back with the first callback", { { 0, 5, true, none }, { 2500, 5, true, lost }, { 4000, 5, true, none }, { 4100, 6, true, back }, { 4200, 7, true, none } } },
        { "a closed device is never lost", { { 0, 0, false, none }, { 5000, 0, false, none }, { 9000, 0, false, none } } },
        { "the clock starts when a device opens", { { 0, 0, false, none }, { 5000, 0, true, none }, { 6900, 0, true, none }, { 7000, 0, true, lost } } },
        { "lost again after coming back", { { 0, 1, true, none }, { 2000, 1, true, lost }, { 3000, 2, true, back }, { 4999, 2, true, none }, { 5000, 2, true, lost } } },
    };
    for (const auto& t : timelines)
    {
        SCOPED_TRACE (t.name);
        // A fresh watch for each timeline, because times and totals start over.
        KesAudioWatch watch;
        for (const auto& look : t.looks)
        {
            SCOPED_TRACE (look.ms);
            EXPECT_EQ (watch.update (look.callbacks, look.ms, look.open), look.expected);
        }
    }
}
