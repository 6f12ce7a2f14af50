// Load benchmark: writes a synthetic song of 12 stereo 24-bit WAV stems (44.1 kHz unless asked) and
// its finished mix into a temporary folder, then, from a warm file cache and in a fresh process
// (so that the peak resident memory is the load's own), times the whole load and analysis of the
// stems and of the mix beside sox decoding and resampling the same files to 22050 Hz mono (four
// files at a time, as the loader's four workers), five runs of each in turn, and the track cache's
// print of the same files (a hash of every byte) beside the load. It also prints each
// analysis step, the resampler's multiply-adds per second beside the processor's peak, and the
// slowest return after a cancel set at several points of the load.
//
// Usage: kes_load_bench [--rate <Hz>] [--stems <n>] [--steps-only | --mix-steps] [minutes...]
//        (default: 44100 Hz, 12 stems, 4 and 10 minutes; --steps-only times one load and its steps,
//        without the runs beside sox, for long songs; --mix-steps does so for the finished mix
//        alone, one stereo file)
//        kes_load_bench --write <folder> <minutes> [<Hz>] [<stems>] [--mix-only], then kes_load_bench --measure <folder> (for profiling)
#include "pipeline/Decoder.h"
#include "pipeline/KesAnalysis.h"
#include "pipeline/KesAnalysisJob.h"
#include "pipeline/KesAudioLoader.h"
#include "pipeline/KesTrackCache.h"
#include "readers/KesAudioFormats.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/SongStems.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <sys/resource.h>
#include <thread>

