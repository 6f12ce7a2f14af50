/*
 * Rendering adds sounds into one cleared stereo buffer at the source file's own rate: clips first,
 * then tails, then gesture pieces and swells, with the sweeps applied last to the finished sum.
 * Without a proposal the source is copied once from its first bar instead. Positions come in as
 * 1-based bars, become seconds and are rounded to samples only inside the span copier, which also
 * polls the cancel flag and reports progress block by block. Writing is a separate step that takes
 * the finished buffer and its rate. Progress runs against 100 throughout: copying up to 80, the
 * finished render at 90, the file from 90 to 100.
 */
#include "pipeline/KesAudioRender.h"

#include "core/Fills.h"
#include "core/Rolls.h"
#include "pipeline/KesGestureRender.h"
#include "pipeline/KesTrackFileStore.h"
#include "pipeline/KesWavFinish.h"
#include "readers/KesAudioFormats.h"
#include "readers/KesAudioReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr int kBlockSamples = 4096; // reading, cancel polling and writing
constexpr int kStreamBufferBytes = 32768;
constexpr int kNameLength = 120;
constexpr int kBitsPerSample = 24;
constexpr double kRampSeconds = 0.02; // fade at clip edges
// Two 20 ms ramps need 0.04 s, so a copy longer than 0.05 s leaves at least 10 ms between them.
constexpr double kShortestCopySeconds = 0.05; // shorter copies are skipped, so the two ramps never overlap
constexpr double kRoomSeconds = 0.5; // after the last bar, for tails
constexpr double kCopyShare = 80.0; // progress while copying runs 0..80
// The step from 80 to 90 stands for the gesture work, which reports nothing itself; this value
// plus kWriteShare must stay at kProgressTotal.
constexpr int kRenderedProgress = 90;
constexpr int kWriteShare = 10;
constexpr int kProgressTotal = 100;
constexpr double kSwellEndTolerance = 1e-12; // bar positions
constexpr double kSwellRateTolerance = 1e-9; // Hz

// A null flag means the run cannot be cancelled.
bool isSet (const KesAudioRender::CancelFlag& cancel)
{
    return cancel != nullptr && cancel->load();
}

void report (const KesAudioRender::Progress& progress, int done, const juce::String& name)
{
    if (progress)
        progress (done, kProgressTotal, name);
}

// True when the tail starts on the bar after the clip and reads the source bar that would have
// come next. A clip on bars 5 to 8 reading from source bar 13 is continued by a tail at bar 9 with
// source bar 17, since 13 + (8 + 1 - 5) = 17.
bool continuesSeamlessly (const kestro::proposal::Tail& tail, const kestro::proposal::Clip& clip)
{
    return tail.track == clip.track && tail.bar == clip.lastBar + 1 && tail.sourceBar == clip.sourceBar + (clip.lastBar + 1 - clip.bar);
}

// Copies spans of one source file into the output buffer with a gain over time, counting progress
// over the render's steps. One per render; the working buffer is reused by every copy.
class SpanCopier
{
public:
    // Reader, output, cancel flag, progress and name are held by reference, so they must outlive
    // the copier. The output needs two channels and must be cleared beforehand, because copies add
    // to what is there.
    SpanCopier (juce::AudioFormatReader& r, double sourceSeconds, juce::AudioBuffer<float>& out, const KesAudioRender::CancelFlag& c,
                const KesAudioRender::Progress& p, const juce::String& n, int stepCount)
        : reader (r)
        , seconds (sourceSeconds)
        , rate (r.sampleRate)
        , output (out)
        , cancel (c)
        , progress (p)
        , name (n)
        , steps (stepCount)
    {
    }

