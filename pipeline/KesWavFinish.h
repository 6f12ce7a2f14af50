// Writing a WAV file through the checked write, so that a cut-off file is reported: the last
// buffered bytes and the header go out when the writer closes, where a full disk or a size limit
// shows and the writer's own closing would not tell. Any thread.
#pragma once

#include "storage/KesCheckedWrite.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace KesWavFinish
{
/** A WAV writer into output's stream (which it then owns); null when output is not open or the format is refused. */
[[nodiscard]] std::unique_ptr<juce::AudioFormatWriter> createWriter (KesCheckedWrite::Output& output, double rate, unsigned int channels, int bits);

/** True when bytes (a whole WAV file) start with a RIFF or RF64 header whose size is the file's: the header rewrite reached the disk. */
[[nodiscard]] bool headerMatches (const juce::MemoryBlock& head, juce::int64 fileBytes);

/** Flushes and closes writer (always; its header rewrite included), checks that the part file holds a whole header that matches
    its length, and publishes output over its target; the result says why when any of it failed. */
[[nodiscard]] KesCheckedWrite::Result finish (std::unique_ptr<juce::AudioFormatWriter>& writer, KesCheckedWrite::Output& output);
} // namespace KesWavFinish
