// Load benchmark: writes a synthetic song of 12 stereo 24-bit WAV stems (44.1 kHz unless asked) into a temporary
// folder, then, from a warm file cache and in a fresh process (so that the peak resident memory
// is the load's own), times decoding with resampling, each analysis step and the total, and the
// time a cancel mid-load takes to return.
//
// Usage: kes_load_bench [--rate <Hz>] [minutes...]      (default: 44100 Hz, 4 and 10 minutes)
//        kes_load_bench --write <folder> <minutes> [<Hz>], then kes_load_bench --measure <folder> (for profiling)
#include "pipeline/KesAnalysis.h"
#include "pipeline/KesAudioLoader.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/SongStems.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

namespace
{
constexpr int kStems = 12;
constexpr double kSecondsPerBar = 240.0 / 128.0;
constexpr double kDefaultRate = 44100.0;

using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    return static_cast<double> (usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Writes the stems in stereo at the rate (each 22050 Hz sample held until the next, both
// channels alike: the decoding costs the same whatever the content).
bool writeSong (const juce::File& folder, double minutes, double rate)
{
    const auto bars = static_cast<int> (minutes * 60.0 / kSecondsPerBar);
    auto song = kestro::test::electronicSongWithDownbeats (bars, kStems);
    for (auto& stem : song.stems)
    {
        const auto length = static_cast<std::size_t> (static_cast<double> (stem.samples.size()) * rate / 22050.0);
        std::vector<float> held (length);
        for (std::size_t k = 0; k < held.size(); ++k)
            held[k] = stem.samples[std::min (stem.samples.size() - 1, static_cast<std::size_t> (static_cast<double> (k) * 22050.0 / rate))];
        std::vector<float>().swap (stem.samples);
        const auto file = folder.getChildFile (juce::String (stem.name) + ".wav");
        if (! kestro::test::writeAudioFile (file, { held, held }, { kestro::test::AudioFileKind::wav, rate, 24 }))
            return false;
    }
    return true;
}

juce::StringArray stemFiles (const juce::File& folder)
{
    juce::StringArray files;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.wav"))
        files.add (f.getFullPathName());
    files.sort (false);
    return files;
}

void warmFileCache (const juce::StringArray& files)
{
    std::vector<char> buffer (1 << 20);
    for (const auto& path : files)
    {
        juce::FileInputStream in{ juce::File (path) };
        while (in.read (buffer.data(), static_cast<int> (buffer.size())) > 0)
        {
        }
    }
}

// How long a load takes to return once its cancel flag is set, the flag set after delaySeconds.
double cancelLatency (const juce::StringArray& files, double delaySeconds)
{
    const auto cancel = std::make_shared<std::atomic<bool>> (false);
    Clock::time_point setAt;
    std::thread canceller ([&]
                           {
                               std::this_thread::sleep_for (std::chrono::duration<double> (delaySeconds));
                               setAt = Clock::now();
                               cancel->store (true); });
    const auto result = KesAudioLoader().load (files, {}, 0, cancel, KesAudioLoader::Mode::stems);
    const auto returnedAt = Clock::now();
    canceller.join();
    if (! result.cancelled)
        return -1.0;
    return std::chrono::duration<double> (returnedAt - setAt).count();
}

int measure (const juce::File& folder)
{
    const auto files = stemFiles (folder);
    warmFileCache (files);

    auto start = Clock::now();
    const auto loaded = KesAudioLoader().load (files, {}, 0, {}, KesAudioLoader::Mode::stems);
    const double decodeSeconds = secondsSince (start);
    if (loaded.error.isNotEmpty())
    {
        std::printf ("load failed: %s\n", loaded.error.toRawUTF8());
        return 1;
    }

    KesAnalysis::StepSeconds steps;
    start = Clock::now();
    const auto analysis = KesAnalysis::run (loaded.tracks, folder.getFileName().toStdString(), kestro::Vocabulary::electronic, true, &steps);
    const double analysisSeconds = secondsSince (start);
    const double rss = peakResidentMegabytes();

    double audioSeconds = 0.0;
    for (const auto& s : loaded.sources)
        audioSeconds = std::max (audioSeconds, s.seconds);

    std::printf ("  song: %d stems of %.1f s, %d bars at %.2f bpm, %zu sections\n", static_cast<int> (loaded.tracks.size()), audioSeconds,
                 analysis.measurement.bars, analysis.bpm, analysis.sections.sections.size());
    std::printf ("  decode and resample   %8.3f s\n", decodeSeconds);
    std::printf ("  tempo                 %8.3f s\n", steps.tempo);
    std::printf ("  loop probe            %8.3f s\n", steps.loopProbe);
    std::printf ("  snap and choice       %8.3f s\n", steps.snapAndChoice);
    std::printf ("  measurement           %8.3f s\n", steps.measurement);
    std::printf ("  sections              %8.3f s\n", steps.sections);
    std::printf ("  diagnosis             %8.3f s\n", steps.diagnosis);
    std::printf ("  analysis together     %8.3f s\n", analysisSeconds);
    std::printf ("  total                 %8.3f s\n", decodeSeconds + analysisSeconds);
    std::printf ("  peak resident memory  %8.0f MB\n", rss);
    // A cancel may come at any point of a file: set it at several moments and keep the slowest return.
    double slowest = 0.0;
    double slowestAt = 0.0;
    for (const double at : { 0.05, 0.15, 0.3, 0.45, 0.6, 0.8, 1.0 })
    {
        const double latency = cancelLatency (files, at); // negative when the load ended before the cancel
        if (latency > slowest)
        {
            slowest = latency;
            slowestAt = at;
        }
    }
    std::printf ("  slowest cancel        %8.0f ms (set after %.2f s)\n", slowest * 1000.0, slowestAt);
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc == 3 && juce::String (argv[1]) == "--measure")
        return measure (juce::File (juce::String::fromUTF8 (argv[2])));
    if ((argc == 4 || argc == 5) && juce::String (argv[1]) == "--write")
    {
        const juce::File folder (juce::String::fromUTF8 (argv[2]));
        const double rate = argc == 5 ? juce::String (argv[4]).getDoubleValue() : kDefaultRate;
        return folder.createDirectory() && writeSong (folder, juce::String (argv[3]).getDoubleValue(), rate) ? 0 : 1;
    }

    double rate = kDefaultRate;
    std::vector<double> minutes;
    for (int i = 1; i < argc; ++i)
    {
        if (juce::String (argv[i]) == "--rate" && i + 1 < argc)
            rate = juce::String (argv[++i]).getDoubleValue();
        else
            minutes.push_back (juce::String (argv[i]).getDoubleValue());
    }
    if (minutes.empty())
        minutes = { 4.0, 10.0 };

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    int status = 0;
    for (const double m : minutes)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("kestrova-load-bench", {}, false);
        folder.createDirectory();
        std::printf ("%g minutes, %d stereo 24-bit %g Hz WAV stems\n", m, kStems, rate);
        if (! writeSong (folder, m, rate))
        {
            std::printf ("  could not write the stems\n");
            status = 1;
        }
        else
        {
            // A fresh process, so the peak memory is the load's and not the writer's.
            juce::ChildProcess child;
            juce::StringArray command;
            command.add (self.getFullPathName());
            command.add ("--measure");
            command.add (folder.getFullPathName());
            if (child.start (command))
            {
                std::fputs (child.readAllProcessOutput().toRawUTF8(), stdout);
                // The exit code reads 0 until the child has been reaped.
                if (! child.waitForProcessToFinish (-1) || child.getExitCode() != 0)
                    status = 1;
            }
            else
            {
                status = 1;
            }
        }
        std::fflush (stdout);
        folder.deleteRecursively();
    }
    return status;
}