    /** Adds source [sourceStart, sourceStart + requested) seconds at destinationStart, scaled by gain (t, length, cutShort); false when cancelled. */
    template <typename Gain>
    bool copy (double destinationStart, double sourceStart, double requested, const Gain& gain)
    {
        // A start outside the source leaves silence and still counts as success, since false is
        // kept for cancelling. The negated comparison also turns away a NaN.
        if (sourceStart < 0.0 || ! (sourceStart < seconds))
            return true;
        const double available = seconds - sourceStart;
        const double length = std::min (available, requested);
        if (! (length > kShortestCopySeconds))
            return true;
        // Tells the gain that the source ran out before the requested span did, so that it can
        // fade to silence instead of joining a neighbour.
        const bool cutShort = requested > available;

        const auto dst = static_cast<std::int64_t> (std::round (destinationStart * rate));
        const auto src = static_cast<std::int64_t> (std::round (sourceStart * rate));
        const auto n = static_cast<std::int64_t> (std::round (length * rate));
        // i counts samples from the nominal start of the span, and this range keeps both dst + i
        // and src + i inside their data. With dst = -100 the loop starts at i = 100, which lands
        // on output sample 0.
        const std::int64_t begin = std::max ({ std::int64_t{ 0 }, -dst, -src });
        // The reader's own length is a bound as well, because the seconds passed in come from
        // elsewhere and may round past the last sample.
        const std::int64_t end = std::min ({ static_cast<std::int64_t> (output.getNumSamples()) - dst, n, static_cast<std::int64_t> (reader.lengthInSamples) - src });
        if (begin >= end)
            return true;
        const auto total = static_cast<double> (std::max<std::int64_t> (end, 1));

        const bool mono = reader.numChannels == 1;
        float* left = output.getWritePointer (0);
        float* right = output.getWritePointer (1);
        for (std::int64_t i = begin; i < end;)
        {
            if (isSet (cancel))
                return false;
            // The last block is shorter, so the read stays within the working buffer and the range
            // found above.
            const auto count = static_cast<int> (std::min<std::int64_t> (kBlockSamples, end - i));
            if (! reader.read (&work, 0, count, src + i, true, true))
                return true;
            const float* in0 = work.getReadPointer (0);
            // A mono source feeds both sides from its one channel, at full gain.
            const float* in1 = work.getReadPointer (mono ? 0 : 1);
            for (int j = 0; j < count; ++j)
            {
                // Time runs from the nominal start even when the front was trimmed, so the ramps
                // keep their place in the bar grid.
                const double t = static_cast<double> (i + j) / rate;
                const double g = gain (t, length, cutShort);
                const auto at = static_cast<std::size_t> (dst + i + j);
                // Adding rather than assigning lets a tail sound over the clip that follows it.
                left[at] += static_cast<float> (static_cast<double> (in0[j]) * g);
                right[at] += static_cast<float> (static_cast<double> (in1[j]) * g);
            }
            i += count;
            if (progress)
            {
                // With 4 steps, one of them done and the current copy half through, this gives 1.5
                // * 80 / 4 = 30.
                const double share = (done + static_cast<double> (i) / total) * kCopyShare / steps;
                progress (std::clamp (static_cast<int> (share), 0, static_cast<int> (kCopyShare)), kProgressTotal, name);
            }
        }
        return true;
    }

    // The caller counts a step after each copy that returns true, including one that was skipped
    // as too short or out of range, so progress keeps moving.
    void stepDone() { ++done; }

private:
    juce::AudioFormatReader& reader;
    double seconds;
    double rate;
    juce::AudioBuffer<float>& output;
    const KesAudioRender::CancelFlag& cancel;
    const KesAudioRender::Progress& progress;
    const juce::String& name;
    int steps;
    int done = 0;
    juce::AudioBuffer<float> work{ 2, kBlockSamples };
};

// G with a 20 ms ramp in (unless the clip joins the previous one) and a 20 ms ramp out to the next
// clip's gain when it joins the next and was not cut short, else to silence.
double clipGain (const kestro::proposal::Clip& clip, double t, double length, bool cutShort)
{
    const double g = clip.gain;
    // A joined clip starts at its full gain because the ramp at the end of the previous clip has
    // already arrived there. Otherwise a gain of 0.8 is at 0.4 after 10 ms.
    if (t < kRampSeconds)
        return clip.joinsPrevious ? g : g * t / kRampSeconds;
    if (t <= length - kRampSeconds)
        return g;
    // The ramp is linear from this clip's gain to the end value: from 0.8 to a next gain of 0.4 it
    // passes 0.6 half way. A clip whose source ran out ends at 0 even when it joins the next.
    const double endValue = clip.joinsNext && ! cutShort ? static_cast<double> (clip.nextGain) : 0.0;
    return g + (endValue - g) * (t - (length - kRampSeconds)) / kRampSeconds;
}

