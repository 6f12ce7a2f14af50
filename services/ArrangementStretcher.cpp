/*
 * Stretches, transposes and resamples stereo audio in one pass through a Rubber Band engine. begin
 * sets the input, feeds the start padding and notes how much leading output to discard; render
 * then pulls output and calls feed whenever none is ready. begin must come before the first
 * render, and the input must stay valid while render reads from it. When the input runs out, feed
 * sends one final empty block.
 */
#include "services/ArrangementStretcher.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dawkesAudio
{
namespace
{
constexpr int kChannels = 2;
constexpr double kSemitonesPerOctave = 12.0;

RubberBand::RubberBandStretcher::Options options()
{
    using S = RubberBand::RubberBandStretcher;
    // Real-time mode lets the render pull bounded chunks; the finer engine keeps drum hits on the grid
    // (the faster one smeared clicks about 10 ms early).
    return S::OptionProcessRealTime | S::OptionEngineFiner | S::OptionTransientsCrisp | S::OptionPitchHighQuality
           | S::OptionChannelsTogether;
}
} // namespace

ArrangementStretcher::ArrangementStretcher (double inputRate, double outputRate, double stretchRatio, double transposeSemitones)
    : timeRatio (outputRate / (inputRate * stretchRatio))
{
    // The engine runs at inputRate but its output plays at outputRate, which alone would shift the
    // pitch; the rate quotient cancels that. From 44100 to 48000 without transposition the scale
    // is 0.91875. A stretchRatio above 1 shortens the audio: 1.25 at equal rates makes timeRatio
    // 0.8.
    const double pitchScale = std::pow (2.0, transposeSemitones / kSemitonesPerOctave) * inputRate / outputRate;
    engine = std::make_unique<RubberBand::RubberBandStretcher> (static_cast<size_t> (std::lround (inputRate)), kChannels, options(), timeRatio, pitchScale);
}

ArrangementStretcher::~ArrangementStretcher() = default;

int ArrangementStretcher::beginFrames() const
{
    return static_cast<int> (engine->getPreferredStartPad());
}

int ArrangementStretcher::framesBeforeStart() const
{
    return static_cast<int> (engine->getStartDelay());
}

void ArrangementStretcher::begin (const float* const* input, int inputFrames, int startFrame)
{
    source = input;
    sourceFrames = inputFrames;
    readFrame = std::max (0, startFrame);
    flushed = false;
    const int pad = beginFrames();
    if (pad > 0)
    {
        std::vector<float> zeros (static_cast<size_t> (pad), 0.0f);
        const float* channels[kChannels] = { zeros.data(), zeros.data() };
        engine->process (channels, static_cast<size_t> (pad), false);
    }
    // The engine's first output frames are its delay; render drops this many so that its own first
    // frame lines up with startFrame.
    toDrop = framesBeforeStart();
}

int ArrangementStretcher::inputFramesFor (int outputFrames) const
{
    return std::max (0, static_cast<int> (std::ceil (outputFrames / timeRatio)));
}

void ArrangementStretcher::feed()
{
    // At least 1, because a count of 0 means the end of the input below and would flush the engine
    // early.
    const int wanted = std::max (1, static_cast<int> (engine->getSamplesRequired()));
    const int left = std::max (0, sourceFrames - readFrame);
    const int count = std::min (wanted, left);
    if (count == 0)
    {
        // The input is used up: one final call lets the engine give out its tail.
        const float empty = 0.0f;
        const float* channels[kChannels] = { &empty, &empty };
        engine->process (channels, 0, true);
        flushed = true;
        return;
    }
    const float* channels[kChannels] = { source[0] + readFrame, source[1] + readFrame };
    readFrame += count;
    engine->process (channels, static_cast<size_t> (count), false);
}

void ArrangementStretcher::render (float* const* output, int outputFrames)
{
    // A longer request is cut to kMaxChunk, and frames beyond that are not written.
    outputFrames = std::clamp (outputFrames, 0, kMaxChunk);
    std::vector<float> dropped (static_cast<size_t> (kMaxChunk));
    int written = 0;
    while (written < outputFrames)
    {
        const int available = engine->available();
        if (available < 0 || (available == 0 && flushed))
            break; // nothing more will come
        if (available == 0)
        {
            feed();
            continue;
        }
        // The delay may span several rounds: with 1000 to drop and 600 available, 600 go now and
        // 400 from later output. Both channels share one buffer, as its content is never used.
        if (toDrop > 0)
        {
            const int n = std::min ({ toDrop, available, kMaxChunk });
            float* channels[kChannels] = { dropped.data(), dropped.data() };
            engine->retrieve (channels, static_cast<size_t> (n));
            toDrop -= n;
            continue;
        }
        const int n = std::min (available, outputFrames - written);
        float* channels[kChannels] = { output[0] + written, output[1] + written };
        engine->retrieve (channels, static_cast<size_t> (n));
        written += n;
    }
    for (int c = 0; c < kChannels; ++c)
        std::fill (output[c] + written, output[c] + outputFrames, 0.0f);
}
} // namespace dawkesAudio
