/*
 * Plays the mono mix at the device's rate, adding a ramped gain, a click and a limiter. The
 * message thread swaps mixes, seeks and starts or stops; the audio callback picks this up through
 * atomics and two spin locks that it tries but never waits for. A swap usually retires the
 * sounding mix, which fades out under the new one until releaseRetired can free it. Both mixes and
 * the crossfade counters are guarded by mixLock, while the read position, gain ramp and limiter
 * state need no lock because only the audio side uses them.
 */
#include "pipeline/KesPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr double kMixRate = 22050.0;
constexpr double kDefaultDeviceRate = 44100.0;

/** Crossfades and level ramps last this long. */
constexpr double kFadeSeconds = 0.02;

/** The limiter recovers with this time constant. */
constexpr double kLimiterReleaseSeconds = 0.05;

// The click: a tone burst of kClickHz lasting kClickSeconds, decaying with kClickDecaySeconds, peak kClickPeak.
constexpr double kClickHz = 1800.0;
constexpr double kClickSeconds = 0.05;
constexpr double kClickDecaySeconds = 0.01;
constexpr double kClickPeak = 0.22;
constexpr double kTwoPi = 6.283185307179586476925286766559;

/** Output samples of a 20 ms fade at this rate, at least 1. */
std::size_t fadeSamples (double rate)
{
    // Gives 882 samples at 44100 Hz and 960 at 48000 Hz.
    return static_cast<std::size_t> (std::max (1L, std::lround (kFadeSeconds * rate)));
}

/** The mix at k + frac by linear interpolation; k must be inside the mix. */
double interpolated (const std::vector<float>& mix, std::size_t k, double frac)
{
    const double a = mix[k];
    // The last sample has no successor, so it is held instead of reading past the end.
    const double b = mix[std::min (k + 1, mix.size() - 1)];
    return a + (b - a) * frac;
}
} // namespace

KesPlayer::~KesPlayer() = default;

void KesPlayer::prepareToPlay (int /*samplesPerBlockExpected*/, double sampleRate)
{
    const double rate = sampleRate > 0.0 ? sampleRate : kDefaultDeviceRate;
    deviceRate.store (rate);
    limiterGain = 1.0f;
    // Makes the next playing block take the gain as it is, without a ramp.
    rampReady = false;
    // The factor by which the limiter's reduction shrinks per sample: at 44100 Hz it is
    // exp(-1/2205), so about 37 % is left after 2205 samples.
    limiterRelease = static_cast<float> (std::exp (-1.0 / (kLimiterReleaseSeconds * rate)));
}

void KesPlayer::releaseResources()
{
}