// The song as measured, laid out as the arranged versions are: the source from its first bar on
// with bar 1 at time zero, at unity gain, to the end of the file. A negative first-bar offset puts
// the file's start after time zero. A cut into the audio at the first bar ramps in as a clip does.
bool renderAsMeasured (juce::AudioFormatReader& reader, double sourceSeconds, double offset, juce::AudioBuffer<float>& output, double& outputRate,
                       const KesAudioRender::CancelFlag& cancel, const KesAudioRender::Progress& progress, const juce::String& name)
{
    const double rate = reader.sampleRate;
    // At most one of the two is above zero. For a 10 s file, an offset of 1.5 reads from 1.5 s and
    // gives 8.5 s of output; an offset of -0.4 reads from the start, placed at 0.4 s, and gives
    // 10.4 s.
    const double from = std::max (0.0, offset);
    const double at = std::max (0.0, -offset);
    const double seconds = sourceSeconds - from;
    const double length = std::ceil ((at + seconds) * rate);
    // The buffer counts samples in an int, so the length is checked as a double before the cast;
    // NaN fails these comparisons too.
    if (! (seconds > 0.0) || ! (length > 0.0 && length <= static_cast<double> (std::numeric_limits<int>::max())))
        return false;
    output.setSize (2, static_cast<int> (length));
    output.clear();
    outputRate = rate;
    report (progress, 0, name);

    SpanCopier copier (reader, sourceSeconds, output, cancel, progress, name, 1);
    // Only a start inside the audio gets the ramp; a file played from its own beginning keeps its
    // first samples unchanged.
    const bool cutIn = from > 0.0;
    if (! copier.copy (at, from, seconds, [cutIn] (double t, double, bool)
                       { return cutIn && t < kRampSeconds ? t / kRampSeconds : 1.0; }))
        return false;
    report (progress, kRenderedProgress, name);
    return true;
}
} // namespace

juce::String KesAudioRender::cleanName (const juce::String& name)
{
    return KesTrackFileStore::safeBaseName (name, kNameLength);
}

juce::String KesAudioRender::trackName (const Input& input, int track)
{
    // track counts used tracks only, not entries of the track list. If the used indices are 0, 2
    // and 3, track 1 names entry 2.
    if (input.tracks == nullptr || track < 0)
        return "Track";
    const auto used = kestro::usedTrackIndices (*input.tracks);
    if (static_cast<std::size_t> (track) >= used.size())
        return "Track";
    return juce::String::fromUTF8 ((*input.tracks)[used[static_cast<std::size_t> (track)]].name.c_str());
}

bool KesAudioRender::isRenderable (const Input& input)
{
    // The bar length matters only with a proposal, as the measured song is laid out by its offset
    // alone.
    return input.tracks != nullptr && input.sources != nullptr && input.analysis != nullptr
           && (input.proposal == nullptr || (input.analysis->measurement.barSeconds > 0.0 && input.proposal->built));
}

bool KesAudioRender::renderTrack (const Input& input, int track, juce::AudioBuffer<float>& output, double& outputRate)
{
    return renderTrackWithCancel (input, track, output, outputRate, nullptr, {});
}

