// The time-stretcher and transposer of the Loopcloud render, over the Rubber Band library: the speed
// changes while the pitch stays (unless transposed), and the input rate is converted to the output rate.
// One worker thread per object; the object reads the input buffer given to begin() and owns nothing else.
#pragma once

#include <memory>

namespace RubberBand
{
class RubberBandStretcher;
}

namespace dawkesAudio
{
class ArrangementStretcher
{
public:
    /** A two-channel stretcher: the input at inputRate plays stretchRatio times faster at outputRate, shifted by
        transposeSemitones. All values must be finite and positive (the semitones finite). */
    ArrangementStretcher (double inputRate, double outputRate, double stretchRatio, double transposeSemitones);
    ~ArrangementStretcher();

    /** Zero frames the engine is fed before the first input frame so that its first output is whole. */
    [[nodiscard]] int beginFrames() const;

    /** Output frames the engine delays its first real output by (dropped by render). */
    [[nodiscard]] int framesBeforeStart() const;

    /** Primes the engine: reads input (two channels of inputFrames) from startFrame on, past its end silence. */
    void begin (const float* const* input, int inputFrames, int startFrame);

    /** Input frames the engine asks for before it can give outputFrames more (an estimate; at least 0). */
    [[nodiscard]] int inputFramesFor (int outputFrames) const;

    /** Writes the next outputFrames (at most kMaxChunk) into the two output channels; the tail of the input is
        flushed when the input runs out, then silence follows. */
    void render (float* const* output, int outputFrames);

    static constexpr int kMaxChunk = 2048;

private:
    void feed();

    std::unique_ptr<RubberBand::RubberBandStretcher> engine;
    double timeRatio = 1.0;
    const float* const* source = nullptr;
    int sourceFrames = 0;
    int readFrame = 0;
    int toDrop = 0;
    bool flushed = false;
};
} // namespace dawkesAudio
