#include "export/KesLogicAudioFiles.h"

#include "pipeline/KesRateConverter.h"
#include "pipeline/KesWavFinish.h"
#include "readers/KesAudioReader.h"
#include "storage/KesChildFile.h"

#include <cmath>

namespace
{
constexpr int kBlockFrames = 8192;
constexpr int kWriteBufferBytes = 32768;
constexpr int kFloatBits = 32;
constexpr double kRateTolerance = 1.0e-6;

bool cancelled (const KesLogicAudioFiles::CancelFlag& cancel)
{
    return cancel != nullptr && cancel->load();
}

bool repack (juce::AudioFormatReader& reader, juce::AudioFormatWriter& writer, const KesLogicAudioFiles::CancelFlag& cancel)
{
    const int channels = static_cast<int> (reader.numChannels);
    juce::AudioBuffer<float> buffer (channels, kBlockFrames);
    for (juce::int64 start = 0; start < reader.lengthInSamples; start += kBlockFrames)
    {
        if (cancelled (cancel))
            return false;
        const int frames = static_cast<int> (std::min<juce::int64> (kBlockFrames, reader.lengthInSamples - start));
        if (! reader.read (&buffer, 0, frames, start, true, true))
            return false;
        if (! writer.writeFromAudioSampleBuffer (buffer, 0, frames))
            return false;
    }
    return true;
}

bool resample (juce::AudioFormatReader& reader, juce::AudioFormatWriter& writer, double targetRate, const KesLogicAudioFiles::CancelFlag& cancel)
{
    const auto read = [&reader] (juce::AudioBuffer<float>& block, juce::int64 start, int frames)
    { return reader.read (&block, 0, frames, start, true, true); };
    const auto write = [&writer] (const juce::AudioBuffer<float>& block, int first, int count)
    { return writer.writeFromAudioSampleBuffer (block, first, count); };
    return KesRateConverter::convert (static_cast<int> (reader.numChannels), reader.lengthInSamples, reader.sampleRate, targetRate, read, write,
                                      [&cancel]
                                      { return cancelled (cancel); });
}

bool convert (const KesLogicAudioFiles::Info& source, const juce::File& target, double rate, juce::AudioFormatManager& formats,
              const KesLogicAudioFiles::CancelFlag& cancel)
{
    auto reader = KesAudioReader::open (formats, source.file);
    if (reader == nullptr || ! (reader->sampleRate > 0.0) || reader->numChannels < 1 || reader->lengthInSamples < 1 || ! (rate > 0.0))
        return false;
    target.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (target, kWriteBufferBytes);
    if (! stream->openedOk())
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, reader->numChannels, kFloatBits, {}, 0));
    if (writer == nullptr)
        return false;
    auto* const output = stream.release(); // the writer owns it now
    const bool done = std::abs (reader->sampleRate - rate) < kRateTolerance ? repack (*reader, *writer, cancel) : resample (*reader, *writer, rate, cancel);
    const bool finished = KesWavFinish::finish (writer, *output);
    return done && finished;
}
} // namespace

juce::String KesLogicAudioFiles::formatOf (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".wav" || extension == ".wave")
        return "WAV";
    if (extension == ".aif" || extension == ".aiff")
        return "AIFF";
    if (extension == ".caf")
        return "CAF";
    return extension;
}

bool KesLogicAudioFiles::readInfo (const juce::File& file, juce::AudioFormatManager& formats, Info& info)
{
    if (! file.existsAsFile())
        return false;
    auto reader = KesAudioReader::open (formats, file);
    if (reader == nullptr)
        return false;
    Info read;
    read.file = file;
    read.name = file.getFileName();
    read.format = formatOf (file);
    read.bytes = file.getSize();
    read.frames = reader->lengthInSamples;
    read.sampleRate = reader->sampleRate;
    read.channels = static_cast<int> (reader->numChannels);
    read.bits = static_cast<int> (reader->bitsPerSample);
    if (read.frames <= 0 || ! (read.sampleRate > 0.0) || read.channels < 1 || read.bits <= 0 || read.bytes <= 0)
        return false;
    info = read;
    return true;
}

bool KesLogicAudioFiles::needsConversion (const Info& info, double projectRate)
{
    return (info.format != "WAV" && info.format != "AIFF" && info.format != "CAF") || std::abs (info.sampleRate - projectRate) >= kRateTolerance;
}

double KesLogicAudioFiles::projectRate (const std::vector<Info>& infos)
{
    for (const auto& info : infos)
        if (info.sampleRate == 44100.0 || info.sampleRate == 48000.0)
            return info.sampleRate;
    for (const auto& info : infos)
        if (info.sampleRate > 0.0)
        {
            const double families = info.sampleRate / 11025.0;
            return families == std::floor (families) ? 44100.0 : 48000.0;
        }
    return 44100.0;
}

KesLogicAudioFiles::Info KesLogicAudioFiles::place (const Info& source, const juce::File& folder, double rate, juce::AudioFormatManager& formats,
                                                    std::vector<Info>& placed, const CancelFlag& cancel)
{
    for (const auto& entry : placed)
        if (entry.file == source.file)
            return entry;

    const bool copy = ! needsConversion (source, rate);
    const auto stem = source.file.getFileNameWithoutExtension();
    const auto extension = copy ? source.file.getFileExtension() : juce::String (".wav");
    auto target = KesChildFile::inside (folder, stem + extension);
    for (int n = 2; target.exists(); ++n)
        target = KesChildFile::inside (folder, stem + " " + juce::String (n) + extension);

    const bool done = copy ? source.file.copyFileTo (target) : convert (source, target, rate, formats, cancel);
    Info info;
    if (! done || ! readInfo (target, formats, info))
    {
        target.deleteFile();
        return {};
    }
    info.file = source.file;
    info.name = target.getFileName();
    placed.push_back (info);
    return info;
}