namespace
{
constexpr int kDefaultStems = 12;
constexpr double kSecondsPerBar = 240.0 / 128.0;
constexpr double kDefaultRate = 44100.0;
constexpr int kRuns = 5; // of each side, in turn; the medians are compared
constexpr int kSoxAtOnce = 4; // as many as the loader's workers
constexpr int kResamplerTaps = 129;
constexpr double kMixHeadroom = 0.9; // the mix's peak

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

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

juce::File mixFolder (const juce::File& folder)
{
    return folder.getChildFile ("mix");
}

// Writes the stems in stereo at the rate (each 22050 Hz sample held until the next, both
// channels alike: the decoding costs the same whatever the content), and their sum, scaled to
// a peak of 0.9, as the finished mix in the folder "mix"; without stem files when only the mix
// is measured (two hours of stems fill gigabytes of disk).
bool writeSong (const juce::File& folder, double minutes, double rate, int stems, bool stemFiles = true)
{
    const auto bars = static_cast<int> (minutes * 60.0 / kSecondsPerBar);
    auto song = kestro::test::electronicSongWithDownbeats (bars, stems);
    std::vector<double> mix;
    for (auto& stem : song.stems)
    {
        const auto length = static_cast<std::size_t> (static_cast<double> (stem.samples.size()) * rate / 22050.0);
        std::vector<float> held (length);
        for (std::size_t k = 0; k < held.size(); ++k)
            held[k] = stem.samples[std::min (stem.samples.size() - 1, static_cast<std::size_t> (static_cast<double> (k) * 22050.0 / rate))];
        std::vector<float>().swap (stem.samples);
        mix.resize (std::max (mix.size(), held.size()), 0.0);
        for (std::size_t k = 0; k < held.size(); ++k)
            mix[k] += static_cast<double> (held[k]);
        const auto file = folder.getChildFile (juce::String (stem.name) + ".wav");
        if (stemFiles && ! kestro::test::writeAudioFile (file, { held, held }, { kestro::test::AudioFileKind::wav, rate, 24 }))
            return false;
    }
    double peak = 0.0;
    for (const double x : mix)
        peak = std::max (peak, std::abs (x));
    std::vector<float> mixed (mix.size());
    for (std::size_t k = 0; k < mix.size(); ++k)
        mixed[k] = static_cast<float> (peak > 0.0 ? mix[k] * kMixHeadroom / peak : 0.0);
    return mixFolder (folder).createDirectory()
           && kestro::test::writeAudioFile (mixFolder (folder).getChildFile ("Song mix.wav"), { mixed, mixed },
                                            { kestro::test::AudioFileKind::wav, rate, 24 });
}

juce::StringArray wavFiles (const juce::File& folder)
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

bool soxIsInstalled()
{
    juce::ChildProcess sox;
    return sox.start (juce::StringArray{ "sox", "--version" }) && sox.waitForProcessToFinish (10000) && sox.getExitCode() == 0;
}

// sox decodes and resamples every file to 22050 Hz mono at its very high quality, four files at
// a time; the seconds it took, or -1 when a run failed.
double soxSeconds (const juce::StringArray& files, const juce::File& outputFolder)
{
    outputFolder.createDirectory();
    std::atomic<int> next{ 0 };
    std::atomic<bool> failed{ false };
    const auto start = Clock::now();
    std::vector<std::thread> runners;
    for (int r = 0; r < std::min (kSoxAtOnce, files.size()); ++r)
        runners.emplace_back ([&]
                              {
                                  for (int i = next++; i < files.size(); i = next++)
                                  {
                                      const auto out = outputFolder.getChildFile (juce::File (files[i]).getFileName());
                                      if (! kestro::test::runTool ({ "sox", files[i], "-r", "22050", "-c", "1", out.getFullPathName(), "rate", "-v" }))
                                          failed = true;
                                  } });
    for (auto& r : runners)
        r.join();
    const double seconds = secondsSince (start);
    outputFolder.deleteRecursively();
    return failed ? -1.0 : seconds;
}

// The whole road a dropped folder or mix takes: decoding, then the analysis.
double loadAndAnalyseSeconds (const juce::StringArray& files, KesAudioLoader::Mode mode)
{
    const auto start = Clock::now();
    const auto result = KesAnalysisJob::load (files, "Bench song", {}, {}, kestro::Vocabulary::electronic, mode, 0.0);
    const double seconds = secondsSince (start);
    return result.loaded.error.isEmpty() && ! result.loaded.tracks.empty() ? seconds : -1.0;
}

// Five runs of the load and analysis and of sox, in turn; prints both medians and their ratio.
bool compareWithSox (const char* what, const juce::StringArray& files, KesAudioLoader::Mode mode, const juce::File& soxOutput)
{
    std::vector<double> ours;
    std::vector<double> sox;
    for (int run = 0; run < kRuns; ++run)
    {
        ours.push_back (loadAndAnalyseSeconds (files, mode));
        sox.push_back (soxSeconds (files, soxOutput));
        if (ours.back() < 0.0 || sox.back() < 0.0)
        {
            std::printf ("  %s: a run failed (load %.3f s, sox %.3f s)\n", what, ours.back(), sox.back());
            return false;
        }
    }
    const auto list = [] (const std::vector<double>& v)
    {
        juce::String s;
        for (const double x : v)
            s << juce::String (x, 3) << " ";
        return s.trimEnd();
    };
    std::printf ("  %s, %d runs each in turn:\n", what, kRuns);
    std::printf ("    load and analysis     %8.3f s median   (%s)\n", median (ours), list (ours).toRawUTF8());
    std::printf ("    sox decode+resample   %8.3f s median   (%s)\n", median (sox), list (sox).toRawUTF8());
    std::printf ("    ratio                 %8.2f\n", median (ours) / median (sox));

    // The track cache's print reads every byte of the files before the load looks them up (from the
    // warm file cache here, as the load itself reads them).
    std::vector<double> print;
    for (int run = 0; run < kRuns; ++run)
    {
        const auto start = Clock::now();
        if (KesTrackCache::abdruck (files).isEmpty())
        {
            std::printf ("  %s: the cache print failed\n", what);
            return false;
        }
        print.push_back (secondsSince (start));
    }
    juce::int64 bytes = 0;
    for (const auto& path : files)
        bytes += juce::File (path).getSize();
    std::printf ("    cache print           %8.3f s median   (%s), %.0f MB at %.1f GB/s, %.1f %% of the load\n", median (print),
                 list (print).toRawUTF8(), static_cast<double> (bytes) / 1e6, static_cast<double> (bytes) / 1e9 / median (print),
                 100.0 * median (print) / median (ours));
    return true;
}

// Multiply-adds per second of one thread on the processor's widest vector unit with every sum
// independent and in registers: the most the resampler's sums could reach. Kept apart
// (mul, then add) as the resampler's are; 0 where the widest unit is not one of these.
template <int kWidth>
struct Lanes;
template <>
struct Lanes<2>
{
    using type = double __attribute__ ((vector_size (16)));
};
template <>
struct Lanes<4>
{
    using type = double __attribute__ ((vector_size (32)));
};
template <>
struct Lanes<8>
{
    using type = double __attribute__ ((vector_size (64)));
};

template <int kWidth>
__attribute__ ((always_inline)) inline double peakOf (long rounds)
{
    using V = typename Lanes<kWidth>::type; // (an alias template would drop the vector attribute)
    constexpr int kSums = 12;
    V acc[kSums] = {};
    V x[kSums];
    for (int g = 0; g < kSums; ++g)
        x[g] = V{} + 1e-9 * (g + 1);
    double w = 1.0;
    const auto start = Clock::now();
    for (long i = 0; i < rounds; ++i)
    {
        const V wv = V{} + w;
#pragma GCC unroll 12
        for (int g = 0; g < kSums; ++g)
            acc[g] += wv * x[g];
#if defined(__x86_64__)
        asm volatile(""
                     : "+x"(w)); // a fresh weight every round, as every tap has
#endif
    }
    const double seconds = secondsSince (start);
    double sink = 0.0;
    for (int g = 0; g < kSums; ++g)
        sink += acc[g][0];
    volatile double kept = sink; // the sums are used
    (void) kept;
    return static_cast<double> (rounds) * kSums * kWidth / seconds;
}

#if defined(__x86_64__)
__attribute__ ((target ("avx512f"))) double peakAvx512 (long rounds)
{
    return peakOf<8> (rounds);
}
__attribute__ ((target ("avx2"))) double peakAvx2 (long rounds)
{
    return peakOf<4> (rounds);
}
#endif

double peakMultiplyAdds()
{
    constexpr long kRounds = 20'000'000;
    double best = 0.0;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
#if defined(__x86_64__)
        const auto units = decoder::widestVectorUnits();
        if (units == decoder::VectorUnits::avx512)
            best = std::max (best, peakAvx512 (kRounds));
        else if (units == decoder::VectorUnits::avx2)
            best = std::max (best, peakAvx2 (kRounds));
        else
#endif
            best = std::max (best, peakOf<2> (kRounds));
    }
    return best;
}

