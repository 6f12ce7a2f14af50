// Report mode's check of the display waves against the rendered audio: every column a row's wave
// shows as sounding must hold sound in that track's render.
#include "window/KestrovaWindow.h"

#include "pipeline/KesAudioRender.h"
#include "pipeline/KesSwellJob.h"
#include "pipeline/KesWorkPool.h"
#include "ui/foundation/KesCoreBridge.h"

#include <cmath>
#include <future>
#include <memory>
#include <semaphore>
#include <vector>

namespace
{
constexpr std::ptrdiff_t kRendersAtOnce = 8; // renders held at once over all the versions' checks

// One of the renders that may be held at once, taken for as long as the object lives.
class RenderSlot
{
public:
    RenderSlot() { slots().acquire(); }
    ~RenderSlot() { slots().release(); }
    RenderSlot (const RenderSlot&) = delete;
    RenderSlot& operator= (const RenderSlot&) = delete;

private:
    static std::counting_semaphore<kRendersAtOnce>& slots()
    {
        static std::counting_semaphore<kRendersAtOnce> free (kRendersAtOnce);
        return free;
    }
};

// The song as measured: every used track plays all its bars at unity gain.
kestro::proposal::Result identityProposal (const std::vector<kestro::Track>& rows, int bars)
{
    kestro::proposal::Result proposal;
    proposal.built = true;
    proposal.endBar = bars;
    const auto used = kestro::usedTracks (rows).size();
    for (std::size_t t = 0; t < used; ++t)
    {
        kestro::proposal::Lane lane;
        lane.gains.assign (static_cast<std::size_t> (std::max (0, bars)), 1.0f);
        for (int bar = 1; bar <= bars; ++bar)
            lane.sourceBars.push_back (bar);
        proposal.lanes.push_back (std::move (lane));
        kestro::proposal::Clip clip;
        clip.track = t;
        clip.bar = 1;
        clip.lastBar = bars;
        clip.sourceBar = 1;
        clip.gain = 1.0f;
        proposal.clips.push_back (clip);
    }
    return proposal;
}

// True when any channel holds a sample other than 0 in [from, to), cut at the buffer's end.
bool soundsIn (const juce::AudioBuffer<float>& buffer, juce::int64 from, juce::int64 to)
{
    from = std::max<juce::int64> (0, from);
    to = std::min<juce::int64> (to, buffer.getNumSamples());
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (auto i = from; i < to; ++i)
            if (buffer.getSample (channel, static_cast<int> (i)) != 0.0f)
                return true;
    return false;
}
} // namespace

// The renders and their checks run on the work pool while the report goes on with the next
// version; a few renders at once, so that only their buffers are held together.
void KestrovaWindow::appendBreakdownWaveReport (juce::DynamicObject& object, int index)
{
    const auto* shown = shownProposal();
    // The value comes when the check is done; the key keeps its place among the version's keys.
    object.setProperty ("wave_vs_audio", juce::String());
    if (shown != nullptr || index == 0)
    {
        struct Check
        {
            const std::vector<kestro::Track>* rows = nullptr;
            kestro::proposal::Result proposal;
            kestro::gestures::Gestures gestures;
            KesSwellJob::Request swells;
        };
        auto check = std::make_shared<Check>();
        check->rows = &arrangeRows();
        check->proposal = shown != nullptr ? *shown : identityProposal (*check->rows, analysis.measurement.bars);
        check->gestures = index >= 1 ? gesturesFor (check->proposal) : kestro::gestures::Gestures{};
        // The swells are rendered here as the swell job renders them, not taken from the window's prepared ones.
        check->swells = swellRequestFor (check->gestures.swells);
        const double barSeconds = analysis.measurement.barSeconds;
        const double offset = analysis.offset;
        // The song's tracks (the rows among them), sources and analysis stay as they are until the checks are finished.
        const auto* tracks = &decoded.tracks;
        const auto* sources = &decoded.sources;
        const auto* measured = &analysis;

        auto misses = std::async (std::launch::async, [check, barSeconds, offset, tracks, sources, measured]
                                  {
            const auto finished = KesSwellJob::renderAll (check->swells, nullptr).value_or (std::vector<KesSwellRender::FinishedClip>());
            const auto waves = KesCoreBridge::proposalWaves (*check->rows, check->proposal, check->gestures, finished, kWaveColumnsPerBar, barSeconds, offset);
            const KesAudioRender::Input input{ tracks, sources, measured, &check->proposal, &check->gestures, &finished };
            std::vector<juce::StringArray> rowMisses (waves.size());
            const auto checkRow = [&] (std::size_t r)
            {
                const auto& wave = waves[r];
                const auto g = wave.columnsPerBar;
                if (g <= 0)
                    return;
                RenderSlot slot;
                juce::AudioBuffer<float> buffer;
                double rate = 0.0;
                const bool rendered = KesAudioRender::renderTrack (input, static_cast<int> (r), buffer, rate);
                for (std::size_t c = 0; c < wave.cells.size(); ++c)
                {
                    if (! (wave.cells[c] > 0.0f))
                        continue;
                    const auto m = static_cast<double> (c / static_cast<std::size_t> (g));
                    const auto h = static_cast<double> (c % static_cast<std::size_t> (g));
                    const auto from = static_cast<juce::int64> (std::round ((h / g + m) * barSeconds * rate));
                    const auto to = static_cast<juce::int64> (std::round (((h + 1.0) / g + m) * barSeconds * rate));
                    if (! rendered || to <= from || ! soundsIn (buffer, from, to))
                        rowMisses[r].add (juce::String (static_cast<int> (r)) + ":" + juce::String (static_cast<juce::int64> (c)));
                }
            };
            KesWorkPool::forMachine().run (waves.size(), checkRow);
            juce::StringArray all;
            for (const auto& row : rowMisses)
                all.addArray (row);
            return all.joinIntoString (";"); });

        juce::DynamicObject::Ptr target (&object);
        auto result = misses.share();
        reportRun.waveChecksToFinish.push_back ([target, result]
                                                { target->setProperty ("wave_vs_audio", result.get()); });
    }
    object.setProperty ("wave_measure_order", index == 0 ? juce::String ("Original")
                                                         : (index == 1 ? juce::String (juce::CharPointer_UTF8 ("Original\xe2\x86\x92"
                                                                                                               "Fassung 1"))
                                                                       : juce::String (juce::CharPointer_UTF8 ("Original\xe2\x86\x92"
                                                                                                               "Fassung "))
                                                                             + juce::String (index)));
    juce::StringArray announcements;
    if (shown != nullptr)
        for (const int bar : shown->announcementTargetBars)
            announcements.add (juce::String (bar));
    object.setProperty ("announcement_target_bars", announcements.joinIntoString (","));
}

void KestrovaWindow::finishWaveChecks()
{
    for (const auto& finish : reportRun.waveChecksToFinish)
        finish();
    reportRun.waveChecksToFinish.clear();
}
