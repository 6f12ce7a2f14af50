/*
 * Writes test signals to audio files and decodes files back into float channels, both through
 * JUCE's format classes. Writing checks the channels, opens a fresh file and feeds the format's
 * writer block by block, with mono as the one-channel case. Reading lets the registered formats
 * probe the file and reports failure through the result's ok flag. External commands run as child
 * processes and are judged by exit code.
 */
#include "tests/support/AudioFiles.h"

#include "readers/KesAudioFormats.h"

#include <memory>

namespace kestro::test
{
namespace
{
std::unique_ptr<juce::AudioFormat> makeFormat (AudioFileKind kind)
{
    switch (kind)
    {
        case AudioFileKind::wav:
            return std::make_unique<juce::WavAudioFormat>();
        case AudioFileKind::aiff:
            return std::make_unique<juce::AiffAudioFormat>();
        case AudioFileKind::flac:
            return std::make_unique<juce::FlacAudioFormat>();
    }
    return {};
}
} // namespace

bool writeAudioFile (const juce::File& file, const std::vector<Signal>& channels, const AudioFileFormat& fileFormat)
{
    if (channels.empty())
        return false;
    const auto length = channels.front().size();
    for (const auto& c : channels)
        if (c.size() != length)
            return false;

    auto format = makeFormat (fileFormat.kind);
    // A FileOutputStream on an existing file starts at its end, so without the delete the new
    // audio would land behind the old bytes.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (file);
    if (! static_cast<juce::FileOutputStream*> (stream.get())->openedOk())
        return false;

    // The result is null when the format refuses the rate, channel count or bit depth. The
    // unique_ptr still owns the stream then, which is why it is released only after the check.
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), fileFormat.sampleRate,
                                                                              static_cast<unsigned int> (channels.size()),
                                                                              fileFormat.bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns the stream now

    constexpr int kBlock = 8192;
    for (std::size_t pos = 0; pos < length; pos += kBlock)
    {
        // The last block takes what is left: 22050 samples go out as 8192, 8192 and 5666.
        const auto n = static_cast<int> (std::min<std::size_t> (kBlock, length - pos));
        std::vector<const float*> block;
        for (const auto& c : channels)
            block.push_back (c.data() + pos);
        // A floating-point writer passes this list on to AudioFormatWriter::write, which expects a
        // null pointer after the last channel.
        block.push_back (nullptr);
        if (! writer->writeFromFloatArrays (block.data(), static_cast<int> (channels.size()), n))
            return false;
    }
    writer->flush();
    return true;
}

bool writeMonoFile (const juce::File& file, const Signal& signal, const AudioFileFormat& fileFormat)
{
    return writeAudioFile (file, { signal }, fileFormat);
}

DecodedFile readAudioFile (const juce::File& file)
{
    juce::AudioFormatManager manager;
    KesAudioFormats::registerAll (manager);
    std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (file));
    DecodedFile out;
    if (reader == nullptr || reader->numChannels <= 0 || reader->lengthInSamples < 0)
        return out;

    const auto channels = static_cast<int> (reader->numChannels);
    const auto length = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> buffer (channels, length);
    if (! reader->read (&buffer, 0, length, 0, true, true))
        return out;

    // Set only once the samples have been read, so a result that is not ok carries no channels.
    out.ok = true;
    out.sampleRate = reader->sampleRate;
    out.bitsPerSample = static_cast<int> (reader->bitsPerSample);
    for (int c = 0; c < channels; ++c)
        out.channels.emplace_back (buffer.getReadPointer (c), buffer.getReadPointer (c) + length);
    return out;
}

bool runTool (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return false;
    // Drains the output before waiting, as a tool that fills the pipe would block and not exit.
    process.readAllProcessOutput();
    return process.waitForProcessToFinish (60000) && process.getExitCode() == 0;
}
} // namespace kestro::test