void KesPlayer::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const KesSpinLock::RealtimeScope realtime;
    auto* buffer = info.buffer;
    if (buffer == nullptr || info.numSamples <= 0)
        return;
    if (! buffer->hasBeenCleared())
        buffer->clear (info.startSample, info.numSamples);

    // Done before the lock is tried, so a stop is noticed even in a block that fails to get the
    // lock.
    if (! playing.load())
        wasPlaying = false;

    if (! mixLock.tryEnter())
        return; // the message thread holds it: one silent block, never a wait

    const KesMix* mix = current.get();
    if (mix == nullptr || ! playing.load() || mix->samples.empty())
    {
        wasPlaying = false;
        mixLock.exit();
        return;
    }

    if (! wasPlaying)
        limiterGain = 1.0f;
    wasPlaying = true;

    // Takes the request and clears it in one step, so a seek arriving later in this block waits
    // for the next. While nothing plays the request stays pending; -1 means none.
    const double seek = pendingSeek.exchange (-1.0);
    if (seek >= 0.0)
    {
        readPosition = seek * kMixRate;
        limiterGain = 1.0f;
        crossfadeRemaining = 0; // a seek ends a running crossfade at once
    }

    const double rate = deviceRate.load();
    const float gain = targetGain.load();
    if (! rampReady)
    {
        rampGain = rampTarget = gain;
        rampSamplesLeft = 0;
        rampReady = true;
    }
    else if (gain != rampTarget)
    {
        // A change during a ramp starts a new ramp from the gain reached so far, so the level
        // never jumps.
        rampTarget = gain;
        rampSamplesLeft = static_cast<std::int32_t> (fadeSamples (rate));
    }

    // When the lock is taken, the click goes on with the last copied settings.
    if (clickLock.tryEnter())
    {
        clickCopy = clickSettings;
        clickLock.exit();
    }
    const bool clickOn = clickCopy.on;
    // 120 bpm gives 0.5 s per click; tempos below 1 count as 1, which keeps the divisor above
    // zero.
    const double period = clickOn ? 60.0 / std::max (clickCopy.bpm, 1.0) : 0.0;
    const double clickOffset = clickCopy.offsetSeconds;

    const std::vector<float>& samples = mix->samples;
    const std::vector<float>* old = retired ? &retired->samples : nullptr;
    // Mix samples per output sample: 0.5 at 44100 Hz, so every second output sample falls between
    // two mix samples.
    const double step = kMixRate / rate;
    const int channels = buffer->getNumChannels();

    for (int i = 0; i < info.numSamples; ++i)
    {
        if (rampSamplesLeft > 0)
        {
            // Dividing what is left by the samples left gives equal steps; the target is then set
            // exactly, which removes the rounding error.
            rampGain += (rampTarget - rampGain) / static_cast<float> (rampSamplesLeft);
            --rampSamplesLeft;
            if (rampSamplesLeft == 0)
                rampGain = rampTarget;
        }

        const double whole = std::floor (readPosition);
        // Written as a negation so that a NaN position also ends playback and is never converted
        // to an index.
        if (! (whole < static_cast<double> (samples.size())))
        {
            playing.store (false);
            crossfadeRemaining = 0;
            break; // the rest of the block stays silent
        }
        const auto k = static_cast<std::size_t> (whole);
        const double frac = readPosition - whole;
        double s = interpolated (samples, k, frac);

        if (old != nullptr && crossfadeRemaining > 0 && crossfadeLength > 0)
        {
            // Both mixes are read at the same position; an old mix that is shorter counts as
            // silence past its end.
            const double r = k < old->size() ? interpolated (*old, k, frac) : 0.0;
            // The old mix's weight falls from 1: with a length of 882 it is 0.5 when 441 samples
            // remain.
            const double w = static_cast<double> (crossfadeRemaining) / static_cast<double> (crossfadeLength);
            s = s * (1.0 - w) + r * w;
            --crossfadeRemaining;
        }

        s *= rampGain;

        if (clickOn && period > 0.0)
        {
            // fmod keeps the sign of its first argument, so times before the offset come out
            // negative. With a period of 0.5 and an offset of 0.1, position 0 gives -0.1,
            // corrected to 0.4, and the first click sounds at 0.1 s.
            double phase = std::fmod (readPosition / kMixRate - clickOffset, period);
            if (phase < 0.0)
                phase += period;
            // Added after the gain, so the click keeps its level when the mix is turned down, but
            // it still passes through the limiter.
            if (phase < kClickSeconds)
                s += std::sin (kTwoPi * kClickHz * phase) * std::exp (-phase / kClickDecaySeconds) * kClickPeak;
        }

        float target = 1.0f;
        if (! std::isfinite (s))
            s = 0.0;
        else if (std::abs (s) > 1.0)
            target = static_cast<float> (1.0 / std::abs (s));
        // The gain drops at once and recovers slowly: a sample of 2.0 sets it to 0.5 and leaves at
        // 1.0. As it never exceeds the target, the clamp below only catches rounding.
        if (limiterGain > target)
            limiterGain = target;
        else
            limiterGain = target + (limiterGain - target) * limiterRelease;

        const auto out = static_cast<float> (std::clamp (s * limiterGain, -1.0, 1.0));
        for (int c = 0; c < channels; ++c)
            buffer->setSample (c, info.startSample + i, out);

        readPosition += step;
    }

    position.store (readPosition / kMixRate);
    mixLock.exit();
}