bool KesAudioRender::renderTrackWithCancel (const Input& input, int track, juce::AudioBuffer<float>& output, double& outputRate,
                                            const CancelFlag& cancel, const Progress& progress)
{
    // Cleared before the checks, so a rejected input leaves an empty buffer and a rate of 0 rather
    // than the results of an earlier call.
    output.setSize (0, 0);
    outputRate = 0.0;
    if (track < 0 || ! isRenderable (input))
        return false;
    const double secondsPerBar = input.analysis->measurement.barSeconds;
    const double offset = input.analysis->measurement.offsetSeconds;

    const auto used = kestro::usedTrackIndices (*input.tracks);
    const auto k = static_cast<std::size_t> (track);
    // k is the position among the used tracks, which clips, tails and gestures refer to; used[k]
    // is the index into the track and source lists. Mixing the two up would play another track's
    // file.
    if (k >= used.size() || used[k] >= input.sources->size())
        return false;
    const auto& source = (*input.sources)[used[k]];
    if (source.path.isEmpty() || ! (source.seconds > 0.0))
        return false;

    juce::AudioFormatManager formats;
    KesAudioFormats::registerAll (formats);
    const auto reader = KesAudioReader::open (formats, juce::File (source.path));
    if (reader == nullptr || ! (reader->sampleRate > 0.0) || reader->numChannels < 1)
        return false;
    const double rate = reader->sampleRate;
    // Must come before the proposal is dereferenced below.
    if (input.proposal == nullptr)
        return renderAsMeasured (*reader, source.seconds, offset, output, outputRate, cancel, progress, trackName (input, track));
    const auto& proposal = *input.proposal;

    // Bars are 1-based, so the last one ends at endBar * secondsPerBar. With 2 s bars, endBar 16
    // and 44100 Hz this is 32.5 s, or 1433250 samples.
    const double length = std::ceil ((static_cast<double> (proposal.endBar) * secondsPerBar + kRoomSeconds) * rate);
    if (! (length > 0.0 && length <= static_cast<double> (std::numeric_limits<int>::max())))
        return false;
    output.setSize (2, static_cast<int> (length));
    output.clear();
    outputRate = rate;

    const auto ofTrack = [k] (const auto& item)
    { return item.track == k; };
    // The extra 1 keeps the divisor above zero when the track has no clips or tails. With 3 clips
    // and 1 tail, copying ends at 4 * 80 / 5 = 64.
    const int steps = 1 + static_cast<int> (std::count_if (proposal.clips.begin(), proposal.clips.end(), ofTrack))
                      + static_cast<int> (std::count_if (proposal.tails.begin(), proposal.tails.end(), ofTrack));
    const auto name = trackName (input, track);
    report (progress, 0, name);

    // A covered tail is left to the gesture pieces: copying it here too would sound it twice.
    // Without gestures no tail is covered.
    const auto covered = [&input] (const kestro::proposal::Tail& tail)
    { return input.gestures != nullptr && kestro::gestures::pieceCoversTail (*input.gestures, tail); };

    SpanCopier copier (*reader, source.seconds, output, cancel, progress, name, steps);
    for (const auto& clip : proposal.clips)
    {
        if (isSet (cancel))
            return false;
        if (clip.track != k)
            continue;
        auto c = clip;
        // A tail that plays on from where the clip stops takes over its fade; the clip must not dip there.
        const bool seamless = std::any_of (proposal.tails.begin(), proposal.tails.end(),
                                           [&] (const kestro::proposal::Tail& tail)
                                           { return continuesSeamlessly (tail, clip) && ! covered (tail); });
        if (seamless)
        {
            // With the next gain equal to its own, the closing ramp of clipGain is flat. This is
            // done on a copy because the proposal is shared and const. A clip cut short by the end
            // of the source still fades out.
            c.joinsNext = true;
            c.nextGain = c.gain;
        }
        // Output bars count from time zero, source bars from the measured offset. lastBar is
        // inclusive, so bars 5 to 8 with 2 s bars start at 8 s and last 8 s.
        if (! copier.copy ((c.bar - 1) * secondsPerBar, (c.sourceBar - 1) * secondsPerBar + offset, (c.lastBar - c.bar + 1) * secondsPerBar,
                           [&c] (double t, double copyLength, bool cutShort)
                           { return clipGain (c, t, copyLength, cutShort); }))
            return false;
        copier.stepDone();
    }

    for (const auto& tail : proposal.tails)
    {
        if (tail.track != k || covered (tail))
            continue;
        // A tail lasts one bar, and its gain curve is read by the fraction of the bar that has
        // passed, not by seconds.
        if (! copier.copy ((tail.bar - 1) * secondsPerBar, (tail.sourceBar - 1) * secondsPerBar + offset, secondsPerBar,
                           [&tail, secondsPerBar] (double t, double, bool)
                           { return static_cast<double> (kestro::proposal::tailGain (tail.gain, t / secondsPerBar)); }))
            return false;
        copier.stepDone();
    }

    if (input.gestures != nullptr)
    {
        const auto& gestures = *input.gestures;
        // Bar length and offset are handed over in samples at the source's rate; 2 s bars at 44100
        // Hz make 88200 samples.
        const KesGestureRender::Timing timing{ secondsPerBar * rate, 0.0, offset * rate, rate };
        const KesGestureRender::Cancel stop = [&cancel]
        { return isSet (cancel); };
        // The return value is dropped, so of this step only a cancel, polled right after, ends the
        // render.
        static_cast<void> (KesGestureRender::addPiecesStereo (gestures, k, *reader, timing, output, stop));
        if (isSet (cancel))
            return false;

        const KesSwellRender::Timing swellTiming{ secondsPerBar * rate, 0.0 };
        for (std::size_t i = 0; i < gestures.swells.size(); ++i)
        {
            const auto& swell = gestures.swells[i];
            if (swell.track != k)
                continue;
            const KesSwellRender::Result* finished = nullptr;
            // Reuses a swell the caller has already rendered. Track and index alone are not
            // enough: the end position must agree too, or a clip made for another arrangement
            // could be taken.
            if (input.swellClips != nullptr)
                for (const auto& clip : *input.swellClips)
                    if (clip.track == k && clip.swell == i && clip.result.audio.getNumChannels() >= 2
                        && std::abs (clip.result.endAt - swell.endAt) <= kSwellEndTolerance)
                    {
                        finished = &clip.result;
                        break;
                    }
            // A swell rendered from another rate's file would land off by the rate ratio: render it anew.
            KesSwellRender::Result fresh;
            if (finished == nullptr || ! (std::abs (finished->sampleRate - rate) <= kSwellRateTolerance))
            {
                // fresh is declared outside this branch because finished points into it until the
                // swell has been placed.
                fresh = KesSwellRender::renderReader (*reader, { nullptr, 0.0, secondsPerBar, offset }, swell, cancel);
                if (fresh.cancelled)
                    return false;
                finished = &fresh;
            }
            static_cast<void> (KesSwellRender::place (*finished, swellTiming, output));
        }

        // Runs after the pieces and swells are in, so the buffer it gets holds the whole track.
        static_cast<void> (KesGestureRender::applySweepsStereo (gestures, timing, k, output, stop));
        if (isSet (cancel))
            return false;
    }

    report (progress, kRenderedProgress, name);
    return true;
}