// One channel of one stem resampled on one thread: its nominal multiply-adds (129 per output) per second.
void resamplerRate (const juce::File& file)
{
    juce::AudioFormatManager manager;
    KesAudioFormats::registerAll (manager);
    const auto decoded = KesAudioLoader::readChannels (file, manager, nullptr, std::int64_t{ 1 } << 40);
    // Handed to a sink that keeps nothing, as the loader's mix takes them: the time is the sums'.
    double best = 1e9;
    const auto outputs = decoder::resampledLength (decoded.channels.front().size(), decoded.sampleRate);
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        double kept = 0.0;
        const auto start = Clock::now();
        if (! decoder::resampleSincTo (decoded.channels.front(), decoded.sampleRate, nullptr, 0, outputs,
                                       [&kept] (std::size_t, const double* values, std::size_t)
                                       { kept += values[0]; }))
            return;
        best = std::min (best, secondsSince (start));
    }
    const double reached = static_cast<double> (outputs) * kResamplerTaps / best;
    const double peak = peakMultiplyAdds();
    std::printf ("  resampler, one channel on one thread: %.1f G multiply-adds/s; the processor's peak %.1f G/s (%.0f %%)\n",
                 reached / 1e9, peak / 1e9, 100.0 * reached / peak);
}

// How long a load (or a load and analysis) takes to return once its cancel flag is set, the
// flag set after delaySeconds; negative when it ended before the cancel. The analysis itself
// runs to its end once started, so the whole road's figure includes what is left of it.
double cancelLatency (const juce::StringArray& files, double delaySeconds, bool wholeRoad)
{
    const auto cancel = std::make_shared<std::atomic<bool>> (false);
    Clock::time_point setAt;
    std::thread canceller ([&]
                           {
                               std::this_thread::sleep_for (std::chrono::duration<double> (delaySeconds));
                               setAt = Clock::now();
                               cancel->store (true); });
    if (wholeRoad)
        (void) KesAnalysisJob::load (files, "Bench song", {}, cancel, kestro::Vocabulary::electronic, KesAudioLoader::Mode::stems, 0.0);
    else
        (void) KesAudioLoader().load (files, {}, 0, cancel, KesAudioLoader::Mode::stems);
    const auto returnedAt = Clock::now();
    canceller.join();
    if (returnedAt < setAt)
        return -1.0;
    return std::chrono::duration<double> (returnedAt - setAt).count();
}

