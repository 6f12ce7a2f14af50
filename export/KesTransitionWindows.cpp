/*
 * Finds the bars where two renders of a track differ and removes those bars from the track's
 * clips. Flags from barsThatDiffer go into runs, and its windows go into cutAround. Nothing is
 * stored between calls, so the caller must pass the same bar length throughout for the bar numbers
 * to agree.
 */
#include "export/KesTransitionWindows.h"

#include <algorithm>
#include <cmath>

std::int64_t KesTransitionWindows::barFrame (int bar, double secondsPerBar, double rate)
{
    // The whole product is rounded once, so rounding errors don't add up over bars: bar 3 at 2 s
    // and 48000 Hz gives 192000.
    return static_cast<std::int64_t> (std::round ((bar - 1) * secondsPerBar * rate));
}

std::vector<bool> KesTransitionWindows::barsThatDiffer (const juce::AudioBuffer<float>& a,
                                                        const juce::AudioBuffer<float>& b,
                                                        double secondsPerBar,
                                                        double rate)
{
    const std::int64_t n = std::max (a.getNumSamples(), b.getNumSamples());
    // The negated comparisons also turn away NaN, which a plain <= 0 test would let through.
    if (n < 1 || ! (secondsPerBar > 0.0) || ! (rate > 0.0))
        return {};

    const double framesPerBar = secondsPerBar * rate;
    // Rounding up gives a partial last bar its own flag: 200000 frames at 96000 per bar make 3
    // bars.
    const auto bars = static_cast<std::size_t> (std::ceil (static_cast<double> (n) / framesPerBar));
    std::vector<bool> flags (bars, false);
    const int channels = std::max (a.getNumChannels(), b.getNumChannels());
    if (channels < 1)
        return flags;

    const auto sampleOf = [] (const juce::AudioBuffer<float>& buffer, int channel, std::int64_t i) -> float
    {
        if (channel >= buffer.getNumChannels() || i >= buffer.getNumSamples())
            return 0.0f;
        return buffer.getReadPointer (channel)[i];
    };

    for (std::size_t k = 0; k < bars; ++k)
    {
        // Each bar's end is computed like the next bar's start, so with fractional bar lengths no
        // frame is skipped or compared twice.
        const auto from = std::min (n, static_cast<std::int64_t> (std::round (static_cast<double> (k) * framesPerBar)));
        const auto to = std::min (n, static_cast<std::int64_t> (std::round (static_cast<double> (k + 1) * framesPerBar)));
        bool differs = false;
        for (int c = 0; c < channels && ! differs; ++c)
            for (auto i = from; i < to && ! differs; ++i)
                differs = std::abs (static_cast<double> (sampleOf (a, c, i)) - static_cast<double> (sampleOf (b, c, i))) > 1.0e-5;
        flags[k] = differs;
    }
    return flags;
}

std::vector<KesTransitionWindows::Window> KesTransitionWindows::runs (const std::vector<bool>& flags)
{
    std::vector<Window> windows;
    for (std::size_t i = 0; i < flags.size(); ++i)
    {
        if (! flags[i])
            continue;
        std::size_t j = i;
        while (j + 1 < flags.size() && flags[j + 1])
            ++j;
        windows.push_back ({ static_cast<int> (i) + 1, static_cast<int> (j) + 1 });
        // The loop's own increment then steps past the run. Flags 0,1,1,0,1 give {2,3} and {5,5}.
        i = j;
    }
    return windows;
}

std::vector<KesExportLayout::Clip> KesTransitionWindows::cutAround (const std::vector<KesExportLayout::Clip>& clips,
                                                                    const std::vector<Window>& windows,
                                                                    double secondsPerBar)
{
    std::vector<KesExportLayout::Clip> kept;
    if (! (secondsPerBar > 0.0))
        return kept;

    // A half-open stretch in fractional 1-based bars.
    struct Span
    {
        double p;
        double q;
    };

    for (const auto& clip : clips)
    {
        // A printed track's tail bars are marked as differing, so their sound is in a transition file.
        if (clip.tail)
            continue;

        // Beat 6 becomes bar 2.5. The end comes from the source length in seconds, not from
        // lengthBeats.
        const double s = clip.startBeats / 4.0 + 1.0;
        std::vector<Span> parts { { s, s + clip.sourceLength / secondsPerBar } };
        for (const auto& window : windows)
        {
            // Window {3,4} covers 3.0 up to but not including 5.0, hence the added 1.
            const double cutFrom = window.first;
            const double cutTo = window.last + 1.0;
            std::vector<Span> next;
            for (const auto& part : parts)
            {
                if (part.q <= cutFrom || part.p >= cutTo)
                {
                    next.push_back (part);
                    continue;
                }
                // Both tests can hold, which splits the part: 1 to 8 around window {3,4} leaves 1
                // to 3 and 5 to 8.
                if (part.p < cutFrom)
                    next.push_back ({ part.p, cutFrom });
                if (part.q > cutTo)
                    next.push_back ({ cutTo, part.q });
            }
            // The next window cuts what this one left, so windows may overlap or come in any
            // order.
            parts = std::move (next);
        }

        for (const auto& part : parts)
        {
            if (! ((part.q - part.p) * secondsPerBar > 0.05))
                continue;
            auto piece = clip;
            // The small addition keeps a start of 4.9999999999 from being filed under bar 4.
            piece.bar = static_cast<int> (std::floor (part.p + 1.0e-9));
            piece.startBeats = (part.p - 1.0) * 4.0;
            // The source offset moves with the cut: at 2 s per bar, a piece starting 4 bars into
            // the clip reads 8 s later.
            piece.sourceStart = clip.sourceStart + (part.p - s) * secondsPerBar;
            piece.sourceLength = (part.q - part.p) * secondsPerBar;
            piece.lengthBeats = piece.sourceLength / secondsPerBar * 4.0;
            kept.push_back (piece);
        }
    }
    return kept;
}
