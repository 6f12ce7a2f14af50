/*
 * Puts audio files into a folder at one project rate: a file that already fits is copied byte for
 * byte, and others become 32-bit float WAV. The caller first reads each file's Info, picks the
 * rate from those, and then places the files one by one with the same placed list, which prevents
 * a source from being written twice. Disk write failures are reported as text, apart from
 * unreadable sources and cancels, which leave that text empty. What was written is read back
 * before it counts as placed.
 */
#include "export/KesLogicAudioFiles.h"

#include "pipeline/KesRateConverter.h"
#include "pipeline/KesWavFinish.h"
#include "readers/KesAudioReader.h"
#include "storage/KesCheckedWrite.h"
#include "storage/KesChildFile.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int kBlockFrames = 8192;
constexpr int kWriteBufferBytes = 32768;
constexpr int kFloatBits = 32;
constexpr double kRateTolerance = 1.0e-6;

// A null flag means the work cannot be cancelled.
bool cancelled (const KesLogicAudioFiles::CancelFlag& cancel)
{
    return cancel != nullptr && cancel->load();
}

// Used when the rate already fits and only the container changes. The cancel flag is checked once
// per block, and the last block is shorter: 20000 frames go as 8192, 8192 and 3616.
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

// The converter pulls and pushes audio through these callbacks, which hold references to the
// reader and writer, so both must live until convert returns.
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

// A write that failed on the disk (not a read, not a cancel): why, from the checked write.
juce::String writeFailureOf (KesCheckedWrite::Output& output)
{
    // The output is asked for its reason only after it has failed, so a read error or a cancel
    // yields an empty text and nothing is published from here.
    return output.failed() ? output.publish().reason : juce::String();
}

// Writes the source as float WAV at the given rate. On false, writeFailure holds a reason only if
// the writing went wrong; an unreadable source leaves it untouched.
bool convert (const KesLogicAudioFiles::Info& source, const juce::File& target, double rate, juce::AudioFormatManager& formats,
              const KesLogicAudioFiles::CancelFlag& cancel, juce::String& writeFailure)
{
    auto reader = KesAudioReader::open (formats, source.file);
    if (reader == nullptr || ! (reader->sampleRate > 0.0) || reader->numChannels < 1 || reader->lengthInSamples < 1 || ! (rate > 0.0))
        return false;
    KesCheckedWrite::Output output (target, kWriteBufferBytes);
    auto writer = KesWavFinish::createWriter (output, rate, reader->numChannels, kFloatBits);
    if (writer == nullptr)
    {
        writeFailure = output.publish().reason;
        return false;
    }
    // Rates closer than the tolerance count as equal, by the same limit as in needsConversion, so
    // a file sent here only for its format is not resampled.
    const bool done = std::abs (reader->sampleRate - rate) < kRateTolerance ? repack (*reader, *writer, cancel) : resample (*reader, *writer, rate, cancel);
    if (! done)
    {
        // The writer is destroyed before the output is asked whether it failed, so a failure
        // during that last step is included in the answer.
        writer.reset();
        writeFailure = writeFailureOf (output);
        return false;
    }
    const auto finished = KesWavFinish::finish (writer, output);
    writeFailure = finished.reason;
    return finished.ok;
}

// A byte-for-byte copy through the checked write, so a cut or refused write never leaves a shortened copy.
bool copyWhole (const juce::File& source, const juce::File& target, const KesLogicAudioFiles::CancelFlag& cancel, juce::String& writeFailure)
{
    juce::FileInputStream in (source);
    if (! in.openedOk())
        return false;
    KesCheckedWrite::Output output (target, kWriteBufferBytes);
    std::vector<char> block (kWriteBufferBytes);
    juce::int64 copied = 0;
    for (;;)
    {
        if (cancelled (cancel))
            return false;
        const int n = in.read (block.data(), static_cast<int> (block.size()));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (! output.stream().write (block.data(), static_cast<size_t> (n)))
        {
            writeFailure = writeFailureOf (output);
            return false;
        }
        copied += n;
    }
    // A read that stops early can look like the normal end of the file, so the byte count must
    // match the source's length before the copy is published.
    if (copied != in.getTotalLength())
        return false;
    const auto published = output.publish();
    writeFailure = published.reason;
    return published.ok;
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
    // Other types return their lower-case extension with the dot, such as ".flac". That never
    // equals one of the three names above, which is how needsConversion recognises them.
    return extension;
}