bool KesAudioRender::writeWav (const juce::AudioBuffer<float>& buffer, double rate, const juce::File& file, const CancelFlag& cancel,
                               const Progress& progress)
{
    KesCheckedWrite::Output output (file, kStreamBufferBytes);
    // Declared after output, the writer is destroyed before it on each early return.
    auto writer = KesWavFinish::createWriter (output, rate, 2, kBitsPerSample);
    if (writer == nullptr)
        return false;

    const auto total = static_cast<std::int64_t> (buffer.getNumSamples());
    for (std::int64_t done = 0; done < total;)
    {
        if (isSet (cancel))
            return false;
        const auto count = static_cast<int> (std::min<std::int64_t> (kBlockSamples, total - done));
        if (! writer->writeFromAudioSampleBuffer (buffer, static_cast<int> (done), count))
            return false;
        done += count;
        // The product is formed in 64 bits, so long buffers do not overflow it; half way through
        // this reports 95. An empty buffer never enters the loop, so total is not zero here.
        if (progress)
            progress (kRenderedProgress + static_cast<int> (done * kWriteShare / total), kProgressTotal, {});
    }
    // Success is decided here and not by the last block, since finishing the file can still fail.
    return KesWavFinish::finish (writer, output).ok;
}

bool KesAudioRender::writeTrackWav (const Input& input, int track, const juce::File& target)
{
    return writeTrackWav (input, track, target, nullptr, {});
}

bool KesAudioRender::writeTrackWav (const Input& input, int track, const juce::File& target, const CancelFlag& cancel, const Progress& progress)
{
    const auto name = trackName (input, track);
    report (progress, 0, name);
    juce::AudioBuffer<float> buffer;
    double rate = 0.0;
    // The extra poll catches a cancel raised after the renderer's last check, before target is
    // opened.
    if (! renderTrackWithCancel (input, track, buffer, rate, cancel, progress) || isSet (cancel))
        return false;
    report (progress, kRenderedProgress, name);
    if (! writeWav (buffer, rate, target, cancel, progress))
        return false;
    report (progress, kProgressTotal, {});
    return true;
}

int KesAudioRender::reapDragFiles (const juce::File& folder, juce::RelativeTime maxAge, juce::int64 maxBytes, const juce::File& keep)
{
    return KesTrackFileStore::reap (folder, maxAge, maxBytes, keep);
}