// An empty build still writes its log lines and track count, then clears the player. Otherwise the
// read position carries on into the new mix unless mode asks for a restart.
void KesPlayer::install (BuiltMix mix, SwapMode mode)
{
    for (const auto& line : mix.logLines)
        juce::Logger::writeToLog (juce::String (line));
    stats.mixTracks = mix.tracks;
    if (mix.empty)
    {
        clear();
        return;
    }
    stats.piecesPlayed = mix.piecesAdded;
    stats.sweepsPlayed = mix.sweepsApplied;
    stats.swellsPlayed = mix.swellsPlaced;
    stats.mixBuildMilliseconds = mix.fromProposal ? mix.buildMilliseconds : 0.0;

    auto dropped = swapMix (std::move (mix.mix));
    dropped.reset();

    positionBeforeSwap.store (position.load());
    if (mode == SwapMode::restart)
        pendingSeek.store (0.0);
}

void KesPlayer::setTracks (const std::vector<kestro::Track>& tracks, std::vector<bool> muted, std::vector<bool> soloed,
                           std::vector<float> gains, SwapMode mode)
{
    auto built = buildMix (mixInputForTracks (tracks, std::move (muted), std::move (soloed), std::move (gains)));
    if (built)
        install (std::move (*built), mode);
}

void KesPlayer::setProposal (const std::vector<kestro::Track>& tracks, const kestro::proposal::Result& proposal, double secondsPerBar,
                             double offsetSeconds, std::vector<bool> muted, std::vector<bool> soloed,
                             const kestro::gestures::Gestures* gestures, const std::vector<KesSwellRender::FinishedClip>* swellClips,
                             std::vector<float> gains, SwapMode mode)
{
    auto built = buildMix (mixInputForProposal (tracks, proposal, secondsPerBar, offsetSeconds, std::move (muted), std::move (soloed),
                                                gestures, swellClips, std::move (gains)));
    if (built)
        install (std::move (*built), mode);
}

void KesPlayer::clear()
{
    playing.store (false);
    stats.piecesPlayed = stats.sweepsPlayed = stats.swellsPlayed = 0;
    stats.mixBuildMilliseconds = 0.0;
    auto dropped = swapMix (nullptr);
    dropped.reset();
    pendingSeek.store (0.0);
}

// Returns the mix that lost its place, so that the caller releases it after the lock is gone and
// the audio callback is not kept out meanwhile.
std::shared_ptr<const KesMix> KesPlayer::swapMix (std::shared_ptr<const KesMix> next)
{
    const std::size_t fade = fadeSamples (deviceRate.load());
    std::shared_ptr<const KesMix> dropped;
    {
        const KesSpinLock::ScopedLock hold (mixLock);
        // With a length of 882 and 600 samples remaining, 600 > 441 and the newcomer replaces the
        // mix that was fading in. With 300 remaining, that mix becomes the retired one.
        if (retired != nullptr && crossfadeRemaining > crossfadeLength / 2)
        {
            // The running crossfade is less than half done: the mix fading in goes, the old one keeps fading out.
            dropped = std::exchange (current, std::move (next));
        }
        else
        {
            dropped = std::exchange (retired, std::move (current));
            current = std::move (next);
        }
        // A crossfade needs both sides: a first mix starts without one, and swapping in null goes
        // straight to silence.
        crossfadeLength = crossfadeRemaining = (retired != nullptr && current != nullptr) ? fade : 0;
    }
    return dropped;
}

void KesPlayer::seekSeconds (double seconds)
{
    // std::max would let a NaN through, and a negative value would read as no seek at all.
    pendingSeek.store (std::isnan (seconds) ? 0.0 : std::max (seconds, 0.0));
}

void KesPlayer::setPlaying (bool on)
{
    if (on)
    {
        const double seek = pendingSeek.load();
        // A pending seek has not reached position yet, so it decides first. Starting at or past
        // the end plays from the beginning.
        const double start = seek >= 0.0 ? seek : position.load();
        if (start >= lengthSeconds())
            pendingSeek.store (0.0);
    }
    // Stored last, so the block that first sees playing also finds the rewind.
    playing.store (on);
}

