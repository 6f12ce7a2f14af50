#include "pipeline/KesWavFinish.h"

#include <cstring>

namespace KesWavFinish
{
namespace
{
constexpr int kHeadBytes = 28; // "RIFF"/"RF64", size, "WAVE", and an RF64 file's ds64 chunk up to its RIFF size

juce::uint32 le32 (const juce::uint8* p)
{
    return static_cast<juce::uint32> (p[0]) | static_cast<juce::uint32> (p[1]) << 8 | static_cast<juce::uint32> (p[2]) << 16
           | static_cast<juce::uint32> (p[3]) << 24;
}
} // namespace

std::unique_ptr<juce::AudioFormatWriter> createWriter (KesCheckedWrite::Output& output, double rate, unsigned int channels, int bits)
{
    auto stream = output.releaseStream();
    if (stream == nullptr)
        return nullptr;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, channels, bits, {}, 0));
    if (writer != nullptr)
        (void) stream.release(); // the writer owns it now
    return writer;
}

bool headerMatches (const juce::MemoryBlock& head, juce::int64 fileBytes)
{
    if (head.getSize() < 12)
        return false;
    const auto* p = static_cast<const juce::uint8*> (head.getData());
    if (std::memcmp (p + 8, "WAVE", 4) != 0)
        return false;
    if (std::memcmp (p, "RIFF", 4) == 0)
        return static_cast<juce::int64> (le32 (p + 4)) + 8 == fileBytes;
    if (std::memcmp (p, "RF64", 4) != 0 || head.getSize() < static_cast<size_t> (kHeadBytes) || std::memcmp (p + 12, "ds64", 4) != 0)
        return false;
    const auto riff = static_cast<juce::int64> (le32 (p + 20)) | static_cast<juce::int64> (le32 (p + 24)) << 32;
    return riff + 8 == fileBytes;
}

KesCheckedWrite::Result finish (std::unique_ptr<juce::AudioFormatWriter>& writer, KesCheckedWrite::Output& output)
{
    const bool flushed = writer != nullptr && writer->flush();
    writer.reset(); // rewrites the header in place and hands the stream's last bytes to the checked write
    if (! flushed && ! output.failed())
        return { false, "The WAV writer could not finish the file." };
    if (! output.failed())
    {
        // The header rewrite is the last write: read it back, so a rewrite that did not land is caught.
        juce::MemoryBlock head;
        juce::FileInputStream in (output.partFile());
        const auto bytes = in.openedOk() ? in.getTotalLength() : 0;
        if (! in.openedOk() || in.readIntoMemoryBlock (head, kHeadBytes) < 12 || ! headerMatches (head, bytes))
            return { false, "The WAV header on the disk does not match its length." };
    }
    return output.publish();
}
} // namespace KesWavFinish