enum class Steps
{
    andRuns, // each step once, then the runs beside sox
    only,
    ofTheMix // each step once, for the finished mix alone
};

int measure (const juce::File& folder, Steps what)
{
    const auto files = wavFiles (folder);
    const auto mix = wavFiles (mixFolder (folder));
    if ((files.isEmpty() && what != Steps::ofTheMix) || mix.isEmpty())
    {
        std::printf ("no stems or no mix in %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    warmFileCache (files);
    warmFileCache (mix);

    // Each step once, for where the time goes.
    {
        const bool ofMix = what == Steps::ofTheMix;
        auto start = Clock::now();
        const auto loaded = KesAudioLoader().load (ofMix ? mix : files, {}, 0, {}, ofMix ? KesAudioLoader::Mode::fullMix : KesAudioLoader::Mode::stems);
        const double decodeSeconds = secondsSince (start);
        if (loaded.error.isNotEmpty())
        {
            std::printf ("load failed: %s\n", loaded.error.toRawUTF8());
            return 1;
        }
        // The tracks the analysis job hands on: a finished mix is analysed in its band tracks, without loops.
        const auto& analysed = loaded.analysisTracks.empty() ? loaded.tracks : loaded.analysisTracks;
        KesAnalysis::StepSeconds steps;
        start = Clock::now();
        const auto analysis = KesAnalysis::run (analysed, folder.getFileName().toStdString(), kestro::Vocabulary::electronic, ! ofMix, &steps);
        const double analysisSeconds = secondsSince (start);

        double audioSeconds = 0.0;
        for (const auto& s : loaded.sources)
            audioSeconds = std::max (audioSeconds, s.seconds);
        std::printf ("  song (%s): %d tracks of %.1f s, %d bars at %.2f bpm, %zu sections\n", ofMix ? "finished mix" : "stems", static_cast<int> (loaded.tracks.size()), audioSeconds,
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
        // The figure of one load and analysis in a fresh process, before the runs below.
        std::printf ("  peak resident memory  %8.0f MB\n", peakResidentMegabytes());
        // A print of every track's samples, to compare the loads of two builds.
        std::size_t print = 0;
        for (const auto* list : { &loaded.tracks, &loaded.analysisTracks })
            for (const auto& track : *list)
                print = print * 31
                        + std::hash<std::string_view>{}(std::string_view (reinterpret_cast<const char*> (track.samples.data()), track.samples.size() * sizeof (float)));
        std::printf ("  tracks' print         %016zx\n", print);
    }

    if (what != Steps::andRuns)
        return 0;
    const auto soxOutput = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kestrova-sox-out", {}, false);
    if (! compareWithSox ("stems", files, KesAudioLoader::Mode::stems, soxOutput))
        return 1;
    std::printf ("  peak resident memory over these runs %.0f MB\n", peakResidentMegabytes());
    if (! compareWithSox ("finished mix", mix, KesAudioLoader::Mode::fullMix, soxOutput))
        return 1;

    resamplerRate (juce::File (files[0]));

    // A cancel may come at any point of the road: set it at several moments and keep the slowest return.
    for (const bool wholeRoad : { false, true })
    {
        double slowest = 0.0;
        double slowestAt = 0.0;
        for (const double at : { 0.02, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.5, 0.6, 0.8 })
        {
            const double latency = cancelLatency (files, at, wholeRoad);
            if (latency > slowest)
            {
                slowest = latency;
                slowestAt = at;
            }
        }
        std::printf ("  slowest cancel %s %4.0f ms (set after %.2f s)\n", wholeRoad ? "of load and analysis" : "of the load         ",
                     slowest * 1000.0, slowestAt);
    }
    return 0;
}

double loadAverage()
{
    double load[1] = {};
    return getloadavg (load, 1) == 1 ? load[0] : -1.0;
}
} // namespace

int main (int argc, char* argv[])
{
    if ((argc == 3 || argc == 4) && juce::String (argv[1]) == "--measure")
        return measure (juce::File (juce::String::fromUTF8 (argv[2])), argc == 3                                 ? Steps::andRuns
                                                                       : juce::String (argv[3]) == "--mix-steps" ? Steps::ofTheMix
                                                                                                                 : Steps::only);
    if ((argc >= 4 && argc <= 7) && juce::String (argv[1]) == "--write")
    {
        const juce::File folder (juce::String::fromUTF8 (argv[2]));
        const bool mixOnly = juce::String (argv[argc - 1]) == "--mix-only";
        const int given = mixOnly ? argc - 1 : argc;
        const double rate = given >= 5 ? juce::String (argv[4]).getDoubleValue() : kDefaultRate;
        const int stems = given >= 6 ? juce::String (argv[5]).getIntValue() : kDefaultStems;
        return folder.createDirectory() && writeSong (folder, juce::String (argv[3]).getDoubleValue(), rate, stems, ! mixOnly) ? 0 : 1;
    }
    if (! soxIsInstalled())
    {
        std::printf ("sox is missing: the benchmark compares the load with it. Install it with scripts/setup.sh.\n");
        return 1;
    }

    double rate = kDefaultRate;
    int stems = kDefaultStems;
    juce::String stepsOption;
    std::vector<double> minutes;
    for (int i = 1; i < argc; ++i)
    {
        if (juce::String (argv[i]) == "--rate" && i + 1 < argc)
            rate = juce::String (argv[++i]).getDoubleValue();
        else if (juce::String (argv[i]) == "--stems" && i + 1 < argc)
            stems = std::max (1, juce::String (argv[++i]).getIntValue());
        else if (juce::String (argv[i]) == "--steps-only" || juce::String (argv[i]) == "--mix-steps")
            stepsOption = argv[i];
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
        std::printf ("%g minutes, %d stereo 24-bit %g Hz WAV stems and their mix; %u processors, load average %.2f\n", m, stems, rate,
                     std::thread::hardware_concurrency(), loadAverage());
        if (! writeSong (folder, m, rate, stems, stepsOption != "--mix-steps"))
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
            if (stepsOption.isNotEmpty())
                command.add (stepsOption);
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
        std::printf ("  load average afterwards %.2f\n", loadAverage());
        std::fflush (stdout);
        folder.deleteRecursively();
    }
    return status;
}