bool KesLogicAudioFiles::readInfo (const juce::File& file, juce::AudioFormatManager& formats, Info& info)
{
    if (! file.existsAsFile())
        return false;
    auto reader = KesAudioReader::open (formats, file);
    if (reader == nullptr)
        return false;
    // Filled in a local first, so the caller's info stays unchanged when a check fails.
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
    // The format test goes by the file extension, since that is where format comes from. A ".flac"
    // at the project rate is converted, and so is a 44100 Hz WAV in a 48000 Hz project.
    return (info.format != "WAV" && info.format != "AIFF" && info.format != "CAF") || std::abs (info.sampleRate - projectRate) >= kRateTolerance;
}

double KesLogicAudioFiles::projectRate (const std::vector<Info>& infos)
{
    // List order matters: the first file at exactly 44100 or 48000 Hz sets the rate, even if more
    // files use the other one.
    for (const auto& info : infos)
        if (info.sampleRate == 44100.0 || info.sampleRate == 48000.0)
            return info.sampleRate;
    for (const auto& info : infos)
        if (info.sampleRate > 0.0)
        {
            // Without such a file, the first positive rate decides by family: 88200 / 11025 is
            // exactly 8 and gives 44100, while 96000 / 11025 is about 8.7 and gives 48000.
            const double families = info.sampleRate / 11025.0;
            return families == std::floor (families) ? 44100.0 : 48000.0;
        }
    return 44100.0;
}

// Returns an Info whose file is still the source path, while its name, size, format and rate
// describe the file in the folder. An empty Info means failure, and then nothing is added to
// placed.
KesLogicAudioFiles::Info KesLogicAudioFiles::place (const Info& source, const juce::File& folder, double rate, juce::AudioFormatManager& formats,
                                                    std::vector<Info>& placed, const CancelFlag& cancel, juce::String* writeFailure)
{
    // Matching on the source path works because entries keep it. A repeated source gets the
    // earlier result without touching the disk, and the rate is not compared.
    for (const auto& entry : placed)
        if (entry.file == source.file)
            return entry;

    const bool copy = ! needsConversion (source, rate);
    const auto stem = source.file.getFileNameWithoutExtension();
    const auto extension = copy ? source.file.getFileExtension() : juce::String (".wav");
    auto target = KesChildFile::inside (folder, stem + extension);
    // Different sources may share a name: the second kick.wav becomes "kick 2.wav" and the third
    // "kick 3.wav".
    for (int n = 2; target.exists(); ++n)
        target = KesChildFile::inside (folder, stem + " " + juce::String (n) + extension);

    juce::String failedWrite;
    const bool done = copy ? copyWhole (source.file, target, cancel, failedWrite) : convert (source, target, rate, formats, cancel, failedWrite);
    if (writeFailure != nullptr)
        *writeFailure = done ? juce::String() : failedWrite;
    Info info;
    // A file that was written but cannot be read back counts as failed too. Deleting it is limited
    // to this call's own result, because the name was free when it was chosen.
    if (! done || ! readInfo (target, formats, info))
    {
        target.deleteFile();
        return {};
    }
    // readInfo has set the path of the new file; it is replaced by the source path so the lookup
    // at the top finds this entry next time.
    info.file = source.file;
    info.name = target.getFileName();
    placed.push_back (info);
    return info;
}
