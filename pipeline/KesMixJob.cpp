/*
 * Runs buildMix on one worker thread and hands the result over only if nothing has superseded it.
 * Cancelling raises a flag that buildMix polls and advances the generation; start joins the old
 * worker before lowering the flag, so an old build never sees it lowered.
 */
#include "pipeline/KesMixJob.h"

#include <utility>

KesMixJob::KesMixJob() : control (std::make_shared<Control>())
{
}

KesMixJob::~KesMixJob()
{
    cancelAndWait();
}

std::uint64_t KesMixJob::start (MixInput input, Callback callback)
{
    cancel();
    if (worker.joinable())
        worker.join();

    control->cancelled.store (false);
    // From generation 5, cancel made 6 and this makes 7, which is returned.
    const auto generation = control->generation.fetch_add (1) + 1;
    control->building.store (true);
    try
    {
        // The lambda owns the input, the callback and a Control reference; all go when the thread ends.
        worker = std::thread ([shared = control, generation, input = std::move (input), callback = std::move (callback)]
                              { run (*shared, generation, input, callback); });
    }
    catch (...)
    {
        // No worker will ever clear it.
        control->building.store (false);
        throw;
    }
    return generation;
}

bool KesMixJob::isCurrent (std::uint64_t generation) const
{
    return ! control->cancelled.load() && control->generation.load() == generation;
}

bool KesMixJob::isBuilding() const
{
    return control->building.load();
}

std::uint64_t KesMixJob::claim()
{
    control->cancelled.store (true);
    return control->generation.fetch_add (1) + 1;
}

void KesMixJob::cancel()
{
    control->cancelled.store (true);
    control->generation.fetch_add (1);
}

void KesMixJob::cancelAndWait()
{
    cancel();
    if (worker.joinable())
        worker.join();
}

void KesMixJob::run (Control& control, std::uint64_t generation, const MixInput& input, const Callback& callback)
{
    auto built = buildMix (input, &control.cancelled);
    // Cleared before the callback, so isBuilding is already false while the result is delivered.
    control.building.store (false);
    // These tests catch a cancel that came after buildMix last looked at the flag.
    if (built && ! control.cancelled.load() && control.generation.load() == generation && callback)
        callback (generation, std::move (*built));
}
