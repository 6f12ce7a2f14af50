/*
 * Makes sure the folder exists, then writes the stems in song order and stops at the first one
 * that fails.
 */
#include "demo/DemoSongWriter.h"

#include "tests/support/AudioFiles.h"

namespace kestro::demo
{
namespace
{
constexpr int kBitsPerSample = 16;
}

juce::String writeDemoSong (const DemoSong& song, const juce::File& folder)
{
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return "cannot create the folder " + folder.getFullPathName();
    // A failure leaves the stems already written in place; the returned text names the file that
    // failed.
    for (const auto& stem : song.stems)
    {
        const auto file = folder.getChildFile (juce::String::fromUTF8 (stem.fileName.c_str()));
        if (! test::writeMonoFile (file, stem.samples, { test::AudioFileKind::wav, song.sampleRate, kBitsPerSample }))
            return "cannot write " + file.getFullPathName();
    }
    return {};
}
} // namespace kestro::demo
