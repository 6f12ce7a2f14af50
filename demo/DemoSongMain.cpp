// kestrova-demo-song <folder>: writes the demo song's stems into the folder and prints its form.
#include "demo/DemoSongWriter.h"

#include <cstdio>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: kestrova-demo-song <folder>\n");
        return 2;
    }
    // An absolute argument replaces the working directory and a relative one is resolved against
    // it, so both forms work.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    const auto song = kestro::demo::demoSong();
    if (const auto error = kestro::demo::writeDemoSong (song, folder); error.isNotEmpty())
    {
        std::fprintf (stderr, "kestrova-demo-song: %s\n", error.toRawUTF8());
        return 1;
    }

    // The first stem stands for the whole song, as every stem has the same length; front() needs
    // at least one. About 232.26 s rounds to 232, shown as 3:52.
    const double seconds = static_cast<double> (song.stems.front().samples.size()) / song.sampleRate;
    const auto whole = static_cast<int> (seconds + 0.5);
    std::printf ("Demo song: %d stems, %d bars at %g bpm, %d:%02d, %g Hz WAV, in %s\n", static_cast<int> (song.stems.size()), song.bars, song.bpm,
                 whole / 60, whole % 60, song.sampleRate, folder.getFullPathName().toRawUTF8());
    std::printf ("  form:");
    // Iterating by reference matters: the address test against back() picks the line end, and a
    // copy would never match.
    for (const auto& s : song.form)
        std::printf (" %s %d-%d%s", s.kind.c_str(), s.firstBar, s.lastBar, &s == &song.form.back() ? "\n" : ",");
    return 0;
}
