// Closing a WAV writer so that a cut-off file is reported: the last buffered bytes and the header
// go out on the flush, where a full disk or a size limit shows, and the writer's own closing would
// not tell. Any thread.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace KesWavFinish
{
/** Flushes writer and output (the stream writer owns), checks output's status and that the file holds all it was given, then resets writer
    (always, so the file is closed); false when any of it failed. */
[[nodiscard]] bool finish (std::unique_ptr<juce::AudioFormatWriter>& writer, juce::FileOutputStream& output);
} // namespace KesWavFinish
