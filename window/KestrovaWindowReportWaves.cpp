// Report mode's check of the display waves against the rendered audio: every column a row's wave
// shows as sounding must hold sound in that track's render.
#include "window/KestrovaWindow.h"

#include "pipeline/KesAudioRender.h"
#include "pipeline/KesSwellJob.h"
#include "ui/foundation/KesCoreBridge.h"

#include <cmath>

namespace
{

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

void KestrovaWindow::appendBreakdownWaveReport (juce::DynamicObject& object, int index)
{
    const auto* shown = shownProposal();
    juce::StringArray misses;
    if (shown != nullptr || index == 0)
    {
        const auto& rows = arrangeRows();
        const auto proposal = shown != nullptr ? *shown : identityProposal (rows, analysis.measurement.bars);
        const auto gestures = index >= 1 ? gesturesFor (proposal) : kestro::gestures::Gestures{};
        const double barSeconds = analysis.measurement.barSeconds;

        // The swells are rendered here as the swell job renders them, not taken from the window's prepared ones.
        const auto finished = KesSwellJob::renderAll (swellRequestFor (gestures.swells), nullptr).value_or (std::vector<KesSwellRender::FinishedClip>());

        const auto waves = KesCoreBridge::proposalWaves (rows, proposal, gestures, finished, kWaveColumnsPerBar, barSeconds, analysis.offset);
        const KesAudioRender::Input input{ &decoded.tracks, &decoded.sources, &analysis, &proposal, &gestures, &finished };
        for (std::size_t r = 0; r < waves.size(); ++r)
        {
            const auto& wave = waves[r];
            const auto g = wave.columnsPerBar;
            if (g <= 0)
                continue;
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
                    misses.add (juce::String (static_cast<int> (r)) + ":" + juce::String (static_cast<juce::int64> (c)));
            }
        }
    }
    object.setProperty ("wave_vs_audio", misses.joinIntoString (";"));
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