bool KesPlayer::isPlaying() const noexcept
{
    return playing.load();
}

void KesPlayer::releaseRetired()
{
    std::shared_ptr<const KesMix> dropped;
    {
        const KesSpinLock::ScopedLock hold (mixLock);
        // A retired mix still fading is kept for a later call. If playback stops during the fade,
        // the counter stands still and the mix stays until the fade can finish or is ended.
        if (crossfadeRemaining == 0)
            dropped = std::move (retired);
    }
    dropped.reset(); // freed here, after the lock, never on the audio thread
}

double KesPlayer::positionSeconds() const noexcept
{
    // A seek not yet taken up is reported as the position, so the display moves at once, even
    // while stopped.
    const double seek = pendingSeek.load();
    return seek >= 0.0 ? seek : position.load();
}

double KesPlayer::lengthSeconds() const
{
    const KesSpinLock::ScopedLock hold (mixLock);
    return current != nullptr ? static_cast<double> (current->samples.size()) / kMixRate : 0.0;
}

void KesPlayer::setGainDecibels (double dB)
{
    // 0 dB gives 1.0 and -6 dB about 0.5; the audio callback ramps to the new value.
    targetGain.store (static_cast<float> (std::pow (10.0, dB / 20.0)));
}

void KesPlayer::setClick (bool on, double bpm, double offsetSeconds)
{
    const KesSpinLock::ScopedLock hold (clickLock);
    clickSettings.on = on;
    clickSettings.bpm = bpm;
    clickSettings.offsetSeconds = offsetSeconds;
    // The count is copied along with the settings, so clickInUse shows whether the audio thread
    // has taken up the latest change.
    ++clickSettings.changeCount;
}

KesPlayer::Click KesPlayer::clickInUse() const
{
    const KesSpinLock::ScopedLock hold (clickLock);
    return clickCopy;
}

double KesPlayer::crossfadeMilliseconds() const
{
    const double rate = deviceRate.load();
    const KesSpinLock::ScopedLock hold (mixLock);
    // The length set by the last swap, not what remains of it; 0 when that swap had no crossfade.
    return rate > 0.0 ? static_cast<double> (crossfadeLength) * 1000.0 / rate : 0.0;
}

std::vector<float> KesPlayer::trackPeaksAt (double seconds) const
{
    std::shared_ptr<const KesMix> mix;
    {
        const KesSpinLock::ScopedLock hold (mixLock);
        // Sharing ownership keeps the mix alive while its peaks are read outside the lock, which
        // is held only for this copy.
        mix = current;
    }
    std::vector<float> peaks;
    if (mix == nullptr)
        return peaks;
    // Not-a-number reads as 0; times far past the end read past every list.
    const double sample = std::floor (std::isnan (seconds) ? 0.0 : std::max (seconds * kMixRate, 0.0));
    // Second 1.0 is sample 22050, and 22050 / 512 gives entry 43. The comparison below is made in
    // double, so a huge time is never converted to an index.
    const double entry = std::floor (sample / static_cast<double> (kMixPeakBlock));
    peaks.reserve (mix->trackPeaks.size());
    for (const auto& list : mix->trackPeaks)
        peaks.push_back (entry < static_cast<double> (list.size()) ? list[static_cast<std::size_t> (entry)] : 0.0f);
    return peaks;
}

float KesPlayer::mixedSampleForCheck (std::size_t index) const
{
    const KesSpinLock::ScopedLock hold (mixLock);
    return current != nullptr && index < current->samples.size() ? current->samples[index] : 0.0f;
}

double KesPlayer::positionBeforeLastSwap() const noexcept
{
    return positionBeforeSwap.load();
}

KesSpinLock::RealtimeCounts KesPlayer::mixLockCounts() const noexcept
{
    return mixLock.realtimeCounts();
}

KesSpinLock::RealtimeCounts KesPlayer::clickLockCounts() const noexcept
{
    return clickLock.realtimeCounts();
}
